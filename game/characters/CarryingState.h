#pragma once
#include "game/characters/CharacterUpperBaseState.h"
#include "platform/WeakRef.h"

namespace sp::game {

class Character;

/// Carrying a stack: "Carry" is on while in this state.
class CarryingState : public CharacterUpperBaseState {
public:
    void EnterState(ManagerBase* managerBase) override;
    void UpdateState() override {}
    void ExitState() override;
    CharacterUpperStateType Type() const override { return CharacterUpperStateType::Carrying; }

private:
    WeakRef<Character> _character;
};

}  // namespace sp::game
