#include "platform/Collider.h"

#include "platform/Engine.h"
#include "platform/PhysicsSystem.h"

namespace sp {

void Collider::onEnable() { engine().physics().enableCollider(*this); }
void Collider::onDisable() { engine().physics().disableCollider(*this); }
void Collider::onDestroy() { engine().physics().destroyCollider(*this); }

}  // namespace sp
