#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Clock.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Routine.h"
#include "platform/Scheduler.h"
#include "platform/WeakRef.h"

namespace sp {

class ComponentRegistry;
class Navigation;
class PhysicsSystem;
class PrefsStore;
class SceneManager;
class TweenSystem;

/// The engine: owns every scene object and every service, and steps them.
///
/// One frame (step) runs its ten steps in the order written once in docs/architecture.md
/// ("One frame"); the services' headers name their step by that number. Hooks run in scene
/// order (see Component).
///
/// Tests make their own Engine; nothing is global, so nothing leaks between them.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- objects -----------------------------------------------------------------------------
    /// A new empty object, live at once (root, or under `parent`). Made inactive, it wakes on its
    /// first setActive(true): the way to set up components' fields before their hooks run.
    GameObject* createObject(std::string name, GameObject* parent = nullptr, bool active = true);
    /// Requests removal of `obj` and everything under it at the end of the frame. The object
    /// stays usable (and references to it valid) until then. Repeated requests do nothing.
    void destroy(GameObject* obj);
    /// Removes `obj` after `delaySeconds` of game time.
    void destroy(GameObject* obj, double delaySeconds);
    /// Stops everything that runs on behalf of `obj` and the objects under it, without completing
    /// any of it: their tweens and the counters their components own, and their components'
    /// scheduled calls and routines. The objects themselves are left as they are. Pools call it
    /// when an object comes back, so nothing of its last use reaches its next one.
    void stopActivity(GameObject& obj);
    /// Marks the root of `obj` to survive scene loads.
    void dontDestroyOnLoad(GameObject* obj);
    /// Objects destroyed so far (components go only with their object). A plain pointer to an
    /// object or a component, taken while this read a count, stays good while it reads the same.
    std::uint64_t objectsDestroyed() const { return objectsDestroyed_; }
    /// Grows whenever a component joins the live ones or leaves them: while it reads the same,
    /// findObjectsOfType(true) of any class finds what it found before, in the same order.
    std::uint64_t componentChanges() const { return componentChanges_; }
    /// Grows whenever what is shown may read otherwise: an object made, destroyed, switched on or
    /// off in the hierarchy or put under another parent (it or one above it), a component added
    /// or removed, or a component's own switch flipped (each of them but the destructions and the
    /// components moves an object's hierarchy stamp). While it reads the same, every live object
    /// reads the same activeInHierarchy() and chain of parents, every component the same
    /// isActiveAndEnabled(), and the searches find what they found. Moves, turns and fields are
    /// not its business.
    std::uint64_t shownChanges() const { return hierarchyChanges_ + objectsDestroyed_ + componentChanges_; }
    /// Stamp watches, for whoever keeps readings of a few objects by their hierarchy stamps
    /// (GameObject::hierarchyStamp) and would rather not read every stamp to learn that none
    /// moved. A watch is drawn once (there are kStampWatches per engine; -1 when none is left)
    /// and objects are put under it (GameObject::watchStamp). Its count grows whenever the stamp
    /// of an object under it moves, so while the count reads the same, every live object under
    /// it reads the stamp it read. It says nothing of objects made or destroyed.
    static constexpr int kStampWatches = 32;
    int newStampWatch() { return stampWatchesDrawn_ < kStampWatches ? stampWatchesDrawn_++ : -1; }
    std::uint64_t stampWatchCount(int watch) const { return stampWatchCounts_[watch]; }

    /// Every live root object in scene order.
    std::vector<GameObject*> roots() const;
    /// The first live object (depth first, scene order) with this scene id.
    GameObject* findBySceneId(std::string_view id) const;
    /// The first live object named `name`.
    GameObject* findByName(std::string_view name) const;

    /// The first component of class T on an object active in the hierarchy (scene order), or
    /// nullptr. Destroy-requested objects are still found until they are removed.
    /// Both searches keep, per class, the list of live components of that class, made again
    /// only after components came or went: a search costs what it finds, not a cast of every
    /// component of the scene.
    template <class T>
    T* findObjectOfType() const {
        for (const Found& f : componentsOfType<T>())
            if (f.component->gameObject()->activeInHierarchy()) return static_cast<T*>(f.as);
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const Found& f : componentsOfType<T>())
            if (includeInactive || f.component->gameObject()->activeInHierarchy()) out.push_back(static_cast<T*>(f.as));
        return out;
    }

    // ---- time --------------------------------------------------------------------------------
    const Clock& clock() const { return clock_; }
    /// Runs one frame of `dt` seconds (docs/architecture.md, "One frame").
    void step(double dt = Clock::kFrameDeltaTime);
    /// Runs frames of `frameDt` until `seconds` of game time have passed.
    void runFor(double seconds, double frameDt = Clock::kFrameDeltaTime);
    /// The frame rate the game asks for (the desktop loop honours it).
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // ---- application -------------------------------------------------------------------------
    /// Orderly quit: onApplicationQuit of every component on an active object (scene order),
    /// then every object is destroyed (onDisable, onDestroy), then the prefs store is flushed.
    /// Returns whether that flush succeeded. Later steps do nothing.
    bool quit();
    bool hasQuit() const { return quit_; }

    // ---- services ----------------------------------------------------------------------------
    Scheduler& scheduler() { return scheduler_; }
    RoutineRunner& routines() { return routines_; }
    TweenSystem& tweens() { return *tweens_; }
    PhysicsSystem& physics() { return *physics_; }
    Navigation& navigation() { return *navigation_; }
    SceneManager& scenes() { return *scenes_; }
    ComponentRegistry& registry() { return *registry_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    /// Game seconds between attempts to flush a store whose last flush failed.
    static constexpr double kFlushRetrySeconds = 1.0;

    /// The prefs store. An in-memory one until setPrefs gives another.
    PrefsStore& prefs() { return *prefs_; }
    /// Saves the prefs store: what is set so far becomes durable in one flush when the frame
    /// ends (step 10), together with everything else the frame sets, however many writers ask.
    /// Outside a frame the flush is made at once. Kills and quits come between frames, so what
    /// a frame shows is what a restart finds; a failed flush is retried as step 10 says.
    void flushPrefs();
    /// The same for a save that may wait: what is set so far becomes durable with the next flush
    /// anything asks for, and at the latest at the end of the frame on which `seconds` of game
    /// time have passed. Outside a frame the flush is made at once.
    void flushPrefsWithin(double seconds);
    void setPrefs(std::unique_ptr<PrefsStore> store);

    /// Per-engine state of type T (the game's "static" values), made on first use and kept for
    /// the engine's life, across scene loads.
    template <class T>
    T& statics() {
        // Asked for in the game's inner loops (every singleton lookup): a slot per type, found
        // by a number the type draws once, not by hashing its name.
        static const std::size_t index = nextStaticsIndex();
        if (index >= statics_.size()) statics_.resize(index + 1);
        auto& slot = statics_[index];
        if (!slot) slot = std::shared_ptr<void>(std::make_shared<T>());
        return *static_cast<T*>(slot.get());
    }

    // ---- used by the scene loader and the services -------------------------------------------
    /// A new object that is not yet part of the scene: no hooks run until goLive().
    GameObject* createStaged(std::string name);
    /// Makes staged roots (and their trees) live: awake/onEnable in depth-first order.
    void goLive(const std::vector<GameObject*>& roots);
    /// Deletes staged objects that never went live (a refused scene file). No hooks run.
    void discardStaged(const std::vector<GameObject*>& roots);
    /// Destroys every live non-persistent object now (a scene switch).
    void destroySceneObjects();

private:
    friend class GameObject;
    friend class Component;

    void activateTree(GameObject* obj);
    void deactivateTree(GameObject* obj);
    void enableComponent(Component* c);
    void wakeAndEnable(Component* c);
    void disableComponent(Component* c);
    void registerComponent(Component* c);
    void runStarts();
    void destroyNow(const std::vector<GameObject*>& roots);
    void destroyPending();
    void flushAsked();
    /// A stamp moved on an object under the watches of `watches` (one bit each).
    void stampsMoved(std::uint32_t watches) {
        for (; watches; watches &= watches - 1) ++stampWatchCounts_[std::countr_zero(watches)];
    }
    // The live components with one frame hook, in scene order (their order_): a pass visits
    // only these, so the pooled and the switched-off cost nothing per frame. A component joins
    // the lists it has hooks for when it goes live (onEnable) and leaves them when it stops
    // (onDisable). A hook that switches others on or off mid-pass moves the pass's cursor with
    // the list, so the pass visits what a pass over every component would have: the ones live
    // when it comes to them, started, in scene order.
    struct HookList {
        std::vector<Component*> live;
        std::size_t cursor = 0;  // during a pass: the index of the component being called
        bool passing = false;
    };
    void forEachLive(HookList& list, void (Component::*hook)());
    void joinHookLists(Component* c);
    void leaveHookLists(Component* c);
    static void insertHook(HookList& list, Component* c);
    static void removeHook(HookList& list, Component* c);

    Clock clock_;
    int targetFrameRate_ = -1;
    bool quit_ = false;
    bool stepping_ = false;    // inside step(): a flush asked for waits for the frame's end
    // The frame time by whose end the saves asked for must be flushed (this frame's, for
    // flushPrefs); infinity when none waits.
    double flushDue_ = std::numeric_limits<double>::infinity();
    double nextFlushRetry_ = 0;
    // The frames since the frame length last changed: frame time is counted, not summed.
    double runStart_ = 0, runDt_ = -1;
    std::uint64_t runFrames_ = 0;

    std::vector<std::unique_ptr<GameObject>> objects_;  // every object, creation order
    std::vector<GameObject*> rootOrder_;                // live roots, scene order
    std::vector<Component*> components_;                // live components, scene order (may hold nulls)
    HookList fixedUpdates_, updates_, lateUpdates_;
    std::uint64_t nextOrder_ = 0;  // the scene order number the next registered component gets
    std::vector<Component*> startQueue_;
    std::vector<GameObject*> destroyQueue_;
    struct DelayedDestroy {
        double time;
        WeakRef<GameObject> target;
    };
    std::vector<DelayedDestroy> delayedDestroys_;

    Log log_;
    Random random_;
    Scheduler scheduler_;
    RoutineRunner routines_{*this};
    std::unique_ptr<TweenSystem> tweens_;
    std::unique_ptr<PhysicsSystem> physics_;
    std::unique_ptr<Navigation> navigation_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<ComponentRegistry> registry_;
    std::unique_ptr<PrefsStore> prefs_;
    static std::size_t nextStaticsIndex();

    // The live components of one class, in scene order: the first `scanned` entries of
    // components_ as of components version `version`. Components only ever join at the end of
    // components_, so a list catches up by casting the newcomers alone; destroyNow takes the
    // removed ones out of the lists that are up to date, and any other change starts them anew.
    struct Found {
        Component* component;
        void* as;  // the component as the class searched for
    };
    struct TypeCache {
        std::uint64_t version = 0;
        std::size_t scanned = 0;
        std::vector<Found> found;
    };
    template <class T>
    const std::vector<Found>& componentsOfType() const {
        static const std::size_t index = nextStaticsIndex();
        if (index >= typeCaches_.size()) typeCaches_.resize(index + 1);
        TypeCache& cache = typeCaches_[index];
        if (cache.version != componentsVersion_ || cache.scanned > components_.size()) {
            cache.found.clear();
            cache.scanned = 0;
            cache.version = componentsVersion_;
        }
        for (; cache.scanned < components_.size(); ++cache.scanned)
            if (Component* c = components_[cache.scanned])
                if (auto* t = dynamic_cast<T*>(c)) cache.found.push_back({c, const_cast<std::remove_const_t<T>*>(t)});
        return cache.found;
    }
    mutable std::vector<TypeCache> typeCaches_;  // by the index each searched class drew
    std::uint64_t componentsVersion_ = 1;        // counts changes to components_ but additions
    std::uint64_t hierarchyChanges_ = 0;         // the last GameObject::hierarchyStamp drawn
    std::uint64_t objectsDestroyed_ = 0;
    std::uint64_t componentChanges_ = 0;
    std::array<std::uint64_t, kStampWatches> stampWatchCounts_{};
    int stampWatchesDrawn_ = 0;
    std::vector<std::shared_ptr<void>> statics_;  // by the index each type drew
};

}  // namespace sp
