#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Object.h"
#include "platform/Routine.h"

namespace sp {

class Engine;
class GameObject;

/// A step of one component, resolved from its name once: defineStep returns it, and calls
/// through it skip the look-up by name. Only the component that defined it takes it.
struct StepId {
    int index = -1;
};

/// Base of every behaviour attached to a scene object.
///
/// Lifecycle, in the order the engine calls the hooks (the frame's steps are numbered in
/// docs/architecture.md, "One frame"):
///  - awake(): the creation step, once, when the object is first active in the hierarchy
///    (at scene load, instantiation, addComponent on an active object, or the first setActive(true)).
///  - onEnable(): each time the component becomes enabled on an active object; right after
///    awake() the first time. Called synchronously inside setActive / setEnabled.
///  - start(): the first-frame step, once, at frame step 1 before the component's first physics
///    step or frame hook; only while enabled and active.
///  - fixedUpdate(): every physics step (0.02 s, step 2); update(): every frame (step 3);
///    lateUpdate(): every frame (step 7). Only while started, enabled and active.
///  - onDisable(): each time it stops being enabled-and-active, also before destruction.
///  - onDestroy(): once, when the object is removed (step 8), if awake() ran.
///  - onApplicationQuit(): once, at an orderly quit, before everything is destroyed.
///  - onTriggerEnter/Exit(other), onCollisionEnter(other): physics contacts of this object's
///    colliders, delivered after the physics step (a leave caused by switching an object off or
///    destroying it is delivered at once, also to the object being switched off).
/// Within a pass, components are visited in scene order: scene-file order (depth first), then
/// the order objects were created or instantiated, and on one object, the order they were added.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return object_; }
    Engine& engine() const;

    /// The component's own switch. Disabling calls onDisable (if it was active), enabling calls
    /// onEnable (if its object is active in the hierarchy).
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    /// Enabled, on an object that is active in the hierarchy, and awake.
    bool isActiveAndEnabled() const;

    // ---- scheduled calls of own steps, by name -------------------------------------------
    /// Runs the step named `step` once after `delaySeconds` of game time (<= 0: next frame).
    /// The step must have been defined with defineStep; an unknown name is a programming error
    /// and throws std::invalid_argument.
    void invoke(std::string_view step, double delaySeconds);
    /// The same, for a step defineStep resolved (a step it has not defined throws the same way).
    void invoke(StepId step, double delaySeconds);
    /// Cancels every pending call of `step` (nothing happens when there is none).
    void cancelInvoke(std::string_view step);
    void cancelInvoke(StepId step);
    /// Cancels every pending call of every step of this component.
    void cancelAllInvokes();
    /// Whether a call of `step` is pending.
    bool isInvoking(std::string_view step) const;
    bool isInvoking(StepId step) const;

    // ---- routines -------------------------------------------------------------------------
    /// Starts a routine owned by this component: it runs at once until its first wait and dies
    /// with the component.
    Routine startRoutine(Routine r);

    // ---- lifecycle hooks -------------------------------------------------------------------
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationQuit() {}
    virtual void onTriggerEnter(GameObject* /*other*/) {}
    virtual void onTriggerExit(GameObject* /*other*/) {}
    virtual void onCollisionEnter(GameObject* /*other*/) {}

    /// The registered type name (scene files and state dumps use it); empty when unregistered.
    const std::string& typeName() const { return typeName_; }

protected:
    /// Defines a step that invoke() can call by name. Define steps in the constructor. Defining a
    /// name again replaces its function and keeps its id.
    StepId defineStep(std::string name, std::function<void()> fn);

private:
    friend class Engine;
    friend class GameObject;
    friend class Scheduler;
    friend class ComponentRegistry;
    friend class PhysicsSystem;

    int stepIndex(std::string_view name) const;
    // `step` as an index of steps_; throws std::invalid_argument when it is none of them.
    int checkedStep(StepId step) const {
        // A negative index wraps to a huge one.
        if (static_cast<std::size_t>(step.index) >= steps_.size()) throwUndefinedStep(step);
        return step.index;
    }
    [[noreturn]] void throwUndefinedStep(StepId step) const;

    struct Step {
        std::string name;
        std::function<void()> fn;
        std::uint32_t generation = 0;
        int pending = 0;
    };

    GameObject* object_ = nullptr;
    std::string typeName_;
    std::vector<Step> steps_;
    std::uint32_t scheduledSlots_ = 0;  // calls of it the scheduler holds (cancelled ones too)
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool live_ = false;       // onEnable called and onDisable not yet
    bool destroyed_ = false;  // onDestroy called
    std::uint8_t frameHooks_ = 0xFF;  // FrameHook bits of what the class overrides
    std::uint64_t order_ = 0;         // place in scene order: drawn as it joins the live scene
};

/// The per-frame hooks a component class overrides, so the engine calls only those: a
/// component without an update costs nothing per frame. Read from the class at compile time
/// (an inherited hook names its base's member), when addComponent or the registry makes it.
enum FrameHook : std::uint8_t { HookFixedUpdate = 1, HookUpdate = 2, HookLateUpdate = 4 };
template <class T>
constexpr std::uint8_t frameHooksOf() {
    using Plain = void (Component::*)();
    return (std::is_same_v<decltype(&T::fixedUpdate), Plain> ? 0 : HookFixedUpdate) |
           (std::is_same_v<decltype(&T::update), Plain> ? 0 : HookUpdate) |
           (std::is_same_v<decltype(&T::lateUpdate), Plain> ? 0 : HookLateUpdate);
}

}  // namespace sp
