#include "platform/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace sp {
namespace {

constexpr float kDt = 0.02f;
constexpr float kRadius = 0.3f;

// Users: the sensor or wall is 1, characters are 2 and 3.
constexpr uint64_t kSensorUser = 1;
constexpr uint64_t kHeroUser = 2;
constexpr uint64_t kOtherUser = 3;

// Events as short strings, so a failing comparison shows the whole sequence.
std::vector<std::string> describe(const std::vector<ContactEvent>& events) {
    std::vector<std::string> out;
    for (const ContactEvent& e : events) {
        switch (e.kind) {
            case ContactEvent::Kind::TriggerEnter:
                out.push_back("enter " + std::to_string(e.userA) + " " + std::to_string(e.userB));
                break;
            case ContactEvent::Kind::TriggerLeave:
                out.push_back("leave " + std::to_string(e.userA) + " " + std::to_string(e.userB));
                break;
            case ContactEvent::Kind::Collision:
                // Which solid shape comes first is not part of the contract.
                out.push_back("collision " + std::to_string(std::min(e.userA, e.userB)) + " " +
                              std::to_string(std::max(e.userA, e.userB)));
                break;
        }
    }
    return out;
}

using Events = std::vector<std::string>;

// Walking bodies come in two kinds that keep the same contracts: a circle on a dynamic body, or
// a character moved by the character mover.
constexpr BodyKind kWalkers[] = {BodyKind::Dynamic, BodyKind::Character};
const char* nameOf(BodyKind k) { return k == BodyKind::Character ? "character" : "dynamic"; }

// A walker: a circle on a body of `kind`, with its shape id in `shape`.
BodyId addCharacter(PhysicsWorld& w, glm::vec2 at, uint64_t user = kHeroUser, ShapeId* shape = nullptr,
                    BodyKind kind = BodyKind::Dynamic, int layer = 0) {
    BodyId b = w.createBody(kind, at, 0);
    ShapeDesc d;
    d.type = ShapeDesc::Type::Circle;
    d.radius = kRadius;
    d.user = user;
    d.layer = layer;
    ShapeId s = w.addShape(b, d);
    if (shape) *shape = s;
    return b;
}

// A static box, solid or a sensor, with its shape id in `shape`.
BodyId addBox(PhysicsWorld& w, glm::vec2 at, glm::vec2 half, bool sensor, ShapeId* shape = nullptr, int layer = 0) {
    BodyId b = w.createBody(BodyKind::Static, at, 0);
    ShapeDesc d;
    d.halfExtents = half;
    d.sensor = sensor;
    d.layer = layer;
    d.user = kSensorUser;
    ShapeId s = w.addShape(b, d);
    if (shape) *shape = s;
    return b;
}

class PhysicsWorldTest : public ::testing::Test {
protected:
    BodyId character(glm::vec2 at, uint64_t user = kHeroUser) { return addCharacter(world, at, user, nullptr, kind); }
    BodyId box(glm::vec2 at, glm::vec2 half, bool sensor, ShapeId* shape = nullptr) {
        return addBox(world, at, half, sensor, shape);
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step(kDt);
    }

    // Drive a body towards `to` at `speed` the way a character controller would.
    void walk(BodyId b, glm::vec2 to, float speed = 3.0f) {
        for (int i = 0; i < 1000; ++i) {
            glm::vec2 p = world.position(b);
            glm::vec2 d = to - p;
            float len = std::sqrt(d.x * d.x + d.y * d.y);
            if (len < 1e-4f) return;
            float stepLen = std::min(len, speed * kDt);
            world.moveTo(b, p + d * (stepLen / len));
            world.step(kDt);
        }
        FAIL() << "never reached the target";
    }

    // Runs `test` once per walker kind on a fresh world.
    template <class F>
    void forEachKind(F test) {
        for (BodyKind k : kWalkers) {
            SCOPED_TRACE(nameOf(k));
            world = PhysicsWorld();
            kind = k;
            test();
        }
    }

    Events drain() {
        Events e = describe(world.events());
        world.clearEvents();
        return e;
    }

    PhysicsWorld world;
    BodyKind kind = BodyKind::Dynamic;
};

TEST_F(PhysicsWorldTest, TriggerReportsOneEnterAndOneLeavePerPass) {
    forEachKind([&] {
        box({0, 0}, {1, 1}, true);
        BodyId hero = character({-3, 0});

        walk(hero, {3, 0});
        walk(hero, {-3, 0});

        // The sensor never pushed: the hero got back exactly where it started.
        EXPECT_NEAR(world.position(hero).x, -3.0f, 1e-4f);
        EXPECT_NEAR(world.position(hero).y, 0.0f, 1e-4f);
        EXPECT_EQ(drain(), (Events{"enter 1 2", "leave 1 2", "enter 1 2", "leave 1 2"}));
    });
}

// Each way of ending an overlap that must report the leave during the call itself.
TEST_F(PhysicsWorldTest, SwitchingOffOrRemovingInsideASensorLeavesAtOnce) {
    struct Case {
        const char* name;
        std::function<void(PhysicsWorld&, BodyId hero, ShapeId heroShape, BodyId sensor, ShapeId sensorShape)> act;
    };
    const Case cases[] = {
        {"disable the body", [](PhysicsWorld& w, BodyId h, ShapeId, BodyId, ShapeId) { w.setEnabled(h, false); }},
        {"destroy the body", [](PhysicsWorld& w, BodyId h, ShapeId, BodyId, ShapeId) { w.destroyBody(h); }},
        {"remove the body's shape", [](PhysicsWorld& w, BodyId, ShapeId hs, BodyId, ShapeId) { w.removeShape(hs); }},
        {"disable the sensor", [](PhysicsWorld& w, BodyId, ShapeId, BodyId s, ShapeId) { w.setEnabled(s, false); }},
        {"destroy the sensor", [](PhysicsWorld& w, BodyId, ShapeId, BodyId s, ShapeId) { w.destroyBody(s); }},
        {"remove the sensor's shape", [](PhysicsWorld& w, BodyId, ShapeId, BodyId, ShapeId ss) { w.removeShape(ss); }},
    };
    for (BodyKind kind : kWalkers)
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nameOf(kind)) + ": " + c.name);
        PhysicsWorld w;
        ShapeId sensorShape = 0, heroShape = 0;
        BodyId sensor = addBox(w, {0, 0}, {0.5f, 0.5f}, true, &sensorShape);
        BodyId hero = addCharacter(w, {0.2f, 0}, kHeroUser, &heroShape, kind);
        w.step(kDt);
        ASSERT_EQ(describe(w.events()), (Events{"enter 1 2"}));
        w.clearEvents();

        c.act(w, hero, heroShape, sensor, sensorShape);
        EXPECT_EQ(describe(w.events()), (Events{"leave 1 2"}));
        w.clearEvents();
        for (int i = 0; i < 5; ++i) w.step(kDt);
        EXPECT_TRUE(w.events().empty());
    }
}

// Changes that start or end an overlap without touching the contact report it at the next step,
// whether or not the character had fallen asleep standing still.
TEST_F(PhysicsWorldTest, EnablingAndTeleportingReportAtTheNextStep) {
    struct Case {
        const char* name;
        glm::vec2 start;
        bool sensorEnabled;
        bool asleep;
        std::function<void(PhysicsWorld&, BodyId hero, BodyId sensor)> act;
        Events expected;
    };
    auto reenable = [](PhysicsWorld& w, BodyId h, BodyId) {
        w.setEnabled(h, false);
        w.clearEvents();
        w.setEnabled(h, true);
    };
    auto teleportOut = [](PhysicsWorld& w, BodyId h, BodyId) { w.setTransform(h, {5, 0}, 0); };
    auto teleportIn = [](PhysicsWorld& w, BodyId h, BodyId) { w.setTransform(h, {0, 0}, 0); };
    auto enableSensor = [](PhysicsWorld& w, BodyId, BodyId s) { w.setEnabled(s, true); };
    const Case cases[] = {
        {"re-enabled inside", {0, 0}, true, false, reenable, {"enter 1 2"}},
        {"re-enabled inside after sleeping", {0, 0}, true, true, reenable, {"enter 1 2"}},
        {"teleported out", {0, 0}, true, false, teleportOut, {"leave 1 2"}},
        {"teleported out while asleep", {0, 0}, true, true, teleportOut, {"leave 1 2"}},
        {"teleported in while asleep", {5, 0}, true, true, teleportIn, {"enter 1 2"}},
        {"sensor enabled around a sleeper", {0, 0}, false, true, enableSensor, {"enter 1 2"}},
    };
    for (BodyKind kind : kWalkers)
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nameOf(kind)) + ": " + c.name);
        PhysicsWorld w;
        BodyId sensor = addBox(w, {0, 0}, {0.5f, 0.5f}, true);
        w.setEnabled(sensor, c.sensorEnabled);
        BodyId hero = addCharacter(w, c.start, kHeroUser, nullptr, kind);
        // Standing still for over a second puts a body to sleep.
        for (int i = 0; i < (c.asleep ? 80 : 1); ++i) w.step(kDt);
        w.clearEvents();

        c.act(w, hero, sensor);
        EXPECT_TRUE(w.events().empty()) << "reported before the step";
        w.step(kDt);
        EXPECT_EQ(describe(w.events()), c.expected);
        w.clearEvents();
        for (int i = 0; i < 5; ++i) w.step(kDt);
        EXPECT_TRUE(w.events().empty());
    }
}

// Bills flying over a standing crowd: a static sensor slid a little each step across a character
// that stands still enters it and leaves it at the steps it starts and stops overlapping; one
// standing beside its path sees nothing.
TEST_F(PhysicsWorldTest, AStaticSensorMovedPastStandingCharactersEntersAndLeavesThem) {
    PhysicsWorld w;
    w.setLayersCollide(1, 1, false);  // the crowd's layer, as in the store
    BodyId bill = w.createBody(BodyKind::Static, {-2, 0}, 0);
    ShapeDesc d;
    d.halfExtents = {0.25f, 0.25f};
    d.sensor = true;
    d.user = kSensorUser;
    w.addShape(bill, d);
    addCharacter(w, {0, 0}, kHeroUser, nullptr, BodyKind::Character, 1);
    addCharacter(w, {0, 1}, kOtherUser, nullptr, BodyKind::Character, 1);
    w.step(kDt);
    ASSERT_TRUE(w.events().empty());

    // The bill spans x +- 0.25 and the hero's circle x +- 0.3: they overlap while |x| < 0.55.
    Events log;
    for (int i = 1; i <= 40; ++i) {
        w.setTransform(bill, {-2.0f + 0.1f * static_cast<float>(i), 0}, 0);
        w.step(kDt);
        for (const std::string& e : describe(w.events())) log.push_back(std::to_string(i) + ": " + e);
        w.clearEvents();
    }
    EXPECT_EQ(log, (Events{"15: enter 1 2", "26: leave 1 2"}));
}

// A walker that cached the static shapes around it meets a wall where the wall is now, after it
// was moved away in one jump or a little at each step (a static body that moves is searched
// apart from the ones that stand still), and again once it stands still there.
TEST_F(PhysicsWorldTest, AWallMovedAwayStopsAWalkerWhereItIsNow) {
    struct Case {
        const char* name;
        int slices;  // the wall goes from x = 2 to x = 4 in this many steps
    };
    for (const Case& c : {Case{"in one jump", 1}, Case{"a little at each step", 20}}) {
        SCOPED_TRACE(c.name);
        world = PhysicsWorld();
        kind = BodyKind::Character;
        const BodyId wall = box({2, 0}, {0.5f, 2}, false);
        const BodyId hero = character({0, 0});
        walk(hero, {1.0f, 0});  // beside the wall: it is among the shapes the walker keeps at hand
        for (int i = 1; i <= c.slices; ++i) {
            world.setTransform(wall, {2.0f + 2.0f * static_cast<float>(i) / static_cast<float>(c.slices), 0}, 0);
            world.step(kDt);
        }
        for (int i = 0; i < 100; ++i) {
            world.moveTo(hero, world.position(hero) + glm::vec2(0.1f, 0));
            world.step(kDt);
        }
        // The wall's left face is at x = 3.5: the hero (radius 0.3) stops there.
        EXPECT_NEAR(world.position(hero).x, 3.2f, 1e-3f);
    }
}

// The store's still shapes are kept at hand per place, for whoever passes: a wall that comes,
// goes or is switched off where a walker has been is met (or not) as it is now.
TEST_F(PhysicsWorldTest, AWalkerMeetsTheStillShapesWhereItWasAsTheyAreNow) {
    struct Case {
        const char* name;
        bool wallFirst;  // a wall from x = 2.1 to 3.1 before the first walk
        std::function<void(PhysicsWorld&, BodyId wall)> change;  // after the first walk
        float stopsAt;
    };
    const Case cases[] = {
        {"a wall made", false, [](PhysicsWorld& w, BodyId) { addBox(w, {2.6f, 0}, {0.5f, 2}, false); }, 1.8f},
        {"the wall destroyed", true, [](PhysicsWorld& w, BodyId wall) { w.destroyBody(wall); }, 4.0f},
        {"the wall switched off", true, [](PhysicsWorld& w, BodyId wall) { w.setEnabled(wall, false); }, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world = PhysicsWorld();
        kind = BodyKind::Character;
        const BodyId wall = c.wallFirst ? box({2.6f, 0}, {0.5f, 2}, false) : 0;
        const BodyId hero = character({0, 0});
        walk(hero, {1.6f, 0});  // near where the wall is or will be
        walk(hero, {0, 0});
        c.change(world, wall);
        world.step(kDt);
        for (int i = 0; i < 40; ++i) {
            world.moveTo(hero, {std::min(world.position(hero).x + 0.1f, 4.0f), 0});
            world.step(kDt);
        }
        EXPECT_NEAR(world.position(hero).x, c.stopsAt, 1e-3f);
    }
}

// A shape added to a character reaches as far as it is large: moved a little, its wider circle
// enters a sensor the first one was far from.
TEST_F(PhysicsWorldTest, ACharactersShapeAddedLaterReachesAsFarAsItIsLarge) {
    kind = BodyKind::Character;
    box({1.5f, 0}, {0.5f, 0.5f}, true);  // from x = 1
    const BodyId hero = character({0, 0});
    world.step(kDt);
    ShapeDesc wide;
    wide.type = ShapeDesc::Type::Circle;
    wide.radius = 0.8f;
    wide.user = 5;
    ASSERT_NE(world.addShape(hero, wide), 0u);
    world.step(kDt);
    ASSERT_EQ(drain(), Events{});
    world.moveTo(hero, {0.3f, 0});
    world.step(kDt);
    EXPECT_EQ(drain(), (Events{"enter 1 5"}));
}

// A bill being picked up is switched off and shaken about: moved while off, it touches nobody,
// and wherever it is when something next asks or switches it on is where it was put last.
TEST_F(PhysicsWorldTest, AStaticBodyMovedWhileSwitchedOffIsWhereItWasPutLast) {
    struct Case {
        const char* name;
        std::vector<glm::vec2> movesWhileOff;
        std::function<void(PhysicsWorld&, BodyId bill)> then;
        Events expected;
    };
    auto switchOn = [](PhysicsWorld& w, BodyId bill) { w.setEnabled(bill, true); };
    const Case cases[] = {
        {"put on the character, switched on", {{5, 5}, {0, 0}}, switchOn, {"enter 1 2"}},
        {"passed over the character, switched on away", {{0, 0}, {5, 0}}, switchOn, {}},
        {"put on the character, a shape added, switched on", {{0, 0}},
         [](PhysicsWorld& w, BodyId bill) {
             ShapeDesc d;
             d.halfExtents = {0.1f, 0.1f};
             d.offset = {0, 0.2f};
             d.sensor = true;
             d.user = 7;
             w.addShape(bill, d);
             w.setEnabled(bill, true);
         },
         {"enter 1 2", "enter 7 2"}},
        {"put on the character, destroyed", {{0, 0}}, [](PhysicsWorld& w, BodyId bill) { w.destroyBody(bill); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        BodyId bill = addBox(w, {3, 0}, {0.25f, 0.25f}, true);
        addCharacter(w, {0, 0}, kHeroUser, nullptr, BodyKind::Character);
        w.step(kDt);
        w.setEnabled(bill, false);
        for (glm::vec2 at : c.movesWhileOff) {
            w.setTransform(bill, at, 0.5f);
            w.step(kDt);
        }
        EXPECT_EQ(w.position(bill), c.movesWhileOff.back());
        EXPECT_EQ(w.angle(bill), 0.5f);
        c.then(w, bill);
        w.step(kDt);
        Events got = describe(w.events());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.expected);
    }
}

// Customers back in the pool: what static shapes do near a switched-off character while it is
// off is seen once it is switched on again, wherever the others wait.
TEST_F(PhysicsWorldTest, ASwitchedOffCharacterSeesTheStaticChangesNearItOnceSwitchedOn) {
    struct Case {
        const char* name;
        std::function<void(PhysicsWorld&, BodyId sensor)> whileOff;
        Events expected;
    };
    const Case cases[] = {
        {"a sensor moved onto it", [](PhysicsWorld& w, BodyId s) { w.setTransform(s, {0, 0}, 0); }, {"enter 1 2"}},
        {"a sensor made on it", [](PhysicsWorld& w, BodyId) { addBox(w, {0, 0.2f}, {0.5f, 0.5f}, true); }, {"enter 1 2"}},
        {"a sensor moved far from all", [](PhysicsWorld& w, BodyId s) { w.setTransform(s, {0, -20}, 0); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        w.setLayersCollide(1, 1, false);
        BodyId sensor = addBox(w, {1.5f, 0}, {0.5f, 0.5f}, true);  // near it, not touching
        BodyId hero = addCharacter(w, {0, 0}, kHeroUser, nullptr, BodyKind::Character, 1);
        BodyId waiting = addCharacter(w, {10, 0}, kOtherUser, nullptr, BodyKind::Character, 1);
        w.step(kDt);
        w.setEnabled(waiting, false);
        w.setEnabled(hero, false);
        w.step(kDt);
        ASSERT_TRUE(w.events().empty());

        c.whileOff(w, sensor);
        w.step(kDt);
        w.setEnabled(hero, true);
        w.step(kDt);
        EXPECT_EQ(describe(w.events()), c.expected);
    }
}

// The store's layers (a crowd that meets neither itself nor the player, a player that meets
// itself): a crowd member walking gets one enter and one leave per sensor it walks through, and
// the leave of one moved away from it while it walks on.
TEST_F(PhysicsWorldTest, ACrowdMemberWalkingAmongTheStoresLayersEntersAndLeavesOnce) {
    struct Case {
        const char* name;
        glm::vec2 sensorAt;
        std::function<void(PhysicsWorld&, BodyId sensor, int step)> during;
        Events expected;
    };
    const Case cases[] = {
        {"through a sensor", {1, 0}, [](PhysicsWorld&, BodyId, int) {}, {"enter 1 3", "leave 1 3"}},
        {"a sensor it stands in moved away", {-2, 0},
         [](PhysicsWorld& w, BodyId s, int step) {
             if (step == 3) w.setTransform(s, {-2, 20}, 0);
         },
         {"enter 1 3", "leave 1 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        w.setLayersCollide(1, 1, false);
        w.setLayersCollide(1, 2, false);
        addCharacter(w, {0, 10}, kHeroUser, nullptr, BodyKind::Character, 2);
        BodyId member = addCharacter(w, {-2, 0}, kOtherUser, nullptr, BodyKind::Character, 1);
        BodyId sensor = addBox(w, c.sensorAt, {0.5f, 0.5f}, true);
        for (int i = 0; i < 40; ++i) {
            c.during(w, sensor, i);
            w.moveTo(member, w.position(member) + glm::vec2(0.1f, 0));
            w.step(kDt);
        }
        EXPECT_EQ(describe(w.events()), c.expected);
    }
}

// A sensor dropped over a crowd enters its members in the order they were made, whichever of
// them were switched off and on meanwhile: the same play gives the same events.
TEST_F(PhysicsWorldTest, ASensorDroppedOverACrowdEntersItInTheOrderItWasMade) {
    PhysicsWorld w;
    w.setLayersCollide(1, 1, false);
    BodyId sensor = addBox(w, {0, -20}, {2, 2}, true);
    std::vector<BodyId> crowd;
    for (int i = 0; i < 4; ++i)
        crowd.push_back(addCharacter(w, {0.3f * static_cast<float>(i), 0}, 10 + i, nullptr, BodyKind::Character, 1));
    w.step(kDt);
    for (int i : {2, 0, 3}) w.setEnabled(crowd[static_cast<std::size_t>(i)], false);
    w.step(kDt);
    for (int i : {3, 0, 2}) w.setEnabled(crowd[static_cast<std::size_t>(i)], true);
    w.step(kDt);
    ASSERT_TRUE(w.events().empty());

    w.setTransform(sensor, {0, 0}, 0);
    w.step(kDt);
    EXPECT_EQ(describe(w.events()), (Events{"enter 1 10", "enter 1 11", "enter 1 12", "enter 1 13"}));
}

// The order of a step's character contacts is a rule, not what a search happened to find:
// characters in the order they were made, each shape's leaves before its begins, both in
// ascending id of the other shapes (never by user or place). Contacts that end at once come the
// same way. Sensors here are made in the order of their users' ranks in `ids`; their users are
// out of that order on purpose.
TEST_F(PhysicsWorldTest, ContactsComeInTheOrderOfTheCharactersAndTheShapeIds) {
    struct World {
        PhysicsWorld w;
        std::vector<BodyId> sensors;  // in the order made
        std::vector<ShapeId> shapes;
        BodyId sensor(glm::vec2 at, uint64_t user, glm::vec2 half = {0.5f, 0.5f}) {
            const BodyId b = w.createBody(BodyKind::Static, at, 0);
            ShapeDesc d;
            d.halfExtents = half;
            d.sensor = true;
            d.user = user;
            sensors.push_back(b);
            shapes.push_back(w.addShape(b, d));
            return b;
        }
        BodyId walker(glm::vec2 at, uint64_t user) { return addCharacter(w, at, user, nullptr, BodyKind::Character); }
        // Three overlapping sensors around the origin, made right, left, centre; their users out
        // of the order they were made in.
        void threeAroundTheOrigin() {
            sensor({1.2f, 0}, 30, {1.5f, 1});
            sensor({-1.2f, 0}, 10, {1.5f, 1});
            sensor({0, 0}, 20);
        }
    };
    struct Case {
        const char* name;
        std::function<void(World&)> act;  // sets up, steps, clears, then acts
        Events expected;
    };
    const Case cases[] = {
        {"teleported into and out of three sensors",
         [](World& t) {
             t.threeAroundTheOrigin();
             const BodyId h = t.walker({0, 8}, kHeroUser);
             t.w.step(kDt);
             t.w.setTransform(h, {0, 0}, 0);
             t.w.step(kDt);
             t.w.setTransform(h, {0, 8}, 0);
             t.w.step(kDt);
         },
         {"enter 30 2", "enter 10 2", "enter 20 2", "leave 30 2", "leave 10 2", "leave 20 2"}},
        {"a slot that serves again comes with a later id",
         [](World& t) {
             t.sensor({0, 0}, 10);
             t.sensor({0, 0}, 20);
             t.w.removeShape(t.shapes[0]);
             t.w.step(kDt);
             t.w.addShape(t.sensors[0], ShapeDesc{.halfExtents = {0.5f, 0.5f}, .sensor = true, .user = 30});
             t.walker({0, 0}, kHeroUser);
             t.w.step(kDt);
         },
         {"enter 20 2", "enter 30 2"}},
        {"leaves before enters, whatever the ids",
         [](World& t) {
             t.sensor({2, 0}, 10);  // the lower id, entered
             t.sensor({0, 0}, 20);  // left
             const BodyId h = t.walker({0, 0}, kHeroUser);
             t.w.step(kDt);
             t.w.clearEvents();
             t.w.moveTo(h, {2, 0});
             t.w.step(kDt);
         },
         {"leave 20 2", "enter 10 2"}},
        {"characters in the order made, not of their moves",
         [](World& t) {
             t.sensor({0, 0}, 1, {2, 2});
             const BodyId first = t.walker({-1, 5}, kHeroUser);
             const BodyId second = t.walker({1, 5}, kOtherUser);
             t.w.step(kDt);
             t.w.moveTo(second, {1, 0});
             t.w.moveTo(first, {-1, 0});
             t.w.step(kDt);
         },
         {"enter 1 2", "enter 1 3"}},
        {"switched off inside three sensors: at once",
         [](World& t) {
             t.threeAroundTheOrigin();
             const BodyId h = t.walker({0, 0}, kHeroUser);
             t.w.step(kDt);
             t.w.clearEvents();
             t.w.setEnabled(h, false);
         },
         {"leave 30 2", "leave 10 2", "leave 20 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World t;
        c.act(t);
        EXPECT_EQ(describe(t.w.events()), c.expected);
    }
}

// A wall from x = 1 to x = 3; the hero (radius 0.3) starts left of it and is pushed right.
TEST_F(PhysicsWorldTest, PushedIntoAWallStaysOutAndSlidesAlongIt) {
    struct Case {
        const char* name;
        glm::vec2 perStep;
        int steps;
        float minZ;  // how far along the wall it must have slid
    };
    const Case cases[] = {
        {"straight in", {0.1f, 0}, 40, -0.01f},
        {"one jump into the middle", {2.0f, 0}, 1, -0.01f},
        // Every step's 0.1 along the wall survives; friction on the contact would eat into it.
        {"diagonally", {0.1f, 0.1f}, 30, 2.99f},
    };
    for (BodyKind kind : kWalkers)
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nameOf(kind)) + ": " + c.name);
        PhysicsWorld w;
        addBox(w, {2, 0}, {1, 10}, false);
        BodyId hero = addCharacter(w, {0, 0}, kHeroUser, nullptr, kind);

        for (int i = 0; i < c.steps; ++i) {
            w.moveTo(hero, w.position(hero) + c.perStep);
            w.step(kDt);
            ASSERT_LE(w.position(hero).x, 1.0f - kRadius + 0.01f) << "inside the wall at step " << i;
        }
        EXPECT_GE(w.position(hero).y, c.minZ);
    }
}

// The solver only pairs static shapes with rigid bodies while some move: shapes made before the
// first of them, and while none was left, are met all the same; so are they by a character.
TEST_F(PhysicsWorldTest, RigidBodiesMeetStaticShapesMadeBeforeThemAndWhileNoneWasLeft) {
    box({2, 0}, {0.5f, 0.5f}, true);  // a sensor across the way, before any rigid body
    // Each round puts a nearer wall up first, while no rigid body is alive, and sends a new one.
    const float wallFaces[] = {4.3f, 3.3f};
    for (float face : wallFaces) {
        SCOPED_TRACE(face);
        box({face + 0.2f, 0}, {0.2f, 2}, false);
        const BodyId walker = addCharacter(world, {0, 0}, kHeroUser, nullptr, BodyKind::Dynamic);
        for (int i = 0; i < 150; ++i) {
            world.moveTo(walker, world.position(walker) + glm::vec2(0.05f, 0));
            world.step(kDt);
        }
        EXPECT_EQ(drain(), (Events{"enter 1 2", "leave 1 2", "collision 1 2"}));
        EXPECT_NEAR(world.position(walker).x, face - kRadius, 0.03f) << "stops against the nearest wall";
        world.destroyBody(walker);
    }
    const BodyId hero = addCharacter(world, {0, 0}, kHeroUser, nullptr, BodyKind::Character);
    world.moveTo(hero, {6, 0});
    world.step(kDt);
    EXPECT_EQ(drain(), Events{"collision 1 2"}) << "past the sensor within the one step";
    EXPECT_NEAR(world.position(hero).x, 3.3f - kRadius, 0.01f);
}

// The frozen body is a box (half size 0.3) the pusher hits on its face; the off-centre hit would
// turn it if its rotation were free.
TEST_F(PhysicsWorldTest, FrozenBodyIsNotPushedAndKeepsItsSensor) {
    struct Case {
        const char* name;
        bool rotation;
        bool shapeAddedAfterFreezing;
        float hitOffset;
    };
    const Case cases[] = {
        {"position", false, false, 0},
        {"position, then a shape added", false, true, 0},
        {"position and rotation, hit off-centre", true, false, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        addBox(w, {0, 0}, {2, 2}, true);

        ShapeDesc fd;
        fd.halfExtents = {0.3f, 0.3f};
        fd.user = kHeroUser;
        BodyId frozen = w.createBody(BodyKind::Dynamic, {0, 0}, 0);
        if (!c.shapeAddedAfterFreezing) w.addShape(frozen, fd);
        w.setFrozen(frozen, true, c.rotation);
        if (c.shapeAddedAfterFreezing) w.addShape(frozen, fd);

        ShapeDesc pd;
        pd.type = ShapeDesc::Type::Circle;
        pd.radius = kRadius;
        pd.user = kOtherUser;
        BodyId pusher = w.createBody(BodyKind::Dynamic, {-1.5f, c.hitOffset}, 0);
        w.addShape(pusher, pd);

        for (int i = 0; i < 40; ++i) {
            w.moveTo(pusher, w.position(pusher) + glm::vec2(0.1f, 0));
            w.step(kDt);
            ASSERT_EQ(w.position(frozen), glm::vec2(0, 0)) << "moved at step " << i;
        }
        // The pusher met it like a wall rather than sinking in.
        EXPECT_LE(w.position(pusher).x, -0.3f - kRadius + 0.02f);
        EXPECT_EQ(w.angle(frozen), 0.0f);
        Events got = describe(w.events());
        EXPECT_EQ(std::count(got.begin(), got.end(), "enter 1 2"), 1);
        EXPECT_EQ(std::count(got.begin(), got.end(), "leave 1 2"), 0);
        EXPECT_EQ(std::count(got.begin(), got.end(), "collision 2 3"), 1);
    }
}

TEST_F(PhysicsWorldTest, MoveToArrivesInOneStepAndDoesNotDrift) {
    for (BodyKind kind : {BodyKind::Dynamic, BodyKind::Kinematic, BodyKind::Character}) {
        SCOPED_TRACE(kind == BodyKind::Kinematic ? "kinematic" : nameOf(kind));
        PhysicsWorld w;
        BodyId b = w.createBody(kind, {1, 1}, 0);
        ShapeDesc d;
        d.type = ShapeDesc::Type::Circle;
        d.radius = kRadius;
        w.addShape(b, d);

        w.moveTo(b, {-4, 4});  // superseded: the last call before the step wins
        w.moveTo(b, {1.5f, 0.3f});
        w.step(kDt);
        EXPECT_NEAR(w.position(b).x, 1.5f, 1e-4f);
        EXPECT_NEAR(w.position(b).y, 0.3f, 1e-4f);
        w.step(kDt);
        EXPECT_NEAR(w.position(b).x, 1.5f, 1e-4f);
        EXPECT_NEAR(w.position(b).y, 0.3f, 1e-4f);
    }
}

TEST_F(PhysicsWorldTest, CollisionReportsOncePerBegin) {
    box({2, 0}, {1, 1}, false);
    BodyId hero = character({0, 0});
    character({0, 3}, kOtherUser);

    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 20; ++i) {  // keeps pressing against the wall
            world.moveTo(hero, world.position(hero) + glm::vec2(0.1f, 0));
            world.step(kDt);
        }
        walk(hero, {0, 0});
    }
    walk(hero, {0, 2.5f});  // bumps into the other character

    EXPECT_EQ(drain(), (Events{"collision 1 2", "collision 1 2", "collision 2 3"}));
}

// Characters meet one another like walls: the walker stops at the other's edge and slides round
// it, the one standing is never moved, frozen or not, and the touch is one collision.
TEST_F(PhysicsWorldTest, CharactersStopAgainstOneAnotherAndPushNothing) {
    struct Case {
        const char* name;
        bool frozen;
        glm::vec2 perStep;
        float minY;  // how far along the other it got
    };
    const Case cases[] = {
        {"straight at it", false, {0.1f, 0}, -0.01f},
        {"straight at a frozen one", true, {0.1f, 0}, -0.01f},
        {"off centre, sliding round it", false, {0.1f, 0.02f}, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        BodyId hero = addCharacter(w, {-2, 0}, kHeroUser, nullptr, BodyKind::Character);
        BodyId other = addCharacter(w, {0, 0}, kOtherUser, nullptr, BodyKind::Character);
        w.setFrozen(other, c.frozen, true);
        for (int i = 0; i < 40; ++i) {
            w.moveTo(hero, w.position(hero) + c.perStep);
            w.step(kDt);
            const glm::vec2 d = w.position(hero) - w.position(other);
            ASSERT_GE(std::sqrt(d.x * d.x + d.y * d.y), 2 * kRadius - 1e-4f) << "overlapping at step " << i;
        }
        EXPECT_EQ(w.position(other), glm::vec2(0, 0));
        EXPECT_GE(w.position(hero).y, c.minY);
        EXPECT_EQ(describe(w.events()), (Events{"collision 2 3"}));
    }
}

// A character walking alone on its layer searches no character tree; one switched on in its way,
// then off again, is met and then passed through, at once.
TEST_F(PhysicsWorldTest, AWalkerAloneOnItsLayerMeetsWhoIsSwitchedOnInItsWay) {
    kind = BodyKind::Character;
    const BodyId hero = character({-3, 0}, kHeroUser);
    const BodyId other = character({0, 0}, kOtherUser);
    world.setEnabled(other, false);
    auto walkOn = [&](int n) {
        for (int i = 0; i < n; ++i) {
            world.moveTo(hero, world.position(hero) + glm::vec2(0.1f, 0));
            world.step(kDt);
        }
    };
    walkOn(5);  // alone for a while
    world.setEnabled(other, true);
    walkOn(20);
    EXPECT_NEAR(world.position(hero).x, -2 * kRadius, 1e-3f);
    EXPECT_EQ(drain(), (Events{"collision 2 3"}));
    world.setEnabled(other, false);
    walkOn(20);
    EXPECT_NEAR(world.position(hero).x, 1.4f, 1e-3f);
    EXPECT_EQ(drain(), Events{});
}

// Two characters meet in the turn of the first of them brought up to date: one that stands
// still and did not change is not, whatever changed elsewhere in the store, so a character
// that comes to it reports the meeting in its own turn, after those made before it.
TEST_F(PhysicsWorldTest, ACharacterComingToOneStandingStillMeetsItInItsOwnTurn) {
    kind = BodyKind::Character;
    box({5, 0}, {0.5f, 0.5f}, true);
    const BodyId standing = character({0, 0}, kHeroUser);
    const BodyId walker = character({3.5f, 0}, kOtherUser);
    const BodyId comer = character({10, 0}, 4);
    steps(2);
    ASSERT_EQ(drain(), Events{});
    box({50, 50}, {0.5f, 0.5f}, false);  // far from all
    world.moveTo(walker, {5, 0});
    world.setTransform(comer, {0.4f, 0}, 0);
    world.step(kDt);
    EXPECT_EQ(drain(), (Events{"enter 1 3", "collision 2 4"}));
    EXPECT_EQ(world.position(standing), glm::vec2(0, 0));
}

// Layers 1 and 2 ignore each other; everything else meets. Changing the pairing takes effect at
// the next step, with the leave of a trigger the pair no longer reaches.
TEST_F(PhysicsWorldTest, LayersThatIgnoreEachOtherNeitherCollideNorTrigger) {
    for (BodyKind kind : kWalkers) {
        SCOPED_TRACE(nameOf(kind));
        PhysicsWorld w;
        w.setLayersCollide(1, 2, false);
        EXPECT_FALSE(w.layersCollide(2, 1));
        EXPECT_TRUE(w.layersCollide(1, 1));
        addBox(w, {2, 0}, {0.5f, 5}, false, nullptr, 2);   // a wall the hero walks through
        addBox(w, {4, 0}, {0.5f, 5}, true, nullptr, 2);    // a sensor it never triggers
        addBox(w, {6, 0}, {0.5f, 5}, true, nullptr, 0);    // one it does
        BodyId hero = addCharacter(w, {0, 0}, kHeroUser, nullptr, kind, 1);
        for (int i = 0; i < 60; ++i) {
            w.moveTo(hero, w.position(hero) + glm::vec2(0.1f, 0));
            w.step(kDt);
        }
        EXPECT_NEAR(w.position(hero).x, 6.0f, 1e-3f);
        EXPECT_EQ(describe(w.events()), (Events{"enter 1 2"}));
        w.clearEvents();

        w.setLayersCollide(0, 1, false);
        EXPECT_TRUE(w.events().empty()) << "reported before the step";
        w.step(kDt);
        EXPECT_EQ(describe(w.events()), (Events{"leave 1 2"}));
        w.clearEvents();
        w.setLayersCollide(0, 1, true);
        w.step(kDt);
        EXPECT_EQ(describe(w.events()), (Events{"enter 1 2"}));
    }
}

// A crowd whose layer ignores itself walks through itself; giving the layer back its own
// collisions at run time makes its members meet again.
TEST_F(PhysicsWorldTest, CharactersOnALayerThatIgnoresItselfPassThroughEachOther) {
    PhysicsWorld w;
    w.setLayersCollide(3, 3, false);
    BodyId hero = addCharacter(w, {-2, 0}, kHeroUser, nullptr, BodyKind::Character, 3);
    addCharacter(w, {0, 0}, kOtherUser, nullptr, BodyKind::Character, 3);
    for (int i = 0; i < 40; ++i) {
        w.moveTo(hero, w.position(hero) + glm::vec2(0.1f, 0));
        w.step(kDt);
    }
    EXPECT_NEAR(w.position(hero).x, 2.0f, 1e-3f);
    EXPECT_TRUE(w.events().empty());

    w.setLayersCollide(3, 3, true);
    for (int i = 0; i < 40; ++i) {
        w.moveTo(hero, w.position(hero) - glm::vec2(0.1f, 0));
        w.step(kDt);
    }
    EXPECT_NEAR(w.position(hero).x, 2 * kRadius, 1e-3f);
    EXPECT_EQ(describe(w.events()), (Events{"collision 2 3"}));
}

// The store's crowd: its layer ignores itself and, for a while, the hero's layer. Its members
// walk on meanwhile; once the two layers meet again, the hero stops against each where it is now.
TEST_F(PhysicsWorldTest, ACrowdThatIgnoresTheHeroForAWhileIsMetWhereItWalkedTo) {
    PhysicsWorld w;
    w.setLayersCollide(1, 1, false);
    BodyId hero = addCharacter(w, {-2, 0}, kHeroUser, nullptr, BodyKind::Character, 2);
    BodyId member = addCharacter(w, {0, 0}, kOtherUser, nullptr, BodyKind::Character, 1);
    addCharacter(w, {0, 0.5f}, 4, nullptr, BodyKind::Character, 1);  // overlaps the first: they ignore each other
    auto walkHero = [&](float perStep) {
        for (int i = 0; i < 40; ++i) {
            w.moveTo(hero, w.position(hero) + glm::vec2(perStep, 0));
            w.step(kDt);
        }
    };
    walkHero(0.1f);
    EXPECT_NEAR(w.position(hero).x, -2 * kRadius, 1e-3f);
    EXPECT_EQ(describe(w.events()), (Events{"collision 2 3"}));
    w.clearEvents();

    w.setLayersCollide(1, 2, false);
    walkHero(0.1f);  // through both, on to x = 4 - 2 r
    for (int i = 0; i < 10; ++i) {
        w.moveTo(member, w.position(member) + glm::vec2(0.1f, 0));
        w.step(kDt);
    }
    EXPECT_NEAR(w.position(member).x, 1.0f, 1e-4f);
    EXPECT_TRUE(w.events().empty());

    w.setLayersCollide(1, 2, true);
    walkHero(-0.1f);
    EXPECT_NEAR(w.position(hero).x, 1 + 2 * kRadius, 1e-3f);
    EXPECT_EQ(describe(w.events()), (Events{"collision 2 3"}));
}

TEST_F(PhysicsWorldTest, StaleAndInvalidHandlesAreRefused) {
    BodyId body = character({0, 0});
    ShapeId shape = world.addShape(body, ShapeDesc{});

    ShapeDesc noRadius;
    noRadius.type = ShapeDesc::Type::Circle;
    noRadius.radius = 0;
    ShapeDesc flatBox;
    flatBox.halfExtents = {1, -1};
    ShapeDesc nanBox;
    nanBox.halfExtents = {NAN, 1};
    ShapeDesc badLayer;
    badLayer.layer = kMaxLayers;
    for (const ShapeDesc& bad : {noRadius, flatBox, nanBox, badLayer}) EXPECT_EQ(world.addShape(body, bad), 0u);
    EXPECT_EQ(world.addShape(0, ShapeDesc{}), 0u);
    // Characters are circles.
    EXPECT_EQ(world.addShape(world.createBody(BodyKind::Character, {0, 0}, 0), ShapeDesc{}), 0u);

    // Destroyed while frozen and with a move pending: the next step must not reach it.
    world.setFrozen(body, true, false);
    world.moveTo(body, {2, 2});
    world.destroyBody(body);
    // The shape died with its body: removing it now must not touch freed memory.
    world.removeShape(shape);
    world.destroyBody(body);
    EXPECT_EQ(world.addShape(body, ShapeDesc{}), 0u);
    world.setTransform(body, {1, 1}, 0);
    world.moveTo(body, {1, 1});
    world.setEnabled(body, false);
    world.setFrozen(body, true, true);
    EXPECT_EQ(world.position(body), glm::vec2(0));
    EXPECT_FALSE(world.isEnabled(body));

    BodyId next = world.createBody(BodyKind::Dynamic, {0, 0}, 0);
    EXPECT_NE(next, body);
    EXPECT_NE(world.addShape(next, ShapeDesc{}), shape);
    world.step(kDt);
}

// A level load destroys and makes the same bodies again: their slots serve again, under handles
// never handed out before, so the old handles reach nothing of the new bodies.
TEST_F(PhysicsWorldTest, FreedSlotsServeAgainUnderNewHandles) {
    std::vector<BodyId> bodies;
    std::vector<ShapeId> shapes;
    for (int load = 0; load < 70000; ++load) {  // more lives than a slot has
        ShapeId s = 0;
        const BodyId b = box({0, 0}, {1, 1}, true, &s);
        bodies.push_back(b);
        shapes.push_back(s);
        world.destroyBody(b);
        world.step(kDt);
    }
    std::sort(bodies.begin(), bodies.end());
    std::sort(shapes.begin(), shapes.end());
    EXPECT_EQ(std::adjacent_find(bodies.begin(), bodies.end()), bodies.end()) << "a body handle came twice";
    EXPECT_EQ(std::adjacent_find(shapes.begin(), shapes.end()), shapes.end()) << "a shape handle came twice";

    // The old handles of a slot now in use change nothing of its new body.
    ShapeId oldShape = 0, newShape = 0;
    const BodyId old = box({0, 0}, {1, 1}, true, &oldShape);
    world.destroyBody(old);
    world.step(kDt);
    const BodyId sensor = box({0, 0}, {1, 1}, true, &newShape);
    world.setEnabled(old, false);
    world.setTransform(old, {50, 50}, 0);
    world.removeShape(oldShape);
    world.destroyBody(old);
    EXPECT_TRUE(world.isEnabled(sensor));
    EXPECT_EQ(world.position(sensor), glm::vec2(0));
    character({0, 0});
    steps(1);
    EXPECT_EQ(drain(), (Events{"enter 1 2"})) << "the new sensor still has its shape";
}

}  // namespace
}  // namespace sp
