/*
 * Forwards collider lifecycle events to the physics system, and turns collisions between layer
 * pairs off and on.
 */
#include "platform/Collider.h"

#include "platform/Engine.h"
#include "platform/PhysicsSystem.h"

namespace sp {

void Collider::onEnable() { engine().physics().enableCollider(*this); }
void Collider::onDisable() { engine().physics().disableCollider(*this); }
void Collider::refresh() {
    if (!isActiveAndEnabled()) return;
    auto& physics = engine().physics();
    // Destroying comes first so that enabling builds a new shape from the current fields.
    physics.destroyCollider(*this);
    physics.enableCollider(*this);
}

void Collider::onDestroy() { engine().physics().destroyCollider(*this); }

void CollisionLayers::awake() {
    PhysicsWorld& world = engine().physics().world();
    // Testing i + 1 skips an unpaired last number and copes with an empty list: {1, 2, 3} affects
    // only layers 1 and 2.
    for (std::size_t i = 0; i + 1 < ignore.size(); i += 2) world.setLayersCollide(ignore[i], ignore[i + 1], false);
}

void CollisionLayers::onDestroy() {
    PhysicsWorld& world = engine().physics().world();
    for (std::size_t i = 0; i + 1 < ignore.size(); i += 2) world.setLayersCollide(ignore[i], ignore[i + 1], true);
}

}  // namespace sp
