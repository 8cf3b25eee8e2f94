#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "game/characters/ICommand.h"
#include "game/characters/MoveCommand.h"
#include "platform/WeakRef.h"

namespace sp {
class GameObject;
class Rigidbody;
}  // namespace sp

namespace sp::game {

/// Makes the movement commands; the caller owns each one.
class MoveCommandFactory {
public:
    /// One step of the player's walk (a MoveCommand). Handed back by value: the walk makes one
    /// for every physics step and runs it at once, with no use for a heap object.
    static MoveCommand CreatePlayerMoveCommand(WeakRef<Rigidbody> body, glm::vec3 movement, float moveSpeed,
                                               float rotationSpeed);
    /// A walk along a path to `destination` (an AIMoveCommand).
    static std::unique_ptr<ICommand> CreateAIMoveCommand(WeakRef<Rigidbody> body, glm::vec3 destination, float speed,
                                                         WeakRef<GameObject> looaAtTarget);
};

}  // namespace sp::game
