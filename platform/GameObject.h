#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Component.h"
#include "platform/Object.h"

namespace sp {

class Engine;

/// A scene object: name, tag, self-active flag, a place in the hierarchy, a transform and
/// components. Owned by the Engine; create objects with Engine::createObject or by loading and
/// instantiating scene data, remove them with Engine::destroy (effective at the end of the frame).
///
/// Transform: local position, rotation (a quaternion) and scale relative to the parent; world
/// values are derived on request and cached. Changing a local value or the parent marks what it
/// changes stale, on the object and everything under it (stopping at objects already stale), and
/// a stale world value is recomputed from the nearest fresh parent down, so reading every world
/// position of a scene costs its size, however deep or wide it is. The world position and the
/// world rotation and scale (the "frame") go stale apart: a turn leaves the object's own world
/// position as it was, a move leaves the rotations and scales of everything under it. Scale is
/// applied per axis (no skew), as the store needs.
class GameObject : public Object {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    Engine& engine() const { return *engine_; }

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    /// The id given in scene data (empty for objects made at run time); unique per loaded scene.
    const std::string& sceneId() const { return sceneId_; }
    /// The scene that loaded it ("" when made at run time or moved to the persistent scene).
    const std::string& sceneName() const { return sceneName_; }
    /// Survives scene loads (set with Engine::dontDestroyOnLoad; always true for the whole tree).
    bool persistent() const;

    // ---- activity ----------------------------------------------------------------------------
    bool activeSelf() const { return activeSelf_; }
    /// Self-active and every parent active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Shows or hides this object and everything under it. Components that become active get
    /// awake/onEnable at once (depth first, in order); those that stop get onDisable at once.
    void setActive(bool active);
    /// Destroy requested; removed at the end of the frame.
    bool destroyRequested() const { return destroyRequested_; }
    /// Moves whenever this object's activity in the hierarchy, its chain of parents or the switch
    /// of one of its components may have changed: it is drawn anew when the object is made, when
    /// activeInHierarchy() switches, when the object or one above it goes under another parent,
    /// and when one of its components is switched on or off. While a live object reads the same
    /// stamp, it is as active as it was, under the same objects, and its components are as active
    /// and enabled as they were. Stamps are drawn from one count per engine, so an object made
    /// later never shows an earlier object's stamp.
    std::uint64_t hierarchyStamp() const { return hierarchyStamp_; }
    /// Puts this object under the stamp watch `watch` (one Engine::newStampWatch drew): from now
    /// on every move of its hierarchy stamp moves the watch's count (Engine::stampWatchCount).
    /// An object may be under several watches; it stays under them while it lives.
    void watchStamp(int watch) { stampWatches_ |= 1u << watch; }

    // ---- hierarchy ---------------------------------------------------------------------------
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    GameObject* root();
    /// Re-parents; with keepWorld the world position, rotation and scale stay as they were.
    void setParent(GameObject* newParent, bool keepWorld = true);
    /// The child named `name`, searched depth first; nullptr when there is none.
    GameObject* findChild(std::string_view name) const;
    /// "Root/Child/Grandchild".
    std::string path() const;
    int siblingIndex() const;

    // ---- transform ---------------------------------------------------------------------------
    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        if (!positionStale_) markTreeStale(kPositionStale);  // a stale position's children are stale too
    }
    void setLocalRotation(const glm::quat& q) {
        localRotation_ = unit(q);
        if (!frameStale_) markTreeStale(kFrameStale);  // a stale frame's children are all stale
    }
    void setLocalScale(const glm::vec3& s) {
        localScale_ = s;
        if (!frameStale_) markTreeStale(kFrameStale);
    }

    // Inline: physics, characters, tweens and the camera read these all the time, and most reads
    // find the cached world values fresh.
    glm::vec3 position() const {
        if (positionStale_) recomputePosition();
        return worldPosition_;
    }
    glm::quat rotation() const {
        if (frameStale_) recomputeFrame();
        return worldRotation_;
    }
    glm::vec3 lossyScale() const {
        if (frameStale_) recomputeFrame();
        return worldScale_;
    }
    void setPosition(const glm::vec3& world);
    void setRotation(const glm::quat& world);
    /// Local point → world point.
    glm::vec3 transformPoint(const glm::vec3& local) const;
    /// World point → local point.
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    /// The world direction of local +z.
    glm::vec3 forward() const;
    /// Rotation about world up in degrees (for reports and the floor-plane physics).
    float yawDegrees() const;

    // ---- components --------------------------------------------------------------------------
    /// Adds a component. On an object that is live in the scene and active, awake/onEnable run
    /// at once.
    template <class T, class... A>
    T* addComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        c->frameHooks_ = frameHooksOf<T>();
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    /// The first component of class T (or derived), or nullptr.
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// Searches this object, then its children depth first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto* ch : children_)
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// `q` scaled to unit length; left as it is when it already is (so a stored rotation comes
    /// back bit for bit).
    static glm::quat unit(const glm::quat& q) {
        const float d = glm::dot(q, q);
        return (d > 1.0f - 1e-6f && d < 1.0f + 1e-6f) ? q : glm::normalize(q);
    }

private:
    friend class Engine;
    friend class Component;  // a component's switch moves the stamp
    friend class PhysicsSystem;
    friend class NavSurface;
    friend class SceneFileBuilder;
    void attach(std::unique_ptr<Component> c);
    void refreshActive(bool parentActive);
    void setActiveInHierarchy(bool active) {
        if (active == activeInHierarchy_) return;
        activeInHierarchy_ = active;
        restamp();
    }
    void restamp();
    /// This object and everything under it: their chains of parents changed.
    void restampTree();
    // Which world values are out of date (bits of stale_).
    static constexpr std::uint8_t kPositionStale = 1;
    static constexpr std::uint8_t kFrameStale = 2;  // rotation and scale
    /// Marks `what` stale here and what follows from it below: every child's position, and its
    /// frame too when this frame changed. Static colliders and navigation surfaces on the way
    /// are told at every value of theirs that goes stale.
    void markTreeStale(std::uint8_t what);
    /// Tells the physics and the navigation that this object's world place went stale, if they
    /// watch it.
    void notifyWatchers();
    /// Brings the world position up to date (with everything stale above it).
    void recomputePosition() const;
    /// Brings the world rotation and scale up to date (with the stale frames above).
    void recomputeFrame() const;
    /// World values from the parent's (fresh) ones and the local ones.
    void composePosition() const;
    void composeFrame() const;
    /// The inverse of the world rotation, worked out once per world rotation.
    const glm::quat& inverseRotation() const;

    Engine* engine_;
    std::string name_;
    std::string tag_;
    std::string sceneId_;
    std::string sceneName_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // false until the object is live in the scene
    bool live_ = false;               // part of the running scene (not staged)
    bool persistent_ = false;
    bool destroyRequested_ = false;
    std::uint64_t hierarchyStamp_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    // World values: the position is valid while !positionStale_, the rotation and scale while
    // !frameStale_. A world position is made from the parent's position, rotation and scale, a
    // rotation or scale from the parent's rotation or scale only; so a stale frame's children
    // have everything stale, and a stale position's children their positions.
    mutable glm::vec3 worldPosition_{0.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 worldScale_{1.0f};
    // glm::inverse(worldRotation_), valid while inverseKnown_ (dropped with every new rotation).
    mutable glm::quat worldInverseRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool positionStale_ = true;
    mutable bool frameStale_ = true;
    mutable bool inverseKnown_ = false;
    // The world rotation is none (w 1, the rest zeros) and the world scale one, exactly; valid
    // with the frame. The children's positions are then mostly their offsets from this one.
    mutable bool plainFrame_ = false;
    // Static colliders on this object: when its world place goes stale, the physics is told.
    std::uint16_t physicsWatchers_ = 0;
    // Enabled NavSurfaces on this object: when its world place or scale goes stale, the mesh is
    // out of date.
    std::uint16_t navWatchers_ = 0;
    // The stamp watches it is under, one bit each: a new stamp moves their counts.
    std::uint32_t stampWatches_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace sp
