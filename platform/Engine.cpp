#include "platform/Engine.h"

#include <algorithm>
#include <atomic>
#include <unordered_set>
#include <utility>

#include "platform/ComponentRegistry.h"
#include "platform/MemoryPrefs.h"
#include "platform/Navigation.h"
#include "platform/PhysicsSystem.h"
#include "platform/PlatformComponents.h"
#include "platform/SceneManager.h"
#include "platform/TweenSystem.h"

namespace sp {

namespace {
constexpr double kTimeEpsilon = 1e-9;
}

std::size_t Engine::nextStaticsIndex() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

Engine::Engine()
    : tweens_(std::make_unique<TweenSystem>()),
      physics_(std::make_unique<PhysicsSystem>(*this)),
      navigation_(std::make_unique<Navigation>(*this)),
      scenes_(std::make_unique<SceneManager>(*this)),
      registry_(std::make_unique<ComponentRegistry>()),
      prefs_(std::make_unique<MemoryPrefs>()) {
    registerPlatformComponents(*registry_);
}

Engine::~Engine() {
    // Tear down without hooks: the game had its chance in quit().
    routines_.killAll();
    for (auto& o : objects_) {
        for (auto& c : o->components_) c->markDestroyed();
        o->markDestroyed();
    }
    components_.clear();
    ++componentsVersion_;
    ++componentChanges_;
    fixedUpdates_.live.clear();
    updates_.live.clear();
    lateUpdates_.live.clear();
    objects_.clear();
}

void Engine::setPrefs(std::unique_ptr<PrefsStore> store) {
    prefs_ = std::move(store);
    nextFlushRetry_ = 0;
}

// ---- objects ---------------------------------------------------------------------------------

GameObject* Engine::createStaged(std::string name) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    return objects_.back().get();
}

GameObject* Engine::createObject(std::string name, GameObject* parent, bool active) {
    GameObject* obj = createStaged(std::move(name));
    obj->live_ = true;
    obj->activeSelf_ = active;
    if (parent) {
        obj->parent_ = parent;
        parent->children_.push_back(obj);
    } else {
        rootOrder_.push_back(obj);
    }
    if (!parent || parent->activeInHierarchy_) activateTree(obj);
    return obj;
}

void Engine::goLive(const std::vector<GameObject*>& roots) {
    // Every object of the batch is part of the scene (and active or not) before the first hook
    // runs, so an early object's awake can already find a later one; then awake/onEnable depth
    // first, in scene order.
    std::function<void(GameObject*)> mark = [&](GameObject* o) {
        o->live_ = true;
        for (auto& c : o->components_) registerComponent(c.get());
        for (auto* ch : o->children_) mark(ch);
    };
    for (auto* r : roots) {
        mark(r);
        if (!r->parent_) rootOrder_.push_back(r);
        r->refreshActive(!r->parent_ || r->parent_->activeInHierarchy_);
    }
    std::function<void(GameObject*)> wake = [&](GameObject* o) {
        for (std::size_t i = 0; i < o->components_.size() && o->activeInHierarchy_; ++i)
            wakeAndEnable(o->components_[i].get());
        for (std::size_t i = 0; i < o->children_.size(); ++i)
            if (o->activeInHierarchy_ && o->children_[i]->activeInHierarchy_) wake(o->children_[i]);
    };
    for (auto* r : roots)
        if (r->activeInHierarchy_) wake(r);
}

void Engine::discardStaged(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> all;
    std::function<void(GameObject*)> collect = [&](GameObject* o) {
        all.push_back(o);
        for (auto* ch : o->children_) collect(ch);
    };
    for (auto* r : roots) collect(r);
    for (auto* o : all) {
        for (auto& c : o->components_) {
            scheduler_.forget(*c);
            c->markDestroyed();
        }
        o->markDestroyed();
    }
    objectsDestroyed_ += all.size();
    tweens_->noteLeaving();
    std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& p) {
        return std::find(all.begin(), all.end(), p.get()) != all.end();
    });
}

void Engine::registerComponent(Component* c) {
    components_.push_back(c);
    c->order_ = nextOrder_++;
    ++componentChanges_;
}

void Engine::insertHook(HookList& list, Component* c) {
    auto at = std::lower_bound(list.live.begin(), list.live.end(), c->order_,
                               [](const Component* a, std::uint64_t order) { return a->order_ < order; });
    const auto index = static_cast<std::size_t>(at - list.live.begin());
    list.live.insert(at, c);
    // In front of the one being called: that one moved up. Behind it: the pass comes to it.
    if (list.passing && index <= list.cursor) ++list.cursor;
}

void Engine::removeHook(HookList& list, Component* c) {
    auto at = std::lower_bound(list.live.begin(), list.live.end(), c->order_,
                               [](const Component* a, std::uint64_t order) { return a->order_ < order; });
    if (at == list.live.end() || *at != c) return;
    const auto index = static_cast<std::size_t>(at - list.live.begin());
    list.live.erase(at);
    // The one being called, or one before it: the next one moved down to where the pass is
    // (wrapping below zero is fine: the pass steps forward before it reads).
    if (list.passing && index <= list.cursor) --list.cursor;
}

void Engine::joinHookLists(Component* c) {
    if (c->frameHooks_ & HookFixedUpdate) insertHook(fixedUpdates_, c);
    if (c->frameHooks_ & HookUpdate) insertHook(updates_, c);
    if (c->frameHooks_ & HookLateUpdate) insertHook(lateUpdates_, c);
}

void Engine::leaveHookLists(Component* c) {
    if (c->frameHooks_ & HookFixedUpdate) removeHook(fixedUpdates_, c);
    if (c->frameHooks_ & HookUpdate) removeHook(updates_, c);
    if (c->frameHooks_ & HookLateUpdate) removeHook(lateUpdates_, c);
}

void Engine::activateTree(GameObject* obj) {
    obj->setActiveInHierarchy(obj->live_ && obj->activeSelf_ && (!obj->parent_ || obj->parent_->activeInHierarchy_));
    if (!obj->activeInHierarchy_) return;
    // Index loop: a hook may add components or children.
    for (std::size_t i = 0; i < obj->components_.size(); ++i) {
        if (!obj->activeInHierarchy_) return;  // a hook switched the object off again
        wakeAndEnable(obj->components_[i].get());
    }
    for (std::size_t i = 0; i < obj->children_.size(); ++i) {
        GameObject* ch = obj->children_[i];
        if (ch->activeSelf_ && !ch->activeInHierarchy_) activateTree(ch);
    }
}

void Engine::deactivateTree(GameObject* obj) {
    if (!obj->activeInHierarchy_) return;
    obj->setActiveInHierarchy(false);
    for (std::size_t i = 0; i < obj->components_.size(); ++i) disableComponent(obj->components_[i].get());
    for (std::size_t i = 0; i < obj->children_.size(); ++i) deactivateTree(obj->children_[i]);
}

void Engine::wakeAndEnable(Component* c) {
    if (!c->awoken_) {
        c->awoken_ = true;
        c->awake();
    }
    if (c->enabled_ && c->gameObject()->activeInHierarchy_) enableComponent(c);
}

void Engine::enableComponent(Component* c) {
    if (c->live_ || c->destroyed_ || !c->awoken_) return;
    c->live_ = true;
    joinHookLists(c);
    if (!c->started_ && !c->startQueued_) {
        c->startQueued_ = true;
        startQueue_.push_back(c);
    }
    c->onEnable();
}

void Engine::disableComponent(Component* c) {
    if (!c->live_) return;
    c->live_ = false;
    leaveHookLists(c);
    c->onDisable();
}

void Engine::destroy(GameObject* obj) {
    if (!obj || obj->destroyRequested_ || !obj->alive()) return;
    obj->destroyRequested_ = true;
    tweens_->noteLeaving();
    destroyQueue_.push_back(obj);
}

void Engine::destroy(GameObject* obj, double delaySeconds) {
    if (!obj) return;
    if (delaySeconds <= 0) {
        destroy(obj);
        return;
    }
    delayedDestroys_.push_back({clock_.time + delaySeconds, WeakRef<GameObject>(obj)});
}

void Engine::stopActivity(GameObject& obj) {
    tweens_->killTarget(obj);
    routines_.killOwnedBy(obj);
    for (auto& c : obj.components()) {
        tweens_->killOwner(*c);
        c->cancelAllInvokes();
        routines_.killOwnedBy(*c);
    }
    // A copy: nothing above changes the hierarchy, but stay safe against hooks that might.
    const std::vector<GameObject*> children = obj.children();
    for (GameObject* ch : children) stopActivity(*ch);
}

void Engine::dontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    GameObject* r = obj->root();
    r->persistent_ = true;
    std::function<void(GameObject*)> clear = [&](GameObject* o) {
        o->sceneName_.clear();
        for (auto* c : o->children_) clear(c);
    };
    clear(r);
}

void Engine::destroyNow(const std::vector<GameObject*>& roots) {
    // Hooks for every tree first (onDisable, then onDestroy), then one removal pass.
    std::vector<GameObject*> all;
    std::function<void(GameObject*)> collect = [&](GameObject* o) {
        all.push_back(o);
        for (auto* ch : o->children_) collect(ch);
    };
    for (auto* r : roots) {
        const std::size_t first = all.size();
        collect(r);
        if (r->activeInHierarchy_) deactivateTree(r);
        for (std::size_t i = first; i < all.size(); ++i)
            for (std::size_t k = 0; k < all[i]->components_.size(); ++k) {
                Component* c = all[i]->components_[k].get();
                if (c->awoken_ && !c->destroyed_) {
                    c->destroyed_ = true;
                    c->onDestroy();
                }
            }
    }
    tweens_->noteLeaving();
    std::unordered_set<const void*> gone;
    for (auto* r : roots) {
        if (r->parent_) std::erase(r->parent_->children_, r);
        else std::erase(rootOrder_, r);
        r->parent_ = nullptr;
    }
    for (auto* o : all) {
        gone.insert(o);
        for (auto& c : o->components_) {
            gone.insert(c.get());
            scheduler_.forget(*c);
            c->markDestroyed();
        }
        o->live_ = false;
        o->activeInHierarchy_ = false;
        o->markDestroyed();
    }
    objectsDestroyed_ += all.size();
    routines_.killOrphans();  // their components are gone: free the frames now
    const std::size_t listed = components_.size();
    std::erase_if(components_, [&](Component* c) { return c && gone.count(c); });
    // Switched off above, so out of the hook lists already, unless an onDisable switched one of
    // its own tree on again.
    for (auto* o : all)
        for (auto& c : o->components_)
            if (c->live_) {
                c->live_ = false;
                leaveHookLists(c.get());
            }
    // The searches' lists that had seen every component lose the same ones, in the same order;
    // the others are made again at their next search.
    for (TypeCache& cache : typeCaches_)
        if (cache.version == componentsVersion_ && cache.scanned == listed) {
            std::erase_if(cache.found, [&](const Found& f) { return gone.count(f.component) != 0; });
            cache.scanned = components_.size();
            cache.version = componentsVersion_ + 1;
        }
    ++componentsVersion_;
    if (components_.size() != listed) ++componentChanges_;
    std::erase_if(startQueue_, [&](Component* c) { return gone.count(c); });
    std::erase_if(destroyQueue_, [&](GameObject* o) { return gone.count(o); });
    std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& p) { return gone.count(p.get()); });
}

void Engine::destroyPending() {
    for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
        if (!it->target) {
            it = delayedDestroys_.erase(it);
        } else if (clock_.time + kTimeEpsilon >= it->time) {
            destroy(it->target.get());
            it = delayedDestroys_.erase(it);
        } else {
            ++it;
        }
    }
    // A destroy hook may request more destruction: loop until the queue is empty.
    while (!destroyQueue_.empty()) {
        std::vector<GameObject*> queue;
        queue.swap(destroyQueue_);
        std::vector<GameObject*> tops;  // objects under another queued one go with it
        for (auto* o : queue) {
            bool ancestorQueued = false;
            for (auto* p = o->parent_; p; p = p->parent_)
                if (p->destroyRequested_) ancestorQueued = true;
            if (!ancestorQueued) tops.push_back(o);
        }
        destroyNow(tops);
    }
}

void Engine::destroySceneObjects() {
    std::vector<GameObject*> scene;
    for (auto* r : rootOrder_)
        if (!r->persistent_) scene.push_back(r);
    destroyNow(scene);
}

std::vector<GameObject*> Engine::roots() const { return rootOrder_; }

GameObject* Engine::findBySceneId(std::string_view id) const {
    std::function<GameObject*(GameObject*)> find = [&](GameObject* o) -> GameObject* {
        if (o->sceneId_ == id) return o;
        for (auto* c : o->children_)
            if (auto* f = find(c)) return f;
        return nullptr;
    };
    for (auto* r : rootOrder_)
        if (auto* f = find(r)) return f;
    return nullptr;
}

GameObject* Engine::findByName(std::string_view name) const {
    for (auto* r : rootOrder_) {
        if (r->name_ == name) return r;
        if (auto* f = r->findChild(name)) return f;
    }
    return nullptr;
}

// ---- the frame -------------------------------------------------------------------------------

void Engine::runStarts() {
    // Starts may activate more objects; those start in this same step.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (!c->alive() || c->started_) continue;
        if (!c->live_) {
            c->startQueued_ = false;  // disabled again before its first frame: queue it next enable
            continue;
        }
        c->started_ = true;
        c->start();
    }
    startQueue_.clear();
}

void Engine::forEachLive(HookList& list, void (Component::*hook)()) {
    // Components that join during the pass are not started yet (starts run at the frame's
    // beginning): the pass passes them by.
    list.passing = true;
    for (list.cursor = 0; list.cursor < list.live.size(); ++list.cursor) {
        Component* c = list.live[list.cursor];
        if (c->started_) (c->*hook)();
    }
    list.passing = false;
}

void Engine::step(double dt) {
    if (quit_) return;
    if (dt < 0) dt = 0;
    // A frame cut short by an error (a broken scene file comes out of step) still saves what
    // it set, as its step 10 would have.
    struct FrameEnd {
        Engine& engine;
        ~FrameEnd() {
            engine.stepping_ = false;
            if (engine.flushDue_ <= engine.clock_.frameTime) {
                engine.flushDue_ = std::numeric_limits<double>::infinity();
                engine.prefs_->flush();
            }
        }
    } frameEnd{*this};
    stepping_ = true;
    ++clock_.frame;
    // Whole frames times the frame length while the length stays the same, so the clock reads
    // 3 after 180 frames of 1/60 s, not the 2.9999999999999942 that adding them up gives.
    if (dt != runDt_) {
        runStart_ = clock_.frameTime;
        runDt_ = dt;
        runFrames_ = 0;
    }
    ++runFrames_;
    clock_.frameTime = runStart_ + static_cast<double>(runFrames_) * runDt_;
    scenes_->beginFrame(clock_.frameTime);         // 1 (docs/architecture.md): a new scene's first frame

    clock_.time = clock_.frameTime;
    clock_.deltaTime = dt;
    runStarts();                                   // 1

    // Physics time is whole steps times the step length, too.
    while (static_cast<double>(clock_.fixedSteps + 1) * Clock::kFixedDeltaTime <= clock_.frameTime + kTimeEpsilon) {  // 2
        clock_.fixedTime = static_cast<double>(clock_.fixedSteps + 1) * Clock::kFixedDeltaTime;
        clock_.time = clock_.fixedTime;
        clock_.deltaTime = Clock::kFixedDeltaTime;
        clock_.inFixedStep = true;
        ++clock_.fixedSteps;
        forEachLive(fixedUpdates_, &Component::fixedUpdate);
        physics_->step(Clock::kFixedDeltaTime);
        clock_.inFixedStep = false;
    }

    clock_.time = clock_.frameTime;
    clock_.deltaTime = dt;
    forEachLive(updates_, &Component::update);     // 3
    scheduler_.fireDue(clock_.time, clock_.frame); // 4
    routines_.resumeDue();                         // 5
    tweens_->update(dt);                           // 6
    forEachLive(lateUpdates_, &Component::lateUpdate); // 7
    destroyPending();                              // 8
    scenes_->applyPending();                       // 9
    flushAsked();                                  // 10
}

void Engine::flushPrefs() { flushPrefsWithin(0.0); }

void Engine::flushPrefsWithin(double seconds) {
    if (stepping_) flushDue_ = std::min(flushDue_, clock_.frameTime + seconds);
    else prefs_->flush();
}

void Engine::flushAsked() {
    // The frame's one flush, which carries the saves that could wait too; a failed one is
    // retried on the next frame and then once every kFlushRetrySeconds, until one goes through.
    if (clock_.frameTime + kTimeEpsilon >= flushDue_) {
        flushDue_ = std::numeric_limits<double>::infinity();
        prefs_->flush();
        return;
    }
    if (prefs_->lastError().empty() || !prefs_->hasPendingChanges()) return;
    if (clock_.frameTime + kTimeEpsilon < nextFlushRetry_) return;
    prefs_->flush();
    nextFlushRetry_ = clock_.frameTime + kFlushRetrySeconds;
}

void Engine::runFor(double seconds, double frameDt) {
    if (frameDt <= 0) return;
    const double end = clock_.frameTime + seconds - kTimeEpsilon;
    while (clock_.frameTime < end && !quit_) step(frameDt);
}

bool Engine::quit() {
    if (quit_) return true;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c && c->awoken_ && c->gameObject()->activeInHierarchy()) c->onApplicationQuit();
    }
    destroyNow(std::vector<GameObject*>(rootOrder_));
    quit_ = true;
    return prefs_->flush();
}

}  // namespace sp
