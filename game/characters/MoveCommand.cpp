/*
 * Shifts the body along the movement, then turns it toward that direction, both scaled by the
 * clock's step length. The zero check must precede lookRotation, which answers a zero direction
 * with the identity and would swing the body toward +z.
 */
#include "game/characters/MoveCommand.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "game/characters/LookRotation.h"
#include "platform/Engine.h"
#include "platform/Rigidbody.h"

namespace sp::game {

MoveCommand::MoveCommand(WeakRef<Rigidbody> body, glm::vec3 movement, float moveSpeed, float rotationSpeed)
    : _body(std::move(body)), _movement(movement), _moveSpeed(moveSpeed), _rotationSpeed(rotationSpeed) {}

void MoveCommand::Execute() {
    Rigidbody* body = _body.get();
    if (!body) return;
    const glm::vec3 p = body->position();
    const float dt = static_cast<float>(body->engine().clock().deltaTime);
    body->movePosition(p + _movement * _moveSpeed * dt);
    // No input, no turn: the player keeps facing where it last walked.
    if (glm::dot(_movement, _movement) < 1e-10f) return;
    // Share of the remaining angle turned now: 0.02 s at speed 5 gives 0.1. The clamp stops a long
    // step from turning past the target.
    const float t = std::clamp(dt * _rotationSpeed, 0.0f, 1.0f);
    body->moveRotation(glm::slerp(body->rotation(), lookRotation(_movement), t));
}

}  // namespace sp::game
