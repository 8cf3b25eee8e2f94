#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/PhysicsWorld.h"
#include "platform/WeakRef.h"

namespace sp {

class Collider;
class Engine;
class GameObject;
class Rigidbody;

/// Ties the floor-plane physics world to scene objects.
///
/// - A Rigidbody gives its object a body; Colliders on the same object (or below it) become its
///   shapes. A body whose colliders are all circles is a character (see BodyKind::Character:
///   moved by the character mover, pushing nothing and pushed by nothing); others are dynamic,
///   or kinematic with isKinematic. A Collider on an object without a Rigidbody is a static body
///   of its own. Each collider's layer decides what it meets (CollisionLayers).
/// - Each physics step: bodies follow transforms that game code changed (a teleport), pending
///   moves apply, the world steps, the objects take the new positions (height untouched), then
///   trigger and collision events go to every awake component of both objects, in the order the
///   contacts changed.
/// - Switching an object off or destroying it inside a trigger is a leave, delivered at once.
///   Switching it on inside one is an enter at the next step.
class PhysicsSystem {
public:
    explicit PhysicsSystem(Engine& e);
    ~PhysicsSystem();

    /// One physics step of `dt` seconds (step 2 of the frame, docs/architecture.md: after the
    /// fixedUpdate hooks).
    void step(double dt);

    PhysicsWorld& world() { return world_; }
    /// Bodies and colliders in use (for reports).
    std::size_t bodyCount() const { return bodyCount_ + staticCount_; }

    // Used by Rigidbody and Collider.
    BodyId ensureBody(Rigidbody& rb);
    void enableBody(Rigidbody& rb, bool on);
    void destroyBody(Rigidbody& rb);
    void enableCollider(Collider& c);
    void disableCollider(Collider& c);
    void destroyCollider(Collider& c);
    void moveBody(Rigidbody& rb, float x, float z);
    void freezeBody(Rigidbody& rb);
    /// Used by GameObject: the world place of an object with static colliders went stale (it or
    /// a parent moved); its bodies follow at the next step.
    void objectMoved(GameObject& o);

private:
    void deliverEvents();
    // A standalone collider's body follows its object: each step while switched on, and when
    // switched on.
    void syncStatic(Collider& c);
    void placeStatic(Collider& c);
    // The plane angle of a standalone collider's object `o`: worked out again only when the
    // object's world rotation is not bit for bit the one it was last worked out for.
    static float planeAngleOf(const GameObject& o, Collider& c);
    ShapeDesc shapeOf(const Collider& c, const GameObject& bodyObject) const;

    Engine& engine_;
    PhysicsWorld world_;
    std::vector<Rigidbody*> active_;  // bodies switched on (each leaves the list when switched off)
    std::size_t bodyCount_ = 0;
    std::size_t staticCount_ = 0;
    std::vector<GameObject*> movedStatics_;  // objects with static colliders moved since the last step
    std::vector<GameObject*> movedScratch_;  // the list being synced, swapped with movedStatics_
    // Per object with static colliders, those colliders: a moved object's are found without
    // asking each of its components what it is.
    std::unordered_map<const GameObject*, std::vector<Collider*>> staticColliders_;
    std::unordered_map<std::uint64_t, WeakRef<Collider>> colliders_;  // shape user → collider
    std::uint64_t nextUser_ = 0;
};

}  // namespace sp
