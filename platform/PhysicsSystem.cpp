#include "platform/PhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/Rigidbody.h"

namespace sp {

namespace {
// Transforms moved by less than this since the last step are not teleports.
constexpr float kSyncEpsilon = 1e-5f;
// Dynamic bodies move only by movePosition; a push from another body dies out quickly
// (characters are never pushed: damping means nothing to them).
constexpr float kPushDamping = 10.0f;

float yawRadians(const GameObject& o) {
    const glm::vec3 f = o.forward();
    return std::atan2(f.x, f.z);
}
// Our yaw turns +z toward +x; the plane's angle turns its +x toward +y (our +z): opposite sense.
float planeAngle(const GameObject& o) { return -yawRadians(o); }

}  // namespace

float PhysicsSystem::planeAngleOf(const GameObject& o, Collider& c) {
    const glm::quat q = o.rotation();
    if (!c.angleKnown_ || std::memcmp(&q, &c.angleRotation_, sizeof q) != 0) {
        c.angleKnown_ = true;
        c.angleRotation_ = q;
        c.angle_ = planeAngle(o);
    }
    return c.angle_;
}

PhysicsSystem::PhysicsSystem(Engine& e) : engine_(e) {}
PhysicsSystem::~PhysicsSystem() = default;

// Whether every collider of the body (on its object, or below it up to another body) is a
// circle: then it is a character, moved by the character mover instead of the solver.
static bool onlyCircles(const GameObject& o, const Rigidbody& rb) {
    if (auto* other = o.getComponent<Rigidbody>(); other && other != &rb) return true;
    for (auto& c : o.components())
        if (dynamic_cast<const Collider*>(c.get()) && !dynamic_cast<const CircleCollider*>(c.get())) return false;
    for (const GameObject* ch : o.children())
        if (!onlyCircles(*ch, rb)) return false;
    return true;
}

BodyId PhysicsSystem::ensureBody(Rigidbody& rb) {
    if (rb.body_) return rb.body_;
    const glm::vec3 p = rb.gameObject()->position();
    const BodyKind kind = rb.isKinematic                         ? BodyKind::Kinematic
                          : onlyCircles(*rb.gameObject(), rb) ? BodyKind::Character
                                                                : BodyKind::Dynamic;
    rb.body_ = world_.createBody(kind, {p.x, p.z}, 0.0f);
    rb.character_ = kind == BodyKind::Character;
    world_.setEnabled(rb.body_, false);  // enabled by its onEnable
    world_.setDamping(rb.body_, kPushDamping);
    rb.synced_ = {p.x, p.z};
    ++bodyCount_;
    freezeBody(rb);
    return rb.body_;
}

void PhysicsSystem::enableBody(Rigidbody& rb, bool on) {
    if (on) {
        ensureBody(rb);
        const glm::vec3 p = rb.gameObject()->position();
        world_.setTransform(rb.body_, {p.x, p.z}, 0.0f);
        rb.synced_ = {p.x, p.z};
    }
    if (!rb.body_) return;
    if (on != world_.isEnabled(rb.body_)) {  // a body switched on is in active_
        if (on) active_.push_back(&rb);
        else std::erase(active_, &rb);
    }
    world_.setEnabled(rb.body_, on);
    if (!on) deliverEvents();
}

void PhysicsSystem::destroyBody(Rigidbody& rb) {
    if (!rb.body_) return;
    if (world_.isEnabled(rb.body_)) std::erase(active_, &rb);
    world_.destroyBody(rb.body_);
    --bodyCount_;
    rb.body_ = 0;
    deliverEvents();
}

ShapeDesc PhysicsSystem::shapeOf(const Collider& c, const GameObject& bodyObject) const {
    const GameObject& o = *c.gameObject();
    const glm::vec3 s = o.lossyScale();
    ShapeDesc d;
    d.type = c.shapeType();
    d.sensor = c.isTrigger;
    d.layer = c.layer;
    d.user = c.user_;
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        d.halfExtents = {std::abs(box->size.x * s.x) * 0.5f, std::abs(box->size.z * s.z) * 0.5f};
    } else if (auto* circle = dynamic_cast<const CircleCollider*>(&c)) {
        d.radius = circle->radius * std::max(std::abs(s.x), std::abs(s.z));
    }
    if (&o == &bodyObject) {
        const glm::vec3 off = o.rotation() * (s * c.center);
        d.offset = {off.x, off.z};
        d.angle = 0.0f;
    } else {
        // A collider on a child of the body: its place relative to the body (bodies don't turn).
        const glm::vec3 w = o.transformPoint(c.center) - bodyObject.position();
        d.offset = {w.x, w.z};
        d.angle = planeAngle(o);
    }
    return d;
}

void PhysicsSystem::enableCollider(Collider& c) {
    if (!c.user_) {
        c.user_ = ++nextUser_;
        colliders_[c.user_] = WeakRef<Collider>(&c);
    }
    GameObject* o = c.gameObject();
    if (auto* rb = o->getComponentInParent<Rigidbody>()) {
        const BodyId body = ensureBody(*rb);
        if (!c.shape_) {
            c.shape_ = world_.addShape(body, shapeOf(c, *rb->gameObject()));
            c.ownerBody_ = body;
        }
        return;
    }
    if (!c.staticBody_) {
        const glm::vec3 p = o->position();
        const float a = planeAngleOf(*o, c);
        c.staticBody_ = world_.createBody(BodyKind::Static, {p.x, p.z}, a);
        ShapeDesc d = shapeOf(c, *o);
        world_.addShape(c.staticBody_, d);
        c.synced_ = {p.x, p.z, a};
        ++staticCount_;
        // From now on its moves (and its parents') are reported: nothing is read per step.
        ++o->physicsWatchers_;
        staticColliders_[o].push_back(&c);
    } else {
        placeStatic(c);  // not followed while switched off
        world_.setEnabled(c.staticBody_, true);
    }
}

void PhysicsSystem::disableCollider(Collider& c) {
    if (c.shape_) {
        world_.removeShape(c.shape_);
        c.shape_ = 0;
        c.ownerBody_ = 0;
    } else if (c.staticBody_) {
        world_.setEnabled(c.staticBody_, false);
    }
    deliverEvents();
}

void PhysicsSystem::destroyCollider(Collider& c) {
    disableCollider(c);
    if (c.staticBody_) {
        world_.destroyBody(c.staticBody_);
        c.staticBody_ = 0;
        --staticCount_;
        GameObject* o = c.gameObject();
        --o->physicsWatchers_;
        if (!o->physicsWatchers_) std::erase(movedStatics_, o);
        if (auto it = staticColliders_.find(o); it != staticColliders_.end()) {
            std::erase(it->second, &c);
            if (it->second.empty()) staticColliders_.erase(it);
        }
        deliverEvents();
    }
    colliders_.erase(c.user_);
    c.user_ = 0;
}

void PhysicsSystem::moveBody(Rigidbody& rb, float x, float z) {
    if (!rb.body_) return;
    world_.moveTo(rb.body_, {x, z});
    rb.moveSent_ = true;
}

void PhysicsSystem::freezeBody(Rigidbody& rb) {
    if (!rb.body_) return;
    const bool pos = (rb.constraints & (FreezePositionX | FreezePositionZ)) != 0;
    world_.setFrozen(rb.body_, pos, true);  // bodies never turn in the plane: rotation is the object's
}

void PhysicsSystem::objectMoved(GameObject& o) { movedStatics_.push_back(&o); }

void PhysicsSystem::syncStatic(Collider& c) {
    // Switched off, it touches nothing: it is put where its object is once switched on again (a
    // bill shaken about as it is picked up is not followed at each step).
    if (!c.staticBody_ || !world_.isEnabled(c.staticBody_)) return;
    placeStatic(c);
}

void PhysicsSystem::placeStatic(Collider& c) {
    const GameObject& o = *c.gameObject();
    const glm::vec3 p = o.position();
    const float a = planeAngleOf(o, c);
    if (std::abs(p.x - c.synced_.x) > kSyncEpsilon || std::abs(p.z - c.synced_.y) > kSyncEpsilon ||
        std::abs(a - c.synced_.z) > kSyncEpsilon) {
        world_.setTransform(c.staticBody_, {p.x, p.z}, a);
        c.synced_ = {p.x, p.z, a};
    }
}

void PhysicsSystem::step(double dt) {
    // Game code may have moved objects directly since the last step: teleport their bodies.
    for (Rigidbody* rb : active_) {
        const glm::vec3 p = rb->gameObject()->position();
        if (std::abs(p.x - rb->synced_.x) > kSyncEpsilon || std::abs(p.z - rb->synced_.y) > kSyncEpsilon) {
            world_.setTransform(rb->body_, {p.x, p.z}, 0.0f);
            rb->teleported_ = true;
        }
    }
    if (!movedStatics_.empty()) {
        // Swapped with a list kept for it, so neither is made anew each step something moves.
        std::vector<GameObject*>& moved = movedScratch_;
        moved.clear();
        moved.swap(movedStatics_);
        for (GameObject* o : moved)
            if (auto it = staticColliders_.find(o); it != staticColliders_.end())
                for (Collider* c : it->second) syncStatic(*c);
    }

    world_.step(static_cast<float>(dt));

    // The objects take the bodies' new places; height is the object's own (or a move's).
    for (Rigidbody* rb : active_) {
        // A character goes only where its moves and teleports put it: one that had neither since
        // the last step (most of a crowd standing in line) is where it was, with nothing to take.
        if (rb->character_ && !rb->hasPendingHeight_ && !rb->moveSent_ && !rb->teleported_) continue;
        rb->moveSent_ = rb->teleported_ = false;
        const glm::vec2 q = world_.position(rb->body_);
        if (q == rb->synced_ && !rb->hasPendingHeight_) continue;  // nothing moved it
        GameObject* o = rb->gameObject();
        const glm::vec3 p = o->position();
        const float y = rb->hasPendingHeight_ ? rb->pendingHeight_ : p.y;
        rb->hasPendingHeight_ = false;
        if (p.x != q.x || p.z != q.y || p.y != y) o->setPosition({q.x, y, q.y});
        rb->synced_ = q;
    }
    deliverEvents();
}

void PhysicsSystem::deliverEvents() {
    if (world_.events().empty()) return;
    std::vector<ContactEvent> events(world_.events());
    world_.clearEvents();
    for (const ContactEvent& e : events) {
        auto a = colliders_.find(e.userA);
        auto b = colliders_.find(e.userB);
        Collider* ca = a == colliders_.end() ? nullptr : a->second.get();
        Collider* cb = b == colliders_.end() ? nullptr : b->second.get();
        if (!ca || !cb) continue;
        WeakRef<GameObject> oa(ca->gameObject()), ob(cb->gameObject());
        auto send = [&](GameObject* to, GameObject* other) {
            // Index loop: a handler may add components.
            for (std::size_t i = 0; i < to->components().size(); ++i) {
                Component* comp = to->components()[i].get();
                if (!comp->awoken_ || comp->destroyed_) continue;
                switch (e.kind) {
                    case ContactEvent::Kind::TriggerEnter: comp->onTriggerEnter(other); break;
                    case ContactEvent::Kind::TriggerLeave: comp->onTriggerExit(other); break;
                    case ContactEvent::Kind::Collision: comp->onCollisionEnter(other); break;
                }
                if (!oa || !ob) return;
            }
        };
        send(oa.get(), ob.get());
        if (oa && ob) send(ob.get(), oa.get());
    }
}

}  // namespace sp
