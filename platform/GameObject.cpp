#include "platform/GameObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <glm/gtc/constants.hpp>

#include "platform/Engine.h"
#include "platform/Navigation.h"
#include "platform/PhysicsSystem.h"

namespace sp {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), hierarchyStamp_(++engine.hierarchyChanges_) {}
GameObject::~GameObject() = default;

bool GameObject::persistent() const {
    const GameObject* r = this;
    while (r->parent_) r = r->parent_;
    return r->persistent_;
}

GameObject* GameObject::root() {
    GameObject* r = this;
    while (r->parent_) r = r->parent_;
    return r;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (!live_) return;
    const bool parentActive = !parent_ || parent_->activeInHierarchy_;
    if (active && parentActive)
        engine_->activateTree(this);
    else if (!active && parentActive)
        engine_->deactivateTree(this);
}

void GameObject::refreshActive(bool parentActive) {
    setActiveInHierarchy(live_ && activeSelf_ && parentActive);
    for (auto* c : children_) c->refreshActive(activeInHierarchy_);
}

void GameObject::setParent(GameObject* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    for (auto* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle: refuse quietly

    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    const bool wasActive = activeInHierarchy_;

    if (parent_) std::erase(parent_->children_, this);
    else if (live_) std::erase(engine_->rootOrder_, this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    else if (live_) engine_->rootOrder_.push_back(this);
    if (!positionStale_ || !frameStale_) markTreeStale(kPositionStale | kFrameStale);
    restampTree();

    if (keepWorld) {
        setPosition(worldPos);
        setRotation(worldRot);
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        setLocalScale(glm::vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                                ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                                ps.z != 0 ? worldScale.z / ps.z : worldScale.z));
    }

    if (!live_) return;
    const bool nowActive = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (nowActive && !wasActive) engine_->activateTree(this);
    else if (!nowActive && wasActive) engine_->deactivateTree(this);
}

GameObject* GameObject::findChild(std::string_view name) const {
    for (auto* c : children_) {
        if (c->name_ == name) return c;
        if (auto* f = c->findChild(name)) return f;
    }
    return nullptr;
}

std::string GameObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

int GameObject::siblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void GameObject::restamp() {
    hierarchyStamp_ = ++engine_->hierarchyChanges_;
    if (stampWatches_) engine_->stampsMoved(stampWatches_);
}

namespace {

/// Walks the tree from `root` down without recursion (run-time hierarchies have no depth limit):
/// `enter(o)` runs as each object is taken off the list, `root` first, then the children of each
/// last child first; `descend(c)` says whether a child is put on the list. Each kind of walk
/// keeps its own list, so a walk may start another of another kind, or of its own, midway.
template <class Enter, class Descend>
void walkTree(GameObject& root, Enter enter, Descend descend) {
    thread_local std::vector<GameObject*> todo;
    const std::size_t base = todo.size();
    todo.push_back(&root);
    while (todo.size() > base) {
        GameObject* o = todo.back();
        todo.pop_back();
        enter(*o);
        for (GameObject* c : o->children())
            if (descend(*c)) todo.push_back(c);
    }
}

}  // namespace

void GameObject::restampTree() {
    restamp();
    if (children_.empty()) return;
    walkTree(*this, [](GameObject&) {}, [stamp = hierarchyStamp_, e = engine_](GameObject& c) {
        c.hierarchyStamp_ = stamp;
        if (c.stampWatches_) e->stampsMoved(c.stampWatches_);
        return true;
    });
}

void GameObject::notifyWatchers() {
    if (physicsWatchers_) engine_->physics().objectMoved(*this);
    if (navWatchers_) engine_->navigation().markDirty();
}

void GameObject::markTreeStale(std::uint8_t what) {
    // The caller has seen at least one of `what` fresh here.
    if (what & kPositionStale) positionStale_ = true;
    if (what & kFrameStale) frameStale_ = true;
    // Below: every position, and every frame too when this frame changed. A child that has all
    // of that stale already has it stale all the way down.
    const bool frames = (what & kFrameStale) != 0;
    const auto staleAlready = [frames](const GameObject& c) { return c.positionStale_ && (!frames || c.frameStale_); };
    // The common cases, a leaf or an object whose children nobody read since the last change (a
    // walking character's, moved at every physics step): no walk to set up.
    if (std::all_of(children_.begin(), children_.end(), [&](const GameObject* c) { return staleAlready(*c); })) {
        notifyWatchers();
        return;
    }
    // Each object is told when it is taken off the walk's list, so the physics hears of them in
    // the walk's order, last child first.
    walkTree(*this, [](GameObject& o) { o.notifyWatchers(); }, [frames, staleAlready](GameObject& c) {
        if (staleAlready(c)) return false;
        c.positionStale_ = true;
        if (frames) c.frameStale_ = true;
        return true;
    });
}

namespace {

std::uint32_t bitsOf(float c) {
    std::uint32_t u;
    std::memcpy(&u, &c, sizeof u);
    return u;
}

/// Whether turning `v` by no rotation (w 1, the rest zeros of either sign) gives `v` back bit for
/// bit: the product adds zeros to each component, which changes only a negative zero (and NaNs
/// and infinities come out as NaNs).
/// Read from the bits, without a branch per component: asked for on most position reads and
/// writes under a plain parent.
bool keptByNoTurn(const glm::vec3& v) {
    constexpr std::uint32_t kExponent = 0x7f800000u;     // all ones: an infinity or a NaN
    constexpr std::uint32_t kNegativeZero = 0x80000000u;
    const std::uint32_t x = bitsOf(v.x);
    const std::uint32_t y = bitsOf(v.y);
    const std::uint32_t z = bitsOf(v.z);
    const bool special = ((x & kExponent) == kExponent) | ((y & kExponent) == kExponent) |
                         ((z & kExponent) == kExponent);
    const bool negativeZero = (x == kNegativeZero) | (y == kNegativeZero) | (z == kNegativeZero);
    return !(special | negativeZero);
}

thread_local std::vector<const GameObject*> staleChain;

}  // namespace

// The arithmetic is that of composing through the chain, so cached and composed values agree
// bit for bit. Under a plain frame (no rotation, scale one) the product leaves most offsets as
// they are (see keptByNoTurn; scaling by one changes nothing): those skip it.
void GameObject::composePosition() const {
    if (const GameObject* p = parent_) {
        if (p->plainFrame_ && keptByNoTurn(localPosition_))
            worldPosition_ = p->worldPosition_ + localPosition_;
        else
            worldPosition_ = p->worldPosition_ + p->worldRotation_ * (p->worldScale_ * localPosition_);
    } else {
        worldPosition_ = localPosition_;
    }
    positionStale_ = false;
}

void GameObject::composeFrame() const {
    if (const GameObject* p = parent_) {
        worldRotation_ = p->worldRotation_ * localRotation_;
        worldScale_ = p->worldScale_ * localScale_;
    } else {
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    const glm::quat& r = worldRotation_;
    const glm::vec3& s = worldScale_;
    plainFrame_ = r.w == 1.0f && r.x == 0.0f && r.y == 0.0f && r.z == 0.0f && s == glm::vec3(1.0f);
    frameStale_ = false;
    inverseKnown_ = false;
}

void GameObject::recomputePosition() const {
    const GameObject* p = parent_;
    if (!p || (!p->positionStale_ && !p->frameStale_)) {  // the common case: only this one is out of date
        composePosition();
        return;
    }
    // The parents with anything stale; above the first fresh one, all are fresh.
    std::vector<const GameObject*>& chain = staleChain;
    chain.clear();
    for (const GameObject* o = p; o && (o->positionStale_ || o->frameStale_); o = o->parent_) chain.push_back(o);
    // From the top down: each one's parent is fresh by the time it is computed.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->frameStale_) (*it)->composeFrame();
        if ((*it)->positionStale_) (*it)->composePosition();
    }
    composePosition();
}

void GameObject::recomputeFrame() const {
    if (!parent_ || !parent_->frameStale_) {
        composeFrame();
        return;
    }
    std::vector<const GameObject*>& chain = staleChain;
    chain.clear();
    for (const GameObject* o = this; o && o->frameStale_; o = o->parent_) chain.push_back(o);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->composeFrame();
}

const glm::quat& GameObject::inverseRotation() const {
    if (frameStale_) recomputeFrame();
    if (!inverseKnown_) {
        worldInverseRotation_ = glm::inverse(worldRotation_);
        inverseKnown_ = true;
    }
    return worldInverseRotation_;
}

void GameObject::setPosition(const glm::vec3& world) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(world) : world);
}

void GameObject::setRotation(const glm::quat& world) {
    setLocalRotation(parent_ ? parent_->inverseRotation() * world : world);
}

glm::vec3 GameObject::transformPoint(const glm::vec3& local) const {
    const glm::vec3 p = position();
    const glm::quat r = rotation();
    return p + r * (worldScale_ * local);
}

glm::vec3 GameObject::inverseTransformPoint(const glm::vec3& world) const {
    const glm::vec3 d = world - position();
    if (frameStale_) recomputeFrame();
    // The inverse of no rotation is no rotation, and dividing by one changes nothing.
    if (plainFrame_ && keptByNoTurn(d)) return d;
    const glm::vec3 v = inverseRotation() * d;
    const glm::vec3& s = worldScale_;
    return {s.x != 0 ? v.x / s.x : 0.0f, s.y != 0 ? v.y / s.y : 0.0f, s.z != 0 ? v.z / s.z : 0.0f};
}

glm::vec3 GameObject::forward() const { return rotation() * glm::vec3(0, 0, 1); }

float GameObject::yawDegrees() const {
    const glm::vec3 f = forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

void GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    components_.push_back(std::move(c));
    if (!live_) return;
    engine_->registerComponent(raw);
    if (activeInHierarchy_) engine_->wakeAndEnable(raw);
}

}  // namespace sp
