#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Component.h"
#include "platform/PhysicsWorld.h"

namespace sp {

/// Constraint flags of a Rigidbody (combine with |).
enum RigidbodyConstraints : int {
    FreezeNone = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezePosition = 14,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezeRotation = 112,
    FreezeAll = 126,
};

/// A moving physics body in the floor plane. Its Colliders (on the same object) are its shapes.
/// Movement goes through movePosition (arrives within the next physics step unless something
/// solid is in the way); the body's rotation is the object's rotation and is never simulated.
class Rigidbody : public Component {
public:
    bool isKinematic = false;
    int constraints = FreezeRotation;  ///< RigidbodyConstraints; freezing x or z freezes the position

    glm::vec3 position() const;
    glm::quat rotation() const;
    /// Moves the body to `p` during the next physics step (height applies with it).
    void movePosition(const glm::vec3& p);
    /// Where the body is headed: the place asked for by a movePosition that the next physics step
    /// has still to carry out (something solid may stop it short), else its position. A walk that
    /// asks "have I arrived?" right after its move asks this, not position().
    glm::vec3 nextPosition() const;
    /// Turns the body (the object) at once.
    void moveRotation(const glm::quat& q);
    void setConstraints(int c);

    BodyId bodyId() const { return body_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsSystem;
    BodyId body_ = 0;
    glm::vec2 synced_{0.0f};  // where the body was last put, in the plane: moved since = teleport
    bool hasPendingHeight_ = false;  // a move is pending (its height applies with it)
    float pendingHeight_ = 0;
    glm::vec2 pendingPlace_{0.0f};  // the pending move's place in the plane
    bool character_ = false;     // its body is a character (see BodyKind::Character)
    // Since the last step: a move was handed to its body, or the body was teleported to its object.
    bool moveSent_ = false;
    bool teleported_ = false;
};

}  // namespace sp
