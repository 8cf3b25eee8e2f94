#pragma once
#include "game/characters/CharacterMainBaseState.h"
#include "platform/WeakRef.h"

namespace sp::game {

class Character;

/// Standing still. A player's body is frozen while idle (nothing can push or turn it) and gets
/// its own constraint flags back on exit. Each physics step checks whether the character wants
/// to move: a player then walks (MoveState), an AI character follows a path (AIMoveState).
/// Only players, customers, cashiers and employees are remembered as owners; another owner
/// stays idle for good.
class IdleState : public CharacterMainBaseState {
public:
    void EnterState(ManagerBase* managerBase) override;
    /// For an employee, first starts its ChooseAction and waits for it: the check then runs
    /// when that completes (at once when the employee is busy), on the character as it is then,
    /// whether or not this state is still current.
    void UpdateState() override;
    void ExitState() override;
    CharacterMainStateType Type() const override { return CharacterMainStateType::Idle; }

private:
    WeakRef<Character> _character;
    int _constraints = 0;  ///< the player's body flags before freezing
    bool savedConstraints_ = false;
};

}  // namespace sp::game
