#include "platform/Collider.h"

#include "platform/Engine.h"
#include "platform/PhysicsSystem.h"

namespace sp {

void Collider::onEnable() { engine().physics().enableCollider(*this); }
void Collider::onDisable() { engine().physics().disableCollider(*this); }
void Collider::refresh() {
    if (!isActiveAndEnabled()) return;
    auto& physics = engine().physics();
    physics.destroyCollider(*this);
    physics.enableCollider(*this);
}

void Collider::onDestroy() { engine().physics().destroyCollider(*this); }

}  // namespace sp
