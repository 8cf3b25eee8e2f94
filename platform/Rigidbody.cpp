#include "platform/Rigidbody.h"

#include "platform/Engine.h"
#include "platform/PhysicsSystem.h"

namespace sp {

glm::vec3 Rigidbody::position() const { return gameObject()->position(); }
glm::quat Rigidbody::rotation() const { return gameObject()->rotation(); }

void Rigidbody::movePosition(const glm::vec3& p) {
    hasPendingHeight_ = true;
    pendingHeight_ = p.y;
    pendingPlace_ = {p.x, p.z};
    engine().physics().moveBody(*this, p.x, p.z);
}

glm::vec3 Rigidbody::nextPosition() const {
    // A body that cannot move (none yet, switched off, or held in place) stays where it is.
    // Most asks come with no move pending: that is looked at first.
    if (!hasPendingHeight_) return position();
    const bool free = body_ && isActiveAndEnabled() && (constraints & (FreezePositionX | FreezePositionZ)) == 0;
    if (!free) return position();
    return {pendingPlace_.x, pendingHeight_, pendingPlace_.y};
}

void Rigidbody::moveRotation(const glm::quat& q) { gameObject()->setRotation(q); }

void Rigidbody::setConstraints(int c) {
    constraints = c;
    if (body_) engine().physics().freezeBody(*this);
}

void Rigidbody::onEnable() { engine().physics().enableBody(*this, true); }
void Rigidbody::onDisable() {
    hasPendingHeight_ = false;  // a switched-off body goes nowhere
    engine().physics().enableBody(*this, false);
}
void Rigidbody::onDestroy() { engine().physics().destroyBody(*this); }

}  // namespace sp
