/*
 * Runs tweens on a live Engine in small fixed steps of time and compares poses, callback counts
 * and logs with values worked out by hand. The tests that run tweens build their own Engine, so
 * nothing carries over from one case to the next. Time moves either through engine.step, a whole
 * frame, or through update on the tween system alone where the log or the step size matters.
 * Callbacks are attached by id after a tween is made and before time moves on, since the very
 * first update may already finish it. End poses are compared for exact equality, values on the way
 * mostly with a tolerance.
 */
#include "platform/TweenSystem.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace sp {
namespace {

// The frame counts below rest on this step: 30 frames make 0.5 s and 60 make 1 s, so a tween of
// that length has to finish on exactly that frame.
constexpr double kFrame = 1.0 / 60.0;

// Takes degrees and turns about the y axis, so the angles can be compared with yawDegrees.
glm::quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// ---- easing ------------------------------------------------------------------------------------

TEST(Ease, EndsAreExactAndInputIsClamped) {
    struct Case {
        Ease ease;
        float mid;  // f(0.5)
    };
    // The midpoint tells most curves apart: 0.75 is 1 - 0.5², 0.875 is 1 - 0.5³ and 0.70711 is sin
    // 45°. Linear and InOutSine both pass through 0.5, so this value can't separate those two.
    // OutBack is already above 1 halfway, so an eased value may not be assumed to stay between 0
    // and 1.
    const Case cases[] = {
        {Ease::Default, 0.75f},   {Ease::Linear, 0.5f},    {Ease::OutFlash, 0.875f},
        {Ease::OutSine, 0.70711f}, {Ease::InOutSine, 0.5f}, {Ease::OutBack, 1.0877f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_EQ(evaluateEase(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(evaluateEase(c.ease, 1.0f), 1.0f);
        EXPECT_EQ(evaluateEase(c.ease, -0.5f), 0.0f);
        EXPECT_EQ(evaluateEase(c.ease, 7.0f), 1.0f);
        // NaN fails every ordered comparison, so a clamp built from them can let it through; it
        // has to come out as the start of the curve.
        EXPECT_EQ(evaluateEase(c.ease, std::numeric_limits<float>::quiet_NaN()), 0.0f);
        EXPECT_NEAR(evaluateEase(c.ease, 0.5f), c.mid, 1e-4f);
    }
}

// ---- jumps -------------------------------------------------------------------------------------

TEST(TweenSystem, JumpLandsExactlyAtItsDurationAndNotBefore) {
    struct Case {
        const char* name;
        bool local;
        int numJumps;
        int arcs;  // what numJumps should mean
    };
    const Case cases[] = {
        {"world, one jump", false, 1, 1},
        {"local, three jumps", true, 3, 3},
        {"zero jumps count as one", false, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        GameObject* parent = engine.createObject("parent");
        // The offset makes the two spaces differ: in the local case the box starts at local (0, 0,
        // 0) but world (10, 5, 0), so a jump that mixed them up would miss the end point.
        parent->setLocalPosition({10, 5, 0});
        GameObject* box = engine.createObject("box", c.local ? parent : nullptr);
        const glm::vec3 end{3, 0, -2};
        const float power = 2.0f;
        const int frames = 30;  // 0.5 s

        int completed = 0;
        const TweenId id = engine.tweens().jump(*box, end, power, c.numJumps, 0.5f, c.local, Ease::Linear);
        engine.tweens().onComplete(id, [&] { ++completed; });
        // Reads the box in the space the jump was asked for, so the same checks serve both kinds
        // of case.
        auto current = [&] { return c.local ? box->localPosition() : box->position(); };
        const glm::vec3 start = current();

        float peak = 0;
        std::vector<float> heights;  // above the straight line, per frame
        // Stops one frame short, at 29/60 s; the thirtieth step comes after the loop and has to do
        // the landing.
        for (int f = 1; f < frames; ++f) {
            engine.step(kFrame);
            const float s = static_cast<float>(f) / frames;
            const float h = current().y - glm::mix(start.y, end.y, s);
            heights.push_back(h);
            peak = std::max(peak, h);
            ASSERT_NE(current(), end) << "landed early at frame " << f;
            ASSERT_EQ(completed, 0);
        }
        ASSERT_TRUE(engine.tweens().isRunning(id));

        engine.step(kFrame);
        EXPECT_EQ(current(), end);
        EXPECT_EQ(completed, 1);
        EXPECT_FALSE(engine.tweens().isRunning(id));

        // Frame 15 of one arc, and frame 5 of three, fall exactly on the top, so the sampled peak
        // can reach the full power. It also shows that power is the height of every arc and isn't
        // shared out among them.
        EXPECT_NEAR(peak, power, 0.02f);
        // Each arc is a parabola that leaves and touches the line again.
        for (int f = 1; f < frames; ++f) {
            // The whole part counts finished arcs and the fraction is the place within the current
            // one. With three arcs, frame 12 gives 1.2, so s is 0.2 and the height 2 * 4 * 0.2 *
            // 0.8 = 1.28; frame 10 gives 1.0, so s is 0 and the box is back on the line. Heights
            // were stored from frame 1 on, hence the index f - 1.
            const float arcs = static_cast<float>(f * c.arcs) / frames;
            const float s = arcs - std::floor(arcs);
            EXPECT_NEAR(heights[f - 1], power * 4.0f * s * (1.0f - s), 1e-4f) << "frame " << f;
        }

        engine.step(kFrame);  // finished tweens stay finished
        EXPECT_EQ(current(), end);
        EXPECT_EQ(completed, 1);
    }
}

// ---- counters ----------------------------------------------------------------------------------

TEST(TweenSystem, CounterWithNoDurationCompletesInItsFirstUpdate) {
    for (float duration : {0.0f, -1.0f}) {
        SCOPED_TRACE(duration);
        Engine engine;
        std::vector<std::string> log;
        const TweenId id = engine.tweens().counter(3, 40, duration, [&](int v) { log.push_back(std::to_string(v)); });
        engine.tweens().onUpdate(id, [&] { log.push_back("update"); });
        engine.tweens().onComplete(id, [&] { log.push_back("complete"); });

        // Even an update of no time at all finishes it. The log holds the end value alone, never
        // the 3 it counts from, and fixes the order: value first, then onUpdate, then onComplete.
        engine.tweens().update(0.0);
        EXPECT_EQ(log, (std::vector<std::string>{"40", "update", "complete"}));
        EXPECT_EQ(engine.tweens().running(), 0u);
    }
}

TEST(TweenSystem, CounterReportsRoundedValuesEveryUpdateAndEndsOnTo) {
    Engine engine;
    std::vector<int> values;
    int completed = 0;
    const TweenId id = engine.tweens().counter(0, 2, 1.0f, [&](int v) { values.push_back(v); }, nullptr, Ease::Linear);
    engine.tweens().onComplete(id, [&] { ++completed; });

    // Ten steps of 0.1 add up to a hair under 1.0 in doubles; the counter must still end on the tenth.
    for (int i = 0; i < 10; ++i) engine.tweens().update(0.1);
    // The exact values run 0.2, 0.4, 0.6 and so on up to 2.0. Rounding to the nearest gives the
    // first 1 at 0.6 and the first 2 at 1.6; cutting off the fraction would hold 0 until the fifth
    // step. Repeated values are reported again, not skipped.
    EXPECT_EQ(values, (std::vector<int>{0, 0, 1, 1, 1, 1, 1, 2, 2, 2}));
    EXPECT_EQ(completed, 1);
}

// ---- rotation ----------------------------------------------------------------------------------

TEST(TweenSystem, RotationTakesTheShortestWay) {
    // From 170 to -170 is 20 degrees through the half turn, or 340 the other way through 0.
    Engine engine;
    GameObject* obj = engine.createObject("turner");
    obj->setRotation(yaw(170));
    const glm::quat end = yaw(-170);
    engine.tweens().rotate(*obj, end, 1.0f, false, Ease::Linear);

    float closestToZero = 180;
    bool passedHalfTurn = false;
    for (int f = 0; f < 60; ++f) {
        engine.step(kFrame);
        const float y = obj->yawDegrees();
        closestToZero = std::min(closestToZero, std::abs(y));
        // The yaw changes by a third of a degree a frame, so a window of half a degree on either
        // side of 180 can't be stepped over.
        passedHalfTurn |= std::abs(std::abs(y) - 180.0f) < 0.5f;
    }
    EXPECT_GE(closestToZero, 169.9f) << "went the long way through 0";
    EXPECT_TRUE(passedHalfTurn);

    // The end is read back from a second object given the same quaternion, so both sides of the
    // comparison have been through setRotation.
    GameObject* reference = engine.createObject("reference");
    reference->setRotation(end);
    EXPECT_EQ(obj->rotation(), reference->rotation());
    EXPECT_EQ(engine.tweens().running(), 0u);
}

TEST(TweenSystem, ShakeWobblesWithinItsStrengthAndEndsOnItsStartRotation) {
    Engine engine;
    GameObject* obj = engine.createObject("shaken");
    const glm::quat start = yaw(30);
    obj->setLocalRotation(start);
    const glm::quat before = obj->localRotation();
    engine.tweens().shakeRotation(*obj, 0.5f, {0, 20, 10}, 10);

    float widest = 0;
    for (int f = 0; f < 30; ++f) {
        engine.step(kFrame);
        // Multiplying by the inverse of the start leaves just the turn away from it, whatever axis
        // the wobble is on; measuring the rotation itself would include the 30 degrees it began
        // with.
        widest = std::max(widest, glm::degrees(glm::angle(glm::inverse(before) * obj->localRotation())));
    }
    // Without a lower bound, a shake that did nothing would pass the other checks.
    EXPECT_GT(widest, 5.0f);
    EXPECT_LE(widest, 30.0f);  // never more than both axes at full strength together
    // The transform renormalises every rotation it is given, which can move a unit quaternion by
    // an ulp; "exactly" here means what setting the start rotation again stores.
    GameObject* reference = engine.createObject("reference");
    reference->setLocalRotation(before);
    EXPECT_EQ(obj->localRotation(), reference->localRotation());
}

// The direction each swing of a shake leans at its widest: with a strength of 2 degrees the
// rotation is small enough that its axis is the swing's direction.
std::vector<glm::vec3> swingDirections(float randomness, int swings) {
    Engine engine;
    GameObject* obj = engine.createObject("shaken");
    const double swing = 1.0 / 20.0;  // vibrato 10: twenty swings a second
    // Lasts one swing longer than is sampled, so the shake is still running at the last sample.
    // For 12 swings that is 0.65 s, with the last sample at 0.575 s.
    engine.tweens().shakeRotation(*obj, static_cast<float>(swing * (swings + 1)), glm::vec3(2.0f), 10, randomness);
    std::vector<glm::vec3> dirs;
    // Half a swing first, then whole ones, puts the samples in the middle of each swing. Near the
    // ends of a swing the rotation could be close to none, and normalising its axis would mean
    // dividing by almost zero.
    engine.tweens().update(swing / 2);
    for (int k = 0; k < swings; ++k) {
        const glm::quat q = obj->localRotation();
        dirs.push_back(glm::normalize(glm::vec3(q.x, q.y, q.z)));
        engine.tweens().update(swing);
    }
    return dirs;
}

TEST(TweenSystem, ShakeRandomnessTurnsEachSwingAsideByAtMostItsAngle) {
    struct Case {
        float randomness;
        float leastDot;  // of a swing with the reverse of the one before
        bool turnsAside;
    };
    // The dot product is the cosine of the angle by which a swing misses the exact reverse of the
    // one before. At most 90 degrees aside means no less than 0, with 0.01 for rounding; 0.999
    // allows under 3 degrees. A negative randomness has to act like 0.
    for (const Case c : {Case{0.0f, 0.999f, false}, Case{90.0f, -0.01f, true}, Case{-5.0f, 0.999f, false}}) {
        SCOPED_TRACE(c.randomness);
        const std::vector<glm::vec3> dirs = swingDirections(c.randomness, 12);
        float least = 1.0f;
        for (std::size_t k = 1; k < dirs.size(); ++k) least = std::min(least, glm::dot(dirs[k], -dirs[k - 1]));
        EXPECT_GE(least, c.leastDot);
        // 0.98 is the cosine of about 11.5 degrees: with randomness, at least one of the eleven
        // pairs has to miss by more than that, and without it none may.
        EXPECT_EQ(least < 0.98f, c.turnsAside) << "least " << least;
        EXPECT_GT(dirs[0].x * dirs[0].y * dirs[0].z, 0.0f) << "the first swing leans along all three axes";
    }
    // Its own random numbers: the same shake swings the same way in every run.
    EXPECT_EQ(swingDirections(90.0f, 8), swingDirections(90.0f, 8));
}

// ---- stopping ----------------------------------------------------------------------------------

TEST(TweenSystem, KillStopsWhereItIsWithoutCallbacks) {
    Engine engine;
    GameObject* obj = engine.createObject("mover");
    GameObject* other = engine.createObject("other");
    // Shared by onUpdate and onComplete, so one number shows that neither is called after the
    // kill.
    int calls = 0;
    const TweenId id = engine.tweens().move(*obj, {10, 0, 0}, 1.0f, false);
    engine.tweens().onUpdate(id, [&] { ++calls; });
    engine.tweens().onComplete(id, [&] { ++calls; });
    engine.tweens().rotate(*obj, yaw(90), 1.0f, true);
    engine.tweens().move(*other, {0, 0, 5}, 1.0f, false);

    for (int f = 0; f < 10; ++f) engine.step(kFrame);
    ASSERT_EQ(calls, 10);
    const glm::vec3 stoppedAt = obj->position();
    ASSERT_GT(stoppedAt.x, 0.0f);

    engine.tweens().kill(id);
    engine.tweens().kill(id);       // twice: nothing
    engine.tweens().kill(0);        // none: nothing
    engine.tweens().kill(123456);   // never existed: nothing
    EXPECT_FALSE(engine.tweens().isRunning(id));
    // Left are the rotation of the same object and the move of the other one: kill takes a single
    // tween by its id, not everything on its target.
    EXPECT_EQ(engine.tweens().running(), 2u);

    // Two seconds, well past the one second the killed move had, so a completion that was only
    // delayed would show up too.
    for (int f = 0; f < 120; ++f) engine.step(kFrame);
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(obj->position(), stoppedAt);

    // killTarget takes every tween of that object and nobody else's.
    Engine fresh;
    GameObject* a = fresh.createObject("a");
    GameObject* b = fresh.createObject("b");
    fresh.tweens().move(*a, {1, 0, 0}, 1.0f, false);
    fresh.tweens().scale(*a, glm::vec3(2), 1.0f);
    const TweenId ofB = fresh.tweens().move(*b, {1, 0, 0}, 1.0f, false);
    fresh.tweens().killTarget(*a);
    EXPECT_EQ(fresh.tweens().running(), 1u);
    EXPECT_TRUE(fresh.tweens().isRunning(ofB));
    fresh.step(kFrame);
    // Killed before their first update, the tweens of a leave it exactly as it was created; making
    // a tween moves nothing by itself.
    EXPECT_EQ(a->position(), glm::vec3(0));
    EXPECT_EQ(a->localScale(), glm::vec3(1));
    EXPECT_GT(b->position().x, 0.0f);
}

// Carries no behaviour; it exists so that a counter, which has no target object, can be tied to
// the life of a component.
struct Owner : Component {};

TEST(TweenSystem, TweenOfDestroyedObjectStopsQuietly) {
    enum class What { Target, ParentOfTarget, CounterOwner };
    struct Case {
        const char* name;
        What what;
    };
    const Case cases[] = {
        {"its target", What::Target},
        {"its target's parent", What::ParentOfTarget},
        {"the component owning a counter", What::CounterOwner},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        GameObject* root = engine.createObject("root");
        GameObject* child = engine.createObject("child", root);
        auto* owner = child->addComponent<Owner>();

        int calls = 0;
        // The counter is handed its owner, while the move is tied to the object it moves. Both add
        // to calls, the counter twice a frame through its value callback and onUpdate, which is
        // why later checks compare with a remembered count and not a fixed one.
        const TweenId id = c.what == What::CounterOwner
                               ? engine.tweens().counter(0, 100, 1.0f, [&](int) { ++calls; }, owner)
                               : engine.tweens().move(*child, {5, 5, 5}, 1.0f, true);
        engine.tweens().onUpdate(id, [&] { ++calls; });
        engine.tweens().onComplete(id, [&] { ++calls; });
        engine.step(kFrame);
        const int before = calls;
        ASSERT_GT(before, 0);

        engine.destroy(c.what == What::ParentOfTarget ? root : child);
        engine.step(kFrame);  // the object is removed at the end of this frame
        // The step that carries out the removal must already bring no further call, although the
        // object is still there until that frame ends.
        EXPECT_EQ(calls, before);
        EXPECT_FALSE(engine.tweens().isRunning(id));
        EXPECT_EQ(engine.tweens().running(), 0u);

        engine.runFor(2.0);  // long past the end: still nothing, nothing touched
        EXPECT_EQ(calls, before);
        // An id can outlive its tween, so both calls have to put up with one that no longer runs.
        engine.tweens().kill(id);
        engine.tweens().onComplete(id, [&] { ++calls; });
    }
}

// ---- order -------------------------------------------------------------------------------------

TEST(TweenSystem, TweenMadeInACallbackFirstMovesAtTheNextUpdate) {
    Engine engine;
    GameObject* obj = engine.createObject("obj");
    TweenSystem& tweens = engine.tweens();
    TweenId follow = 0;
    // With no duration it completes in the first update, so the move below is made while that
    // update is still under way.
    const TweenId first = tweens.counter(0, 1, 0.0f, [](int) {});
    tweens.onComplete(first, [&] {
        follow = tweens.move(*obj, {1, 0, 0}, 1.0f, false, Ease::Linear);
        // Callbacks can be set on it right away, although it has not run yet.
        tweens.onComplete(follow, [&] { obj->setName("arrived"); });
    });

    tweens.update(0.25);
    ASSERT_NE(follow, 0u);
    EXPECT_TRUE(tweens.isRunning(follow));
    EXPECT_EQ(obj->position(), glm::vec3(0));

    // A quarter second is exact in binary, so the sums carry no rounding. Had the move already run
    // in the update that made it, x would be 0.5 here and not 0.25.
    tweens.update(0.25);
    EXPECT_FLOAT_EQ(obj->position().x, 0.25f);
    for (int i = 0; i < 3; ++i) tweens.update(0.25);
    EXPECT_EQ(obj->position(), glm::vec3(1, 0, 0));
    EXPECT_EQ(obj->name(), "arrived");
}

TEST(TweenSystem, UpdateOrderIsCreationOrderAlsoAfterRemovals) {
    Engine engine;
    TweenSystem& tweens = engine.tweens();
    std::string order;
    // The name is captured by value because the parameter is gone by the time the counter calls
    // back; order is captured by reference and has to outlive the updates.
    auto make = [&](char name, float duration) {
        return tweens.counter(0, 1, duration, [&order, name](int) { order += name; });
    };
    const TweenId a = make('a', 1.0f);
    make('b', 0.0f);  // finishes in the first update
    make('c', 1.0f);
    make('d', 1.0f);
    const TweenId e = make('e', 1.0f);

    tweens.update(0.1);
    EXPECT_EQ(order, "abcde");

    order.clear();
    tweens.kill(a);
    // By now b has left by finishing and a by being killed. Filling a gap with the last tween
    // would be a cheap way to remove one, but would put e ahead of c and d.
    tweens.update(0.1);
    EXPECT_EQ(order, "cde");

    // Two tweens on one field: the later one is applied last and wins, every frame.
    order.clear();
    GameObject* obj = engine.createObject("obj");
    tweens.kill(e);
    tweens.move(*obj, {-1, 0, 0}, 1.0f, false);
    tweens.move(*obj, {1, 0, 0}, 1.0f, false);
    make('f', 1.0f);
    tweens.update(0.1);
    // The new counter f comes last, behind the survivors c and d; the two moves write no letter.
    // Their order shows in the position instead: x would be negative if the move to -1 were
    // applied last.
    EXPECT_EQ(order, "cdf");
    EXPECT_GT(obj->position().x, 0.0f);
}

}  // namespace
}  // namespace sp
