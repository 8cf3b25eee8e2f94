#pragma once
#include <glm/glm.hpp>

#include "game/characters/CharacterMainBaseState.h"
#include "platform/WeakRef.h"

namespace sp::game {

class Player;

/// The player walking under the joystick. Each physics step runs one move command with the
/// stick's values, then goes idle if the stick reads zero: the step that releases the stick
/// still runs one move with zero input (no motion, no turn).
class MoveState : public CharacterMainBaseState {
public:
    /// Remembers a Player owner and sets "Move"; any other owner is not remembered.
    void EnterState(ManagerBase* managerBase) override;
    void UpdateState() override;
    void ExitState() override;
    CharacterMainStateType Type() const override { return CharacterMainStateType::Move; }

private:
    /// One step of walking and turning, with the stick's values not normalised; gives back the
    /// values it walked by (as Character::joystickInput reads them).
    glm::vec2 PlayerMove();

    WeakRef<game::Player> _character;
};

}  // namespace sp::game
