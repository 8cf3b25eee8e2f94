#pragma once
#include "game/characters/CharacterMainBaseState.h"
#include "platform/WeakRef.h"

namespace sp::game {

class Character;

/// Standing still. It asks its character, never its class, what to do (Character's kind hooks):
/// a character that freezes while idle (the player) has its body frozen, so nothing can push or
/// turn it, and gets its own constraint flags back on exit. Each physics step checks whether the
/// character wants to move and then switches to the character's walk (the player's MoveState, an
/// AI character's AIMoveState); a character without a walk stays idle for good.
class IdleState : public CharacterMainBaseState {
public:
    void EnterState(ManagerBase* managerBase) override;
    /// For a character with an idle choice (an employee's ChooseAction), first starts it and
    /// waits for it: the check then runs when that completes (at once when the employee is
    /// busy), on the character as it is then, whether or not this state is still current.
    void UpdateState() override;
    void ExitState() override;
    CharacterMainStateType Type() const override { return CharacterMainStateType::Idle; }

private:
    WeakRef<Character> _character;
    int _constraints = 0;  ///< the body's flags before freezing
    bool savedConstraints_ = false;
};

}  // namespace sp::game
