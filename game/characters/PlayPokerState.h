#pragma once
#include "game/characters/CharacterUpperBaseState.h"
#include "platform/WeakRef.h"

namespace sp::game {

class Character;

/// Playing cards at a poker table: on entry the game cards the customer bought go back to the
/// pools; "Play" is on while in this state.
class PlayPokerState : public CharacterUpperBaseState {
public:
    void EnterState(ManagerBase* managerBase) override;
    void UpdateState() override {}
    void ExitState() override;
    CharacterUpperStateType Type() const override { return CharacterUpperStateType::PlayPoker; }

private:
    WeakRef<Character> _character;
};

}  // namespace sp::game
