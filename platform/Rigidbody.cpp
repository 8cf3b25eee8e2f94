#include "platform/Rigidbody.h"

#include "platform/Engine.h"
#include "platform/PhysicsSystem.h"

namespace sp {

glm::vec3 Rigidbody::position() const { return gameObject()->position(); }
glm::quat Rigidbody::rotation() const { return gameObject()->rotation(); }

void Rigidbody::movePosition(const glm::vec3& p) {
    hasPendingHeight_ = true;
    pendingHeight_ = p.y;
    engine().physics().moveBody(*this, p.x, p.z);
}

void Rigidbody::moveRotation(const glm::quat& q) { gameObject()->setRotation(q); }

void Rigidbody::setConstraints(int c) {
    constraints = c;
    if (body_) engine().physics().freezeBody(*this);
}

void Rigidbody::onEnable() { engine().physics().enableBody(*this, true); }
void Rigidbody::onDisable() { engine().physics().enableBody(*this, false); }
void Rigidbody::onDestroy() { engine().physics().destroyBody(*this); }

}  // namespace sp
