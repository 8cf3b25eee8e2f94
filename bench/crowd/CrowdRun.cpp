// The crowd workload on our engine: N of the game's own customers walk a 24 x 30 floor with 12
// obstacles and 50 trigger volumes, each taking its next random reachable target on arrival, for
// a span of game time. The same workload as the Godot scene beside this file (see run.sh).
//
//   stackshop-crowd AGENTS [SECONDS]     prints one RESULT line; exit status 1 when a sanity
//                                        check failed (an empty path, a leg over 30 s, or
//                                        enters - leaves not matching the agents inside)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/agents/Customer.h"
#include "game/characters/CharacterMainBaseState.h"
#include "game/frame/GameManager.h"
#include "game/level/ObjectPoolingManager.h"
#include "platform/Animator.h"
#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/Navigation.h"
#include "platform/PhysicsSystem.h"
#include "platform/Rigidbody.h"

namespace {

using namespace sp;
using namespace sp::game;

// Used for the agents' colliders and again in the closing geometry check, so the two must stay the
// same value.
constexpr float kRadius = 0.3f;
constexpr int kAgentLayer = 1;  // agents meet the walls and obstacles, not each other
constexpr double kMaxLeg = 30.0;
constexpr float kTriggerX[] = {-9.6f, -4.8f, 0.0f, 4.8f, 9.6f};

// Counts every enter and leave of its trigger volume.
class TriggerCounter : public Component {
public:
    // Every counter points at the same two totals in main, and both pointers must be set before
    // the object is activated.
    long* enters = nullptr;
    long* leaves = nullptr;
    void onTriggerEnter(GameObject*) override { ++*enters; }
    void onTriggerExit(GameObject*) override { ++*leaves; }
};

struct Agent {
    // legStart is the game time at which the current target was handed out; it stays 0 until the
    // first one.
    Customer* customer;
    double legStart = 0;
};

// Hands each customer that stands idle its next random reachable target.
class CrowdDirector : public Component {
public:
    std::vector<Agent> agents;
    // A fixed seed, shared by start positions and targets, so changing the number or order of
    // draws changes the whole run.
    std::mt19937 rng{12345};
    long targets = 0;
    std::vector<std::string> failures;

    glm::vec3 randomPoint() {
        // The ranges cover the 24 x 30 floor centred on the origin. A draw with no nearest point
        // is thrown away and repeated, so the floor must be in place before the first call.
        std::uniform_real_distribution<float> x(-12.0f, 12.0f), z(-15.0f, 15.0f);
        for (;;) {
            glm::vec3 p;
            if (engine().navigation().nearestPoint({x(rng), 0.0f, z(rng)}, p)) return p;
        }
    }

    void fixedUpdate() override {
        const double now = engine().clock().time;
        for (Agent& a : agents) {
            const auto& state = a.customer->CurrentState;
            // Idle means the customer has arrived or was never sent. One without a state yet is
            // passed over and looked at again next step.
            if (!state || state->Type() != CharacterMainStateType::Idle) continue;
            // A leg is judged here only once it has ended; main checks the ones still being walked
            // when the run stops.
            if (targets > 0 && now - a.legStart > kMaxLeg) failures.push_back("a leg over 30 s");
            a.legStart = now;
            const glm::vec3 from = a.customer->gameObject()->position();
            glm::vec3 to;
            // Redraws only when the point is within 0.1 on both axes. From (1, 2), (1.05, 2.05) is
            // refused but (1.05, 2.5) is taken.
            do to = randomPoint();
            while (std::abs(to.x - from.x) < 0.1f && std::abs(to.z - from.z) < 0.1f);
            ++targets;
            a.customer->SetTarget(to, nullptr);
        }
    }
};

// The object is created inactive and activated last, so its components are configured first. A
// solid box gets a collider and marks its surface as an obstacle; the floor passes solid = false
// and is walkable with no collider.
GameObject* box(Engine& e, const char* name, glm::vec3 at, glm::vec3 size, bool solid, bool nav) {
    GameObject* o = e.createObject(name, nullptr, false);
    o->setPosition(at);
    if (solid) o->addComponent<BoxCollider>()->size = size;
    if (nav) {
        auto* s = o->addComponent<NavSurface>();
        s->size = size;
        s->obstacle = solid;
    }
    o->setActive(true);
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s AGENTS [SECONDS]\n", argv[0]);
        return 2;
    }
    const int n = std::atoi(argv[1]);
    const double seconds = argc > 2 ? std::atof(argv[2]) : 120.0;

    Engine engine;
    registerComponents(engine.registry());
    auto* gm = engine.createObject("GameManager")->addComponent<GameManager>();
    auto* pools = engine.createObject("Pools")->addComponent<ObjectPoolingManager>();
    pools->AIParent = engine.createObject("Exit");
    pools->AIParent->setPosition({0.0f, 0.0f, -40.0f});  // off the floor: nobody is sent home
    gm->ObjectPoolingManager = pools;
    auto* director = engine.createObject("Director")->addComponent<CrowdDirector>();
    GameObject* layers = engine.createObject("Layers", nullptr, false);
    layers->addComponent<CollisionLayers>()->ignore = {kAgentLayer, kAgentLayer};
    layers->setActive(true);

    // Centre -0.5 and height 1 put the floor's top at y = 0, and the walls' inner faces stand on
    // its edges: -15.5 + 0.5 = -15 for WallS.
    box(engine, "Floor", {0, -0.5f, 0}, {24, 1, 30}, false, true);
    box(engine, "WallS", {0, 1, -15.5f}, {26, 2, 1}, true, true);
    box(engine, "WallN", {0, 1, 15.5f}, {26, 2, 1}, true, true);
    box(engine, "WallW", {-12.5f, 1, 0}, {1, 2, 30}, true, true);
    box(engine, "WallE", {12.5f, 1, 0}, {1, 2, 30}, true, true);
    for (float x : {-8.0f, 0.0f, 8.0f})
        for (float z : {-11.25f, -3.75f, 3.75f, 11.25f}) box(engine, "Obstacle", {x, 0.5f, z}, {2, 1, 1}, true, true);

    long enters = 0, leaves = 0;
    std::vector<GameObject*> triggers;
    for (float x : kTriggerX)
        for (int i = 0; i < 10; ++i) {
            GameObject* o = engine.createObject("Trigger", nullptr, false);
            o->setPosition({x, 1.0f, -13.5f + 3.0f * static_cast<float>(i)});
            auto* c = o->addComponent<BoxCollider>();
            c->size = {2, 2, 2};
            c->isTrigger = true;
            auto* counter = o->addComponent<TriggerCounter>();
            counter->enters = &enters;
            counter->leaves = &leaves;
            o->setActive(true);
            triggers.push_back(o);
        }

    for (int i = 0; i < n; ++i) {
        GameObject* o = engine.createObject("Customer", nullptr, false);
        o->setPosition(director->randomPoint());
        auto* body = o->addComponent<Rigidbody>();
        auto* circle = o->addComponent<CircleCollider>();
        circle->radius = kRadius;
        circle->layer = kAgentLayer;
        auto* anim = o->addComponent<Animator>();
        auto* c = o->addComponent<Customer>();
        c->Body = body;
        c->AnimController = anim;
        c->SetMoveSpeed(3);
        GameObject* parent = engine.createObject("ItemParent", o);
        c->ItemParent = parent;
        c->ItemRefPos = engine.createObject("ItemRefPos", parent);
        o->setActive(true);
        director->agents.push_back({c});
    }

    // Scene load is not timed: the first frame (starts, the mesh build, the first step) runs first.
    engine.step();
    const std::uint64_t firstStep = engine.clock().fixedSteps;
    // 50 fixed steps make a second. The step already run in the first frame counts towards the
    // span, hence the -1: 120 s is 6000 steps, of which 5999 are timed.
    const std::uint64_t lastStep = firstStep + static_cast<std::uint64_t>(std::llround(seconds * 50.0)) - 1;
    const auto t0 = std::chrono::steady_clock::now();
    while (engine.clock().fixedSteps < lastStep) engine.step();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Counted from the clock and not from loop turns, so the averages rest on the fixed steps
    // really made.
    const double steps = static_cast<double>(engine.clock().fixedSteps - firstStep);

    // Who is inside a trigger at the end, by geometry: sure (well inside) and maybe (touching).
    long sure = 0, maybe = 0;
    for (const Agent& a : director->agents) {
        const glm::vec3 p = a.customer->gameObject()->position();
        for (GameObject* t : triggers) {
            const glm::vec3 c = t->position();
            // Distance from the agent's centre to the volume's square, whose half size is 1; it is
            // 0 inside. A centre 1.1 away in x and 0.5 in z gives dx = 0.1, dz = 0, d = 0.1, and
            // counts as both sure and maybe. At 1.29 in x, d = 0.29 counts only as maybe.
            const float dx = std::max(std::abs(p.x - c.x) - 1.0f, 0.0f), dz = std::max(std::abs(p.z - c.z) - 1.0f, 0.0f);
            const float d = std::sqrt(dx * dx + dz * dz);
            if (d < kRadius - 0.02f) ++sure;
            if (d < kRadius + 0.02f) ++maybe;
        }
    }
    const double now = engine.clock().time;
    // The director sees a leg only when its customer is idle again, so one that never ends has to
    // be caught here.
    for (const Agent& a : director->agents)
        if (now - a.legStart > kMaxLeg) director->failures.push_back("a leg still walking after 30 s");
    if (engine.navigation().emptyPaths() > 0) director->failures.push_back("an empty path");
    // Enters minus leaves is how many the triggers believe are inside. The range allows for agents
    // right at an edge, where contact and geometry may disagree by 0.02; a lost leave can push the
    // difference above maybe.
    if (enters - leaves < sure || enters - leaves > maybe)
        director->failures.push_back("enters - leaves = " + std::to_string(enters - leaves) + ", inside " +
                                     std::to_string(sure) + ".." + std::to_string(maybe));

    // With 5999 steps in 2 s of wall time, x_real_time is 119.98 / 2 = 59.99 and us_per_step about
    // 333.
    std::printf(
        "RESULT engine=stackshop agents=%d steps=%.0f wall_s=%.4f x_real_time=%.2f us_per_step=%.2f queries=%llu "
        "enters=%ld leaves=%ld inside=%ld failures=%zu\n",
        n, steps, wall, steps * 0.02 / wall, wall * 1e6 / steps,
        static_cast<unsigned long long>(engine.navigation().pathQueries()), enters, leaves, enters - leaves,
        director->failures.size());
    // Long legs can add many entries, so only the first four are printed; the RESULT line carries
    // the full count.
    for (std::size_t i = 0; i < director->failures.size() && i < 4; ++i)
        std::printf("FAILED %s\n", director->failures[i].c_str());
    return director->failures.empty() ? 0 : 1;
}
