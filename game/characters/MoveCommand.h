#pragma once
#include <glm/glm.hpp>

#include "game/characters/ICommand.h"
#include "platform/WeakRef.h"

namespace sp {
class Rigidbody;
}

namespace sp::game {

/// One physics step of the player's walk: the body moves by movement × speed × step length and,
/// unless the movement is zero, turns part of the way toward facing along it. Made afresh for
/// every step; ExecuteIn and ExecuteCon do nothing. A body that is gone is left alone.
class MoveCommand : public ICommand {
public:
    MoveCommand(WeakRef<Rigidbody> body, glm::vec3 movement, float moveSpeed, float rotationSpeed);

    void ExecuteIn() override {}
    /// Call inside a physics step: it reads the step length from the clock.
    void Execute() override;
    void ExecuteCon() override {}

private:
    WeakRef<Rigidbody> _body;
    glm::vec3 _movement;
    float _moveSpeed;
    float _rotationSpeed;
};

}  // namespace sp::game
