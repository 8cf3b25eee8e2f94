// Physics on scene objects: trigger events reach both objects' components, switching off inside
// a trigger is a leave, and bodies slide along solid boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/PhysicsSystem.h"
#include "platform/Rigidbody.h"

using namespace sp;

namespace {

class Contacts : public Component {
public:
    std::vector<std::string> log;
    void onTriggerEnter(GameObject* o) override { log.push_back("enter " + o->name()); }
    void onTriggerExit(GameObject* o) override { log.push_back("leave " + o->name()); }
    void onCollisionEnter(GameObject* o) override { log.push_back("hit " + o->name()); }
};

struct World {
    Engine engine;
    GameObject* makeBody(const std::string& name, glm::vec3 at) {
        GameObject* o = engine.createObject(name, nullptr, false);
        o->setPosition(at);
        o->addComponent<Rigidbody>();
        o->addComponent<CircleCollider>()->radius = 0.4f;
        o->setActive(true);
        return o;
    }
    GameObject* makeBox(const std::string& name, glm::vec3 at, glm::vec3 size, bool trigger) {
        GameObject* o = engine.createObject(name, nullptr, false);
        o->setPosition(at);
        auto* b = o->addComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        o->setActive(true);
        return o;
    }
    // Walks `body` toward `to` at `speed` units per second for `seconds`.
    void walk(GameObject* body, glm::vec3 dir, float speed, double seconds) {
        auto* rb = body->getComponent<Rigidbody>();
        for (double t = 0; t < seconds; t += 0.02) {
            rb->movePosition(rb->position() + dir * speed * 0.02f);
            engine.step(0.02);
        }
    }
};

TEST(PhysicsSystemTest, TriggerReportsOneEnterAndOneLeavePerVisitAlsoWhenSwitchedOffInside) {
    World w;
    GameObject* pad = w.makeBox("Pad", {0, 0, 0}, {2, 1, 2}, true);
    auto* padLog = pad->addComponent<Contacts>();
    GameObject* walker = w.makeBody("Walker", {-3, 0, 0});
    auto* walkerLog = walker->addComponent<Contacts>();
    w.engine.step(0.02);

    w.walk(walker, {1, 0, 0}, 3, 2.0);   // through the pad and out the other side
    w.walk(walker, {-1, 0, 0}, 3, 2.0);  // and back
    EXPECT_EQ(padLog->log, (std::vector<std::string>{"enter Walker", "leave Walker", "enter Walker", "leave Walker"}));
    EXPECT_EQ(walkerLog->log, (std::vector<std::string>{"enter Pad", "leave Pad", "enter Pad", "leave Pad"}));

    padLog->log.clear();
    walkerLog->log.clear();
    walker->setPosition({0, 0, 0});
    w.engine.step(0.02);
    EXPECT_EQ(padLog->log, (std::vector<std::string>{"enter Walker"}));
    walker->setActive(false);  // switched off inside: it has left, at once, on both sides
    EXPECT_EQ(padLog->log, (std::vector<std::string>{"enter Walker", "leave Walker"}));
    EXPECT_EQ(walkerLog->log, (std::vector<std::string>{"enter Pad", "leave Pad"}));
    walker->setActive(true);  // switched on inside: enters at the next step
    EXPECT_EQ(padLog->log.size(), 2u);
    w.engine.step(0.02);
    EXPECT_EQ(padLog->log.back(), "enter Walker");
    w.engine.destroy(walker);
    w.engine.step(0.02);
    EXPECT_EQ(padLog->log.back(), "leave Walker");
    EXPECT_EQ(padLog->log.size(), 4u);
}

TEST(PhysicsSystemTest, ColliderChangedAfterEnableTakesEffectOnRefresh) {
    World w;
    GameObject* pad = w.makeBox("Pad", {0, 0, 0}, {2, 1, 2}, false);
    auto* log = pad->addComponent<Contacts>();
    pad->getComponent<BoxCollider>()->isTrigger = true;
    pad->getComponent<BoxCollider>()->refresh();
    w.makeBody("Walker", {0, 0, 0});
    w.engine.step(0.02);
    EXPECT_EQ(log->log, (std::vector<std::string>{"enter Walker"}));
}

TEST(PhysicsSystemTest, MovePositionArrivesWithinTheStepAndPushesDieOut) {
    World w;
    GameObject* walker = w.makeBody("Walker", {0, 0, 0});
    w.engine.step(0.02);
    w.walk(walker, {1, 0, 0}, 5, 1.0);  // 50 steps of 0.1
    EXPECT_NEAR(walker->position().x, 5.0f, 1e-3f);

    // A body bumped by a walker it doesn't follow slows to a stop instead of sliding forever.
    GameObject* bumped = w.makeBody("Bumped", {6, 0, 0});
    w.engine.step(0.02);
    w.walk(walker, {1, 0, 0}, 5, 0.4);
    const float after = bumped->position().x;
    w.engine.runFor(3.0);
    EXPECT_LT(bumped->position().x - after, 1.0f);
    const float later = bumped->position().x;
    w.engine.runFor(1.0);
    EXPECT_NEAR(bumped->position().x, later, 1e-3f);
}

// An object and its character body agree after every step, however it was moved: by its moves,
// by game code, or by a move handed over before it was switched off and on again in one frame
// (the move still applies).
TEST(PhysicsSystemTest, ACharactersObjectIsWhereItsBodyIsAfterEachStep) {
    World w;
    GameObject* walker = w.makeBody("Walker", {0, 0, 0});
    auto* rb = walker->getComponent<Rigidbody>();
    const PhysicsWorld& world = w.engine.physics().world();
    auto agree = [&](const char* after) {
        const glm::vec2 body = world.position(rb->bodyId());
        EXPECT_EQ(glm::vec2(walker->position().x, walker->position().z), body) << after;
    };
    w.engine.step(0.02);
    w.walk(walker, {1, 0, 0}, 5, 0.2);
    agree("walking");
    walker->setPosition({-4, 0, 1});
    w.engine.step(0.02);
    w.engine.step(0.02);
    agree("put elsewhere, standing");
    rb->movePosition({-3, 0, 1});
    rb->setEnabled(false);
    rb->setEnabled(true);
    w.engine.step(0.02);
    agree("a move handed over, then off and on");
    w.engine.step(0.02);
    agree("standing again");
}

TEST(PhysicsSystemTest, BodyPushedIntoASolidBoxStaysOutsideAndSlidesAlongIt) {
    World w;
    w.makeBox("Wall", {0, 0, 2}, {10, 1, 1}, false);  // spans z 1.5..2.5
    GameObject* walker = w.makeBody("Walker", {0, 0, 0});
    w.engine.step(0.02);
    w.walk(walker, glm::normalize(glm::vec3(1, 0, 1)), 4, 1.5);
    const glm::vec3 p = walker->position();
    EXPECT_LE(p.z, 1.5f - 0.4f + 0.02f) << "stays outside the wall";
    EXPECT_GT(p.x, 3.0f) << "slid along the wall instead of sticking";
    EXPECT_FLOAT_EQ(p.y, 0.0f);
}

TEST(PhysicsSystemTest, FrozenBodyIsNotPushedAndCollisionsReachBothObjects) {
    World w;
    GameObject* still = w.makeBody("Still", {1, 0, 0});
    still->getComponent<Rigidbody>()->setConstraints(FreezeAll);
    auto* stillLog = still->addComponent<Contacts>();
    GameObject* pusher = w.makeBody("Pusher", {-1, 0, 0});
    w.engine.step(0.02);
    w.walk(pusher, {1, 0, 0}, 3, 1.0);
    EXPECT_NEAR(still->position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(still->position().z, 0.0f, 1e-3f);
    EXPECT_EQ(stillLog->log, (std::vector<std::string>{"hit Pusher"}));
    // Teleporting a body by its transform moves the body with it.
    still->setPosition({5, 0, 5});
    w.engine.step(0.02);
    EXPECT_NEAR(still->position().x, 5.0f, 1e-3f);
}

}  // namespace

namespace {

// The level's CollisionLayers decide what meets what: walkers on a layer that ignores itself
// pass through each other, yet still stop at walls and trigger pads; once the level is gone,
// every layer meets every layer again.
TEST(PhysicsSystemTest, TheLevelsLayersDecideWhatMeetsWhat) {
    World w;
    GameObject* level = w.engine.createObject("Layers", nullptr, false);
    level->addComponent<CollisionLayers>()->ignore = {1, 1};
    level->setActive(true);
    w.makeBox("Wall", {4, 0, 0}, {1, 1, 10}, false);
    GameObject* pad = w.makeBox("Pad", {2.5f, 0, 0}, {1, 1, 10}, true);
    auto* padLog = pad->addComponent<Contacts>();
    GameObject* a = w.makeBody("A", {-2, 0, 0});
    GameObject* b = w.makeBody("B", {0, 0, 0});
    for (GameObject* o : {a, b}) o->getComponent<CircleCollider>()->layer = 1;
    for (GameObject* o : {a, b}) o->getComponent<CircleCollider>()->refresh();
    w.engine.step(0.02);

    w.walk(a, {1, 0, 0}, 3, 2.0);
    EXPECT_NEAR(a->position().x, 4 - 0.5f - 0.4f, 1e-3f) << "through B, stopped by the wall";
    EXPECT_EQ(padLog->log, (std::vector<std::string>{"enter A"}));

    w.engine.destroy(level);
    w.engine.step(0.02);
    b->setPosition({0, 0, 0});
    a->setPosition({-2, 0, 0});
    w.engine.step(0.02);
    w.walk(a, {1, 0, 0}, 3, 1.0);
    EXPECT_NEAR(a->position().x, -0.8f, 1e-3f) << "stopped by B";
}

}  // namespace

namespace {

// A static collider is not read each step, yet it follows its object, moved directly or through
// a parent: the move is a teleport at the next step, so a body standing there enters or leaves.
TEST(PhysicsSystemTest, StaticCollidersFollowTheirObjectsAndTheirParents) {
    struct Case {
        const char* name;
        bool byParent;
    };
    for (const Case& c : {Case{"moved itself", false}, Case{"moved by its parent", true}}) {
        SCOPED_TRACE(c.name);
        World w;
        GameObject* holder = w.engine.createObject("Holder");
        GameObject* pad = w.makeBox("Pad", {5, 0, 0}, {2, 1, 2}, true);
        pad->setParent(holder);
        auto* log = pad->addComponent<Contacts>();
        w.makeBody("Walker", {0, 0, 0});
        w.engine.step(0.02);
        ASSERT_TRUE(log->log.empty());

        (c.byParent ? holder : pad)->setPosition(c.byParent ? glm::vec3(-5, 0, 0) : glm::vec3(0, 0, 0));
        w.engine.step(0.02);
        EXPECT_EQ(log->log, (std::vector<std::string>{"enter Walker"}));
        (c.byParent ? holder : pad)->setPosition(c.byParent ? glm::vec3(0, 0, 0) : glm::vec3(5, 0, 0));
        w.engine.step(0.02);
        EXPECT_EQ(log->log, (std::vector<std::string>{"enter Walker", "leave Walker"}));
    }
}

// A static collider switched off is not followed, yet when switched on it is where its object
// is: moved onto a body while off, it enters it at the next step; moved away, it enters nothing.
TEST(PhysicsSystemTest, AStaticColliderSwitchedOnIsWhereItsObjectIsNow) {
    struct Case {
        const char* name;
        std::vector<glm::vec3> movesWhileOff;  // a step after each
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"moved onto the walker", {{2, 0, 0}, {0, 0, 0}}, {"enter Walker"}},
        {"moved over it and away", {{0, 0, 0}, {-5, 0, 0}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        GameObject* pad = w.makeBox("Pad", {5, 0, 0}, {2, 1, 2}, true);
        auto* log = pad->addComponent<Contacts>();
        w.makeBody("Walker", {0, 0, 0});
        w.engine.step(0.02);
        pad->getComponent<BoxCollider>()->setEnabled(false);
        for (const glm::vec3& at : c.movesWhileOff) {
            pad->setPosition(at);
            w.engine.step(0.02);
        }
        ASSERT_TRUE(log->log.empty());
        pad->getComponent<BoxCollider>()->setEnabled(true);
        w.engine.step(0.02);
        EXPECT_EQ(log->log, c.expected);
    }
}

}  // namespace

// A static collider follows its object's turns as well as its moves, also when it is moved
// again without turning (its angle is then not worked out anew).
TEST(PhysicsSystemTest, AStaticColliderFollowsItsObjectsTurnsAndMoves) {
    World w;
    GameObject* bar = w.makeBox("Bar", {0, 0, 0}, {4, 1, 0.2f}, true);  // along x, thin in z
    auto* barLog = bar->addComponent<Contacts>();
    w.makeBody("Stander", {0, 0, 1.5f});
    w.engine.step(0.02);
    ASSERT_TRUE(barLog->log.empty());

    const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    struct Case {
        const char* name;
        glm::vec3 at;
        glm::quat turn;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"turned across the stander", {0, 0, 0}, quarter, {"enter Stander"}},
        {"moved off it, still turned", {3, 0, 0}, quarter, {"leave Stander"}},
        {"moved back, still turned", {0, 0, 0}, quarter, {"enter Stander"}},
        {"turned back along x", {0, 0, 0}, glm::quat(1, 0, 0, 0), {"leave Stander"}},
        {"moved along x, not turned", {1, 0, 0}, glm::quat(1, 0, 0, 0), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        barLog->log.clear();
        bar->setPosition(c.at);
        bar->setRotation(c.turn);
        w.engine.step(0.02);
        EXPECT_EQ(barLog->log, c.expected);
    }
}
