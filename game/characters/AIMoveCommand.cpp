#include "game/characters/AIMoveCommand.h"

#include <algorithm>
#include <cmath>

#include "game/characters/LookRotation.h"
#include "platform/Engine.h"
#include "platform/Navigation.h"
#include "platform/Rigidbody.h"
#include "platform/TweenSystem.h"

namespace sp::game {

AIMoveCommand::AIMoveCommand(WeakRef<Rigidbody> body, glm::vec3 destination, float speed,
                             WeakRef<GameObject> looaAtTarget)
    : _destination(destination), _speed(speed), _lookAtTarget(std::move(looaAtTarget)), _body(std::move(body)) {}

void AIMoveCommand::ExecuteIn() {
    _currentCornerIndex = 0;
    _path = NavPath{};
    if (Rigidbody* body = _body.get()) _path = body->engine().navigation().calculatePath(body->position(), _destination);
}

void AIMoveCommand::Execute() {
    _moved = false;
    Rigidbody* body = _body.get();
    if (!body || _path.status != NavPathStatus::Complete) return;
    if (_currentCornerIndex >= static_cast<int>(_path.corners.size())) return;

    const glm::vec3 c = _path.corners[static_cast<std::size_t>(_currentCornerIndex)];
    const glm::vec3 p = body->position();
    // Height is never steered: the body walks on the floor plane.
    const glm::vec3 d(c.x - p.x, 0.0f, c.z - p.z);
    const float len = glm::length(d);
    const glm::vec3 dir = len > 1e-5f ? d / len : glm::vec3(0.0f);

    const float dt = static_cast<float>(body->engine().clock().deltaTime);
    body->movePosition(p + dir * _speed * dt);
    if (glm::dot(dir, dir) >= 1e-10f) {
        // On a straight leg the body soon faces its way: then there is nothing left to turn.
        const glm::quat q = body->rotation();
        const float t = std::clamp(dt * 10.0f, 0.0f, 1.0f);
        if (!facesAlong(q, dir)) body->moveRotation(glm::slerp(q, lookRotation(dir), t));
    }

    // The move lands in the physics step that follows: judge the corner by where it puts the
    // body, or every corner is overshot by a step.
    const glm::vec3 now = body->nextPosition();
    _headedTo = now;
    _moved = true;
    if (std::abs(now.x - c.x) < 0.1f && std::abs(now.z - c.z) < 0.1f) ++_currentCornerIndex;
}

void AIMoveCommand::ExecuteCon() {
    Rigidbody* body = _body.get();
    GameObject* target = _lookAtTarget.get();
    if (!body || !target) return;
    const glm::quat facing = lookRotation(target->position() - body->nextPosition());
    body->engine().tweens().rotate(*body->gameObject(), facing, 0.3f, false, Ease::OutSine);
}

}  // namespace sp::game
