#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

namespace sp {

/// How a body takes part in the simulation. Fixed when the body is created.
/// - Static, Kinematic, Dynamic: rigid bodies, simulated by the solver.
/// - Character: a kinematic body of circles moved by the character mover, not by the solver.
///   moveTo puts it at its target or as far as it gets: it stops against solid shapes of rigid
///   bodies and of other characters and slides along them. Nothing pushes a character and a
///   character pushes nothing. Its shapes must be circles (solid or sensors). Rigid bodies that
///   move do not see characters: a character meets them as walls, they pass through it.
enum class BodyKind { Static, Kinematic, Dynamic, Character };

/// Collision layers: every shape is on one layer, and two shapes touch (collide, or trigger)
/// only if their layers collide. All layers collide with all by default.
constexpr int kMaxLayers = 16;

/// One collision shape of a body, in the body's local frame.
struct ShapeDesc {
    enum class Type { Box, Circle };
    Type type = Type::Box;
    glm::vec2 halfExtents{0.5f};  ///< box only; both must be > 0
    float radius = 0.5f;          ///< circle only; must be > 0
    glm::vec2 offset{0};          ///< centre of the shape relative to the body origin
    float angle = 0;              ///< box only, radians
    bool sensor = false;          ///< a trigger volume: reports enter/leave, never pushes
    int layer = 0;                ///< collision layer, 0 .. kMaxLayers - 1 (others are refused)
    uint64_t user = 0;            ///< handed back in contact events; the world never reads it
};

/// Handles. 0 means none. A handle is never handed out twice, so a stale one can't reach a newer
/// body or shape: the slot of a destroyed one serves again (after the next step) under a new
/// handle, so the world's tables stay as large as the most alive at once. At most 65535 bodies and
/// 65535 shapes are alive at once.
using BodyId = uint32_t;
using ShapeId = uint32_t;

/// A contact change. Queued in the order of the calls and steps that made it, and within one of
/// them in a fixed order that does not depend on how the world searched for the shapes (see step
/// and the trigger rules on PhysicsWorld).
/// Trigger events name the sensor shape's user as userA and the other shape's user as userB
/// (if both shapes are sensors, the event is reported once, in no particular role order).
/// Collision: two solid shapes began touching; reported once per begin, never on the end.
struct ContactEvent {
    enum class Kind { TriggerEnter, TriggerLeave, Collision };
    Kind kind;
    uint64_t userA;
    uint64_t userB;
};

/// The floor-plane physics world: world (x, z) is the simulation's (x, y); height is never
/// simulated. No gravity. Everything is single-threaded and nothing here calls back into the
/// caller: contact changes are queued as events and read after the step.
///
/// Calls on a handle that is 0, unknown or destroyed do nothing (queries return zero).
/// Movable, not copyable; a moved-from world may only be destroyed or assigned to.
///
/// Trigger rules:
/// - a body disabled or destroyed while overlapping a sensor leaves it at once (the leave is
///   queued during the setEnabled / destroyBody call); the same holds for removing either shape
///   or destroying the sensor's body;
/// - a body enabled, created or teleported inside a sensor enters it at the next step;
/// - a body teleported out of a sensor leaves it at the next step;
/// - exactly one enter per entry and one leave per exit;
/// - contacts that end at once are reported shape by shape, each shape's in ascending id of the
///   shapes it touched.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(PhysicsWorld&&) noexcept;
    PhysicsWorld& operator=(PhysicsWorld&&) noexcept;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Create an enabled body with no shapes. Returns 0 only when 65535 bodies are alive.
    BodyId createBody(BodyKind kind, glm::vec2 position, float angle);
    /// Destroy a body and all its shapes. Touching sensors report their leave at once.
    void destroyBody(BodyId body);

    /// Attach a shape. Circles on dynamic bodies get no friction, so they slide along walls.
    /// Sensors add no mass. Returns 0 if the body is unknown, the size is not positive, the
    /// layer is out of range, the shape is a box on a character, or 65535 shapes are alive.
    ShapeId addShape(BodyId body, const ShapeDesc& desc);
    /// Detach and destroy a shape. Its touching sensor contacts report their leave at once.
    void removeShape(ShapeId shape);

    /// A disabled body takes no part in the simulation and touches nothing; disabling it
    /// reports the leave of every sensor it overlaps at once, enabling it inside one reports the
    /// enter at the next step.
    void setEnabled(BodyId body, bool enabled);
    bool isEnabled(BodyId body) const;

    /// Teleport. Contacts follow at the next step; a pending moveTo still applies.
    void setTransform(BodyId body, glm::vec2 position, float angle);

    /// Move a dynamic or kinematic body so it arrives at `target` by the end of the next step,
    /// unless something solid is in the way (a dynamic body then stops against it or slides
    /// along it). Implemented as a velocity for that one step, cleared afterwards, so the body
    /// never drifts. The last call before a step wins. The solver moves a body at most 2 units
    /// per step, so farther targets are reached over several calls. Static bodies ignore it.
    /// A character gets as far as it can within the one step, whatever the distance: the mover
    /// goes in slices shorter than its radius, so it never passes through a wall.
    void moveTo(BodyId body, glm::vec2 target);

    /// Freeze a dynamic body or a character. Position-frozen: other bodies can't push it (they
    /// meet it like a wall, and anything that still moves it during a step is undone after the
    /// step), and its own moveTo has no effect; setTransform still teleports it. It keeps its
    /// sensor contacts. Rotation-frozen: fixed rotation. Other bodies only take the rotation flag.
    void setFrozen(BodyId body, bool position, bool rotation);

    /// Whether shapes on layers `a` and `b` touch (both ways). Takes effect for contacts at the
    /// next step: pairs that stop touching report their leave then. Out-of-range layers do nothing.
    void setLayersCollide(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;

    /// Linear damping of a body (0 by default): with nothing else here slowing bodies down, a
    /// pushed body that nobody moves would slide on forever.
    void setDamping(BodyId body, float linearDamping);

    /// Body origin and angle (radians); zero for an unknown body.
    glm::vec2 position(BodyId body) const;
    float angle(BodyId body) const;

    /// Advance by dt seconds (velocity 8, position 3 iterations). dt <= 0 does nothing.
    /// Rigid bodies are solved first (their contacts with each other and with static shapes come
    /// in the solver's order), then characters move in the order their moveTo came; then the
    /// contacts of every character that moved or changed are brought up to date, in the order the
    /// characters were made: a character's shapes in the order they were added, and for each
    /// shape first the leaves of the shapes it stopped touching, then the begins (enter or
    /// collision) of those it started touching, both in ascending id of those shapes. Two
    /// characters meet in the turn of the first of them brought up to date.
    /// The solver is not run at all while there is no kinematic or dynamic rigid body.
    void step(float dt);

    /// The events queued since the last clearEvents, oldest first. The reference stays valid
    /// until the world is destroyed; its contents change on step, clearEvents and the calls that
    /// report a leave at once.
    const std::vector<ContactEvent>& events() const;
    void clearEvents();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sp
