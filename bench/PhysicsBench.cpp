// One physics step of a busy store floor, through our world and through Box2D directly.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/PhysicsSystem.h"
#include "platform/PhysicsWorld.h"
#include "platform/Rigidbody.h"

namespace {

constexpr float kDt = 0.02f;
constexpr float kSpeed = 3.0f;
constexpr float kRadius = 0.3f;
constexpr int kMovers = 300;
constexpr int kSensors = 50;
constexpr int kWarmupSteps = 100;

struct Box {
    glm::vec2 at;
    glm::vec2 half;
};

// A 40 x 40 room: four walls, a few shelves, a grid of trigger pads and a crowd of customers,
// each circling its own spot so the targets change every step and bodies keep bumping.
struct Floor {
    std::vector<Box> solids;
    std::vector<Box> sensors;
    std::vector<glm::vec2> homes;

    Floor() {
        solids = {{{0, 20.5f}, {21, 0.5f}}, {{0, -20.5f}, {21, 0.5f}},
                  {{20.5f, 0}, {0.5f, 21}}, {{-20.5f, 0}, {0.5f, 21}}};
        for (int i = 0; i < 6; ++i) solids.push_back({{-15.0f + 6.0f * i, 8.0f}, {1.5f, 0.5f}});
        for (int i = 0; i < kSensors; ++i)
            sensors.push_back({{-18.0f + 4.0f * (i % 10), -16.0f + 5.0f * (i / 10)}, {0.8f, 0.8f}});
        for (int i = 0; i < kMovers; ++i)
            homes.push_back({-18.0f + 1.8f * (i % 20), -17.0f + 2.3f * (i / 20)});
    }

    // Where mover i wants to be at step n: a point circling its home.
    glm::vec2 goal(int i, long n) const {
        float t = n * kDt * (0.5f + 0.05f * (i % 7)) + i;
        return homes[i] + 2.5f * glm::vec2(std::cos(t), std::sin(t));
    }

    // One step's worth of walking from `pos` towards the goal.
    glm::vec2 target(int i, long n, glm::vec2 pos) const {
        glm::vec2 d = goal(i, n) - pos;
        float len = std::sqrt(d.x * d.x + d.y * d.y);
        float step = kSpeed * kDt;
        return len <= step ? pos + d : pos + d * (step / len);
    }
};

void BM_PhysicsWorldStep(benchmark::State& state) {
    const Floor floor;
    sp::PhysicsWorld world;
    for (const Box& b : floor.solids) {
        sp::BodyId id = world.createBody(sp::BodyKind::Static, b.at, 0);
        sp::ShapeDesc d;
        d.halfExtents = b.half;
        world.addShape(id, d);
    }
    for (const Box& b : floor.sensors) {
        sp::BodyId id = world.createBody(sp::BodyKind::Static, b.at, 0);
        sp::ShapeDesc d;
        d.halfExtents = b.half;
        d.sensor = true;
        world.addShape(id, d);
    }
    std::vector<sp::BodyId> movers;
    for (glm::vec2 home : floor.homes) {
        sp::BodyId id = world.createBody(sp::BodyKind::Dynamic, home, 0);
        sp::ShapeDesc d;
        d.type = sp::ShapeDesc::Type::Circle;
        d.radius = kRadius;
        world.addShape(id, d);
        movers.push_back(id);
    }

    long n = 0;
    size_t events = 0;
    auto tick = [&] {
        for (int i = 0; i < kMovers; ++i) world.moveTo(movers[i], floor.target(i, n, world.position(movers[i])));
        world.step(kDt);
        events += world.events().size();
        world.clearEvents();  // the engine hands them out and clears every step
        ++n;
    };
    for (int i = 0; i < kWarmupSteps; ++i) tick();
    events = 0;
    for (auto _ : state) tick();
    // Shows the floor is busy: triggers and bumps happen every step.
    state.counters["events"] = benchmark::Counter(double(events), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsWorldStep)->Unit(benchmark::kMicrosecond);

// The same floor as scene objects: the engine's physics step, with its transform sync before the
// step, positions written back after it and trigger events handed to components.
void BM_PhysicsSystemStep(benchmark::State& state) {
    const Floor floor;
    sp::Engine engine;
    auto addBox = [&](const Box& b, bool sensor) {
        sp::GameObject* o = engine.createObject(sensor ? "Pad" : "Wall", nullptr, false);
        o->setPosition({b.at.x, 0, b.at.y});
        auto* c = o->addComponent<sp::BoxCollider>();
        c->size = {b.half.x * 2, 1, b.half.y * 2};
        c->isTrigger = sensor;
        o->setActive(true);
    };
    for (const Box& b : floor.solids) addBox(b, false);
    for (const Box& b : floor.sensors) addBox(b, true);
    std::vector<sp::Rigidbody*> movers;
    for (glm::vec2 home : floor.homes) {
        sp::GameObject* o = engine.createObject("Customer", nullptr, false);
        o->setPosition({home.x, 0, home.y});
        auto* rb = o->addComponent<sp::Rigidbody>();
        o->addComponent<sp::CircleCollider>()->radius = kRadius;
        o->setActive(true);
        movers.push_back(rb);
    }
    long n = 0;
    auto tick = [&] {
        for (int i = 0; i < kMovers; ++i) {
            const glm::vec3 p = movers[i]->position();
            const glm::vec2 t = floor.target(i, n, {p.x, p.z});
            movers[i]->movePosition({t.x, 0, t.y});
        }
        engine.physics().step(kDt);
        ++n;
    };
    for (int i = 0; i < kWarmupSteps; ++i) tick();
    for (auto _ : state) tick();
}
BENCHMARK(BM_PhysicsSystemStep)->Unit(benchmark::kMicrosecond);

// The same floor built the same way on a bare b2World, driven by setting velocities.
void BM_RawBox2DStep(benchmark::State& state) {
    const Floor floor;
    b2World world(b2Vec2(0, 0));
    auto addBox = [&](const Box& b, bool sensor) {
        b2BodyDef def;
        def.position.Set(b.at.x, b.at.y);
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(b.half.x, b.half.y);
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.isSensor = sensor;
        fd.density = sensor ? 0.0f : 1.0f;
        body->CreateFixture(&fd);
    };
    for (const Box& b : floor.solids) addBox(b, false);
    for (const Box& b : floor.sensors) addBox(b, true);
    std::vector<b2Body*> movers;
    for (glm::vec2 home : floor.homes) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(home.x, home.y);
        b2Body* body = world.CreateBody(&def);
        b2CircleShape shape;
        shape.m_radius = kRadius;
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.density = 1;
        fd.friction = 0;
        body->CreateFixture(&fd);
        movers.push_back(body);
    }

    long n = 0;
    const float invDt = 1.0f / kDt;
    auto tick = [&] {
        for (int i = 0; i < kMovers; ++i) {
            const b2Vec2& p = movers[i]->GetPosition();
            glm::vec2 t = floor.target(i, n, {p.x, p.y});
            movers[i]->SetLinearVelocity(b2Vec2((t.x - p.x) * invDt, (t.y - p.y) * invDt));
        }
        world.Step(kDt, 8, 3);
        ++n;
    };
    for (int i = 0; i < kWarmupSteps; ++i) tick();
    for (auto _ : state) tick();
}
BENCHMARK(BM_RawBox2DStep)->Unit(benchmark::kMicrosecond);

}  // namespace
