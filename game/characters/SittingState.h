#pragma once
#include "game/characters/CharacterMainBaseState.h"
#include "platform/WeakRef.h"

namespace sp::game {

class Character;

/// A customer seated at a poker table (its Placer is the seat). On entry it starts playing
/// (which drops what it carries), shows the seat's in-use object and a happy face, and after
/// 10 s its target becomes the exit point, which walks it away. On exit it leaves one piece of
/// garbage on the seat's garbage spot, hands it to its table and hides the in-use object.
/// Missing links (seat, spot, table, pools, level manager) skip the steps that need them.
class SittingState : public CharacterMainBaseState {
public:
    void EnterState(ManagerBase* managerBase) override;
    void UpdateState() override {}
    void ExitState() override;
    CharacterMainStateType Type() const override { return CharacterMainStateType::Sit; }

private:
    WeakRef<Character> _character;
};

}  // namespace sp::game
