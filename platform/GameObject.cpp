#include "platform/GameObject.h"

#include <algorithm>
#include <cmath>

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
    markStale();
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

void GameObject::restamp() { hierarchyStamp_ = ++engine_->hierarchyChanges_; }

void GameObject::restampTree() {
    restamp();
    if (children_.empty()) return;
    thread_local std::vector<GameObject*> todo;
    const std::size_t base = todo.size();
    todo.push_back(this);
    while (todo.size() > base) {
        GameObject* o = todo.back();
        todo.pop_back();
        for (GameObject* c : o->children_) {
            c->hierarchyStamp_ = hierarchyStamp_;
            todo.push_back(c);
        }
    }
}

void GameObject::markTreeStale() {
    worldStale_ = true;
    if (children_.empty()) {  // the common case, a leaf: no walk to set up
        if (physicsWatchers_) engine_->physics().objectMoved(*this);
        if (navWatchers_) engine_->navigation().markDirty();
        return;
    }
    // Without recursion: run-time hierarchies have no depth limit.
    thread_local std::vector<GameObject*> todo;
    const std::size_t base = todo.size();
    todo.push_back(this);
    while (todo.size() > base) {
        GameObject* o = todo.back();
        todo.pop_back();
        if (o->physicsWatchers_) engine_->physics().objectMoved(*o);
        if (o->navWatchers_) engine_->navigation().markDirty();
        for (GameObject* c : o->children_)
            if (!c->worldStale_) {
                c->worldStale_ = true;
                todo.push_back(c);
            }
    }
}

// The arithmetic is that of composing through the chain, so cached and composed values agree
// bit for bit.
void GameObject::composeWorld() const {
    if (const GameObject* p = parent_) {
        worldPosition_ = p->worldPosition_ + p->worldRotation_ * (p->worldScale_ * localPosition_);
        worldRotation_ = p->worldRotation_ * localRotation_;
        worldScale_ = p->worldScale_ * localScale_;
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldStale_ = false;
}

void GameObject::recomputeWorld() const {
    if (!parent_ || !parent_->worldStale_) {  // the common case: only this one is out of date
        composeWorld();
        return;
    }
    thread_local std::vector<const GameObject*> chain;
    chain.clear();
    for (const GameObject* o = this; o && o->worldStale_; o = o->parent_) chain.push_back(o);
    // From the top down: each one's parent is fresh by the time it is computed.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->composeWorld();
}

void GameObject::setPosition(const glm::vec3& world) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(world) : world);
}

void GameObject::setRotation(const glm::quat& world) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

glm::vec3 GameObject::transformPoint(const glm::vec3& local) const {
    refreshWorld();
    return worldPosition_ + worldRotation_ * (worldScale_ * local);
}

glm::vec3 GameObject::inverseTransformPoint(const glm::vec3& world) const {
    refreshWorld();
    const glm::vec3& s = worldScale_;
    const glm::vec3 v = glm::inverse(worldRotation_) * (world - worldPosition_);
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
