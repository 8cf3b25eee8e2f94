#include "platform/PhysicsWorld.h"

#include <algorithm>

#include <box2d/box2d.h>

namespace sp {

namespace {

// A position-frozen body keeps its own mass times this, so whatever pushes it meets
// something that behaves like a wall instead of sinking in and being shoved back each step.
constexpr float kFrozenMassScale = 1e6f;

b2Vec2 toB2(glm::vec2 v) { return {v.x, v.y}; }
glm::vec2 toGlm(const b2Vec2& v) { return {v.x, v.y}; }

}  // namespace

struct PhysicsWorld::Impl {
    struct Body {
        b2Body* body = nullptr;  // null once destroyed
        glm::vec2 target{0};
        bool moving = false;  // listed in movers
        bool frozenPosition = false;
    };
    struct Shape {
        b2Fixture* fixture = nullptr;  // null once removed
        BodyId body = 0;
        uint64_t user = 0;
    };

    // Only queues: bodies must not change while the world is locked.
    class Listener : public b2ContactListener {
    public:
        explicit Listener(Impl& impl) : impl_(impl) {}

        void BeginContact(b2Contact* contact) override { report(contact, true); }
        void EndContact(b2Contact* contact) override { report(contact, false); }

    private:
        void report(b2Contact* contact, bool begin) {
            b2Fixture* a = contact->GetFixtureA();
            b2Fixture* b = contact->GetFixtureB();
            if (!a->IsSensor() && !b->IsSensor()) {
                if (begin)
                    impl_.events.push_back({ContactEvent::Kind::Collision, impl_.userOf(a), impl_.userOf(b)});
                return;
            }
            if (!a->IsSensor()) std::swap(a, b);
            impl_.events.push_back({begin ? ContactEvent::Kind::TriggerEnter : ContactEvent::Kind::TriggerLeave,
                                    impl_.userOf(a), impl_.userOf(b)});
        }

        Impl& impl_;
    };

    // Wakes what a shape query finds.
    class Waker : public b2QueryCallback {
    public:
        bool ReportFixture(b2Fixture* fixture) override {
            b2Body* body = fixture->GetBody();
            if (body->GetType() != b2_staticBody) body->SetAwake(true);
            return true;
        }
    };

    Impl() : world(b2Vec2(0, 0)), listener(*this) { world.SetContactListener(&listener); }

    Body* find(BodyId id) {
        if (id == 0 || id > bodies.size()) return nullptr;
        Body& b = bodies[id - 1];
        return b.body ? &b : nullptr;
    }
    const Body* find(BodyId id) const { return const_cast<Impl*>(this)->find(id); }

    Shape* findShape(ShapeId id) {
        if (id == 0 || id > shapes.size()) return nullptr;
        Shape& s = shapes[id - 1];
        return s.fixture ? &s : nullptr;
    }

    uint64_t userOf(b2Fixture* f) const { return shapes[f->GetUserData().pointer - 1].user; }

    // A contact is only updated while one of its bodies is awake and not static, so after
    // anything that may start or end an overlap the bodies involved must be awake, or a
    // sleeping character would never see the enter or leave.
    void wakeAround(b2Body* body) {
        if (!body->IsEnabled()) return;
        if (body->GetType() != b2_staticBody) {
            body->SetAwake(true);
            return;
        }
        Waker waker;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
            for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) world.QueryAABB(&waker, f->GetAABB(i));
    }

    // ResetMassData (called by Box2D on fixture and rotation changes) drops the override, so
    // this runs after each of them.
    void applyMass(Body& b) {
        b2Body* body = b.body;
        if (body->GetType() != b2_dynamicBody) return;
        body->ResetMassData();
        if (!b.frozenPosition) return;
        b2MassData md;
        body->GetMassData(&md);
        // I is about the body origin; keep the inertia about the centre and scale only the mass.
        const float c2 = b2Dot(md.center, md.center);
        const float centreI = md.I - md.mass * c2;
        md.mass *= kFrozenMassScale;
        md.I = centreI > 0 ? centreI + md.mass * c2 : 0;
        body->SetMassData(&md);
    }

    b2World world;
    Listener listener;
    std::vector<Body> bodies;  // index = id - 1
    std::vector<Shape> shapes;
    std::vector<ContactEvent> events;
    std::vector<BodyId> movers;  // bodies with a moveTo for the next step
    std::vector<BodyId> frozen;  // position-frozen dynamic bodies
    std::vector<b2Vec2> frozenAt;  // their positions before the step, reused each step
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;
PhysicsWorld::PhysicsWorld(PhysicsWorld&&) noexcept = default;
PhysicsWorld& PhysicsWorld::operator=(PhysicsWorld&&) noexcept = default;

BodyId PhysicsWorld::createBody(BodyKind kind, glm::vec2 position, float angle) {
    b2BodyDef def;
    switch (kind) {
        case BodyKind::Static: def.type = b2_staticBody; break;
        case BodyKind::Kinematic: def.type = b2_kinematicBody; break;
        case BodyKind::Dynamic: def.type = b2_dynamicBody; break;
    }
    def.position = toB2(position);
    def.angle = angle;
    Impl::Body b;
    b.body = impl_->world.CreateBody(&def);
    impl_->bodies.push_back(b);
    return static_cast<BodyId>(impl_->bodies.size());
}

void PhysicsWorld::destroyBody(BodyId id) {
    Impl::Body* b = impl_->find(id);
    if (!b) return;
    for (b2Fixture* f = b->body->GetFixtureList(); f; f = f->GetNext())
        impl_->shapes[f->GetUserData().pointer - 1].fixture = nullptr;
    if (b->frozenPosition) std::erase(impl_->frozen, id);
    // Box2D ends the touching contacts here, so the listener queues the leaves now.
    impl_->world.DestroyBody(b->body);
    b->body = nullptr;
}

ShapeId PhysicsWorld::addShape(BodyId id, const ShapeDesc& desc) {
    Impl::Body* b = impl_->find(id);
    if (!b) return 0;

    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef def;
    if (desc.type == ShapeDesc::Type::Box) {
        if (!(desc.halfExtents.x > 0) || !(desc.halfExtents.y > 0)) return 0;
        box.SetAsBox(desc.halfExtents.x, desc.halfExtents.y, toB2(desc.offset), desc.angle);
        def.shape = &box;
    } else {
        if (!(desc.radius > 0)) return 0;
        circle.m_radius = desc.radius;
        circle.m_p = toB2(desc.offset);
        def.shape = &circle;
        if (b->body->GetType() == b2_dynamicBody) def.friction = 0;
    }
    def.isSensor = desc.sensor;
    def.density = desc.sensor ? 0.0f : 1.0f;
    def.restitution = 0;

    impl_->shapes.push_back({nullptr, id, desc.user});
    const auto sid = static_cast<ShapeId>(impl_->shapes.size());
    def.userData.pointer = sid;
    impl_->shapes.back().fixture = b->body->CreateFixture(&def);
    if (b->frozenPosition) impl_->applyMass(*b);
    impl_->wakeAround(b->body);
    return sid;
}

void PhysicsWorld::removeShape(ShapeId id) {
    Impl::Shape* s = impl_->findShape(id);
    if (!s) return;
    b2Fixture* f = s->fixture;
    s->fixture = nullptr;
    Impl::Body& b = impl_->bodies[s->body - 1];
    b.body->DestroyFixture(f);
    if (b.frozenPosition) impl_->applyMass(b);
}

void PhysicsWorld::setEnabled(BodyId id, bool enabled) {
    Impl::Body* b = impl_->find(id);
    if (!b || b->body->IsEnabled() == enabled) return;
    b->body->SetEnabled(enabled);
    if (enabled) impl_->wakeAround(b->body);
}

bool PhysicsWorld::isEnabled(BodyId id) const {
    const Impl::Body* b = impl_->find(id);
    return b && b->body->IsEnabled();
}

void PhysicsWorld::setTransform(BodyId id, glm::vec2 position, float angle) {
    Impl::Body* b = impl_->find(id);
    if (!b) return;
    b->body->SetTransform(toB2(position), angle);
    impl_->wakeAround(b->body);
}

void PhysicsWorld::moveTo(BodyId id, glm::vec2 target) {
    Impl::Body* b = impl_->find(id);
    if (!b || b->body->GetType() == b2_staticBody) return;
    b->target = target;
    if (!b->moving) {
        b->moving = true;
        impl_->movers.push_back(id);
    }
}

void PhysicsWorld::setDamping(BodyId id, float linearDamping) {
    if (Impl::Body* b = impl_->find(id)) b->body->SetLinearDamping(linearDamping > 0 ? linearDamping : 0.0f);
}

void PhysicsWorld::setFrozen(BodyId id, bool position, bool rotation) {
    Impl::Body* b = impl_->find(id);
    if (!b) return;
    const bool dynamic = b->body->GetType() == b2_dynamicBody;
    position = position && dynamic;
    if (position != b->frozenPosition) {
        if (position)
            impl_->frozen.push_back(id);
        else
            std::erase(impl_->frozen, id);
    }
    b->frozenPosition = position;
    b->body->SetFixedRotation(rotation);
    impl_->applyMass(*b);
}

glm::vec2 PhysicsWorld::position(BodyId id) const {
    const Impl::Body* b = impl_->find(id);
    return b ? toGlm(b->body->GetPosition()) : glm::vec2(0);
}

float PhysicsWorld::angle(BodyId id) const {
    const Impl::Body* b = impl_->find(id);
    return b ? b->body->GetAngle() : 0.0f;
}

void PhysicsWorld::step(float dt) {
    if (!(dt > 0)) return;
    Impl& w = *impl_;
    const float invDt = 1.0f / dt;

    for (BodyId id : w.movers) {
        Impl::Body& b = w.bodies[id - 1];
        // A position-frozen body must not shove others on its way to being put back.
        // The solver scales velocities by 1 / (1 + dt * damping): undo that, so the body still
        // arrives within this step.
        if (b.body && !b.frozenPosition)
            b.body->SetLinearVelocity(toB2((b.target - toGlm(b.body->GetPosition())) *
                                           (invDt * (1.0f + dt * b.body->GetLinearDamping()))));
    }
    w.frozenAt.clear();
    for (BodyId id : w.frozen) w.frozenAt.push_back(w.bodies[id - 1].body->GetPosition());

    w.world.Step(dt, 8, 3);

    for (BodyId id : w.movers) {
        Impl::Body& b = w.bodies[id - 1];
        b.moving = false;
        if (b.body) b.body->SetLinearVelocity(b2Vec2(0, 0));
    }
    w.movers.clear();
    for (size_t i = 0; i < w.frozen.size(); ++i) {
        b2Body* body = w.bodies[w.frozen[i] - 1].body;
        const b2Vec2& at = w.frozenAt[i];
        if (body->GetPosition() != at) body->SetTransform(at, body->GetAngle());
        body->SetLinearVelocity(b2Vec2(0, 0));
    }
}

const std::vector<ContactEvent>& PhysicsWorld::events() const { return impl_->events; }

void PhysicsWorld::clearEvents() { impl_->events.clear(); }

}  // namespace sp
