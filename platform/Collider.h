#pragma once
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Component.h"
#include "platform/PhysicsWorld.h"

namespace sp {

/// A collision shape in the floor plane: a solid shape or, with isTrigger, a trigger volume that
/// reports enter and leave. Sizes are scaled by the object's world scale.
/// The shape is built when the collider is enabled: set isTrigger, center and the size before
/// that (scene files do), or call refresh() after changing them.
class Collider : public Component {
public:
    bool isTrigger = false;
    glm::vec3 center{0.0f};  ///< offset from the object, in its local frame
    /// Collision layer, 0 .. kMaxLayers - 1: what it meets is the level's CollisionLayers.
    int layer = 0;

    virtual ShapeDesc::Type shapeType() const = 0;
    /// Rebuilds the shape from the current fields (contacts are reported anew).
    void refresh();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsSystem;
    std::uint64_t user_ = 0;    // id in contact events
    ShapeId shape_ = 0;         // when part of a Rigidbody
    BodyId staticBody_ = 0;     // when standing alone
    BodyId ownerBody_ = 0;      // the rigidbody body it was added to
    glm::vec3 synced_{0.0f};    // standing alone: x, z and plane angle its body was last put at
    // Standing alone: the object's world rotation its plane angle was last worked out for, and
    // that angle (a bill carried along by a tween keeps its rotation: the angle is the same).
    bool angleKnown_ = false;
    glm::quat angleRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float angle_ = 0;
};

/// A box; `size` x and z span the floor plane (y is the height, kept for drawing).
class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};
    ShapeDesc::Type shapeType() const override { return ShapeDesc::Type::Box; }
};

/// A circle in the floor plane: a cylinder, capsule or sphere seen from above.
class CircleCollider : public Collider {
public:
    float radius = 0.5f;
    ShapeDesc::Type shapeType() const override { return ShapeDesc::Type::Circle; }
};

/// The level's say on what collides with what: the layer pairs in `ignore` (a flat list, two
/// layer numbers a pair) neither collide nor trigger; every other pair does. Applied when the
/// level's objects are created, and every layer meets every layer again once it is gone.
class CollisionLayers : public Component {
public:
    std::vector<int> ignore;

    void awake() override;
    void onDestroy() override;
};

}  // namespace sp
