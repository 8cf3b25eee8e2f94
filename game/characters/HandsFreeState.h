/*
 * Supplies the upper-body state that notes its owner on entry and has no work per step or on exit.
 */
#pragma once
#include "game/characters/CharacterUpperBaseState.h"
#include "platform/WeakRef.h"

namespace sp::game {

class Character;

/// Nothing in the arms.
class HandsFreeState : public CharacterUpperBaseState {
public:
    void EnterState(ManagerBase* managerBase) override;
    void UpdateState() override {}
    void ExitState() override {}
    CharacterUpperStateType Type() const override { return CharacterUpperStateType::HandsFree; }

private:
    // Weak, since the character owns this state.
    WeakRef<Character> _character;
};

}  // namespace sp::game
