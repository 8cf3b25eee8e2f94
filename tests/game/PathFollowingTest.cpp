// AI characters walking navigation paths: the pace per physics step, passing corners, stopping
// on arrival judged by where the step's move puts the body, going back to the pool at the exit
// point, and a second target that starts over from where the character stands.
#include <cmath>
#include <vector>

#include "CharacterFixture.h"
#include "VecNear.h"
#include "game/agents/Customer.h"
#include "game/characters/AnimationParameters.h"
#include "platform/Navigation.h"
#include "platform/TweenSystem.h"

namespace sp::game::testing {
namespace {

class PathFollowingTest : public CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        makeFloor(30.0f);
    }

    // A block the paths must go round, without a collider: only the path bends.
    void addObstacle(glm::vec3 at, glm::vec3 size) {
        GameObject* block = engine.createObject("Block");
        block->setPosition(at);
        auto* nav = block->addComponent<NavSurface>();
        nav->size = size;
        nav->obstacle = true;
    }

    // A customer at `from`, past its first frame (idle), walking at speed 3.
    Customer* walker(glm::vec3 from) {
        auto* c = makeCharacter<Customer>("Customer", from, 3);
        physicsStep();
        return c;
    }

    static glm::vec2 flat(glm::vec3 p) { return {p.x, p.z}; }
    static bool within(glm::vec3 a, glm::vec3 b) { return std::abs(a.x - b.x) < 0.1f && std::abs(a.z - b.z) < 0.1f; }
};

TEST_F(PathFollowingTest, SpeedThreeWalksPointZeroSixAStepAlongTheWayToTheCorner) {
    Customer* c = walker({0.0f, 0.0f, 0.0f});
    c->SetTarget({3.0f, 0.0f, 4.0f}, nullptr);
    physicsStep();  // the first corner is where it stands: passed without moving
    EXPECT_TRUE(vecNear(c->gameObject()->position(), glm::vec3(0.0f), 1e-4f));
    for (int i = 0; i < 5; ++i) {
        const glm::vec3 before = c->gameObject()->position();
        physicsStep();
        const glm::vec3 step = c->gameObject()->position() - before;
        EXPECT_NEAR(glm::length(flat(step)), 0.06f, 1e-4f) << "step " << i;
        EXPECT_TRUE(vecNear(glm::vec3(step.x, 0.0f, step.z) / 0.06f, glm::vec3(0.6f, 0.0f, 0.8f), 1e-3f));
    }
}

// Pinned: a walk of 1.0 at 0.06 a step stops on the first step whose move lands within 0.1 of
// the target, so it ends short of the target by less than 0.1 and never past it.
TEST_F(PathFollowingTest, WalkStopsOnTheStepItsMoveArrivesNeverPastTheTarget) {
    Customer* c = walker({0.0f, 0.0f, 0.0f});
    c->SetTarget({1.0f, 0.0f, 0.0f}, nullptr);
    int steps = 0;
    while (mainType(c) == CharacterMainStateType::Move && steps < 100) {
        physicsStep();
        ++steps;
        EXPECT_LE(c->gameObject()->position().x, 1.0f) << "step " << steps;
    }
    EXPECT_EQ(mainType(c), CharacterMainStateType::Idle);
    const float x = c->gameObject()->position().x;
    EXPECT_GT(x, 0.9f);
    EXPECT_LT(1.0f - x, 0.1f);
    EXPECT_EQ(steps, 17) << "one step past the start corner, then 16 of 0.06";
    physicsStep(10);
    EXPECT_FLOAT_EQ(c->gameObject()->position().x, x) << "idle: no further step lands";
}

// Round a block: each corner is left on the step whose move comes within 0.1 of it; the next
// step already heads for the following corner.
TEST_F(PathFollowingTest, CornerIsPassedOnTheStepThatReachesItAndTheNextStepTurnsAway) {
    addObstacle({2.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 4.0f});
    const glm::vec3 from(0.0f, 0.0f, 0.0f), to(4.0f, 0.0f, 0.0f);
    const NavPath path = engine.navigation().calculatePath(from, to);
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u) << "the block bends the path";

    Customer* c = walker(from);
    c->SetTarget(to, nullptr);
    std::vector<glm::vec3> at{c->gameObject()->position()};
    for (int i = 0; i < 400 && mainType(c) == CharacterMainStateType::Move; ++i) {
        physicsStep();
        at.push_back(c->gameObject()->position());
    }
    ASSERT_EQ(mainType(c), CharacterMainStateType::Idle) << "arrived";

    for (std::size_t k = 1; k + 1 < path.corners.size(); ++k) {
        SCOPED_TRACE(k);
        const glm::vec3 corner = path.corners[k], next = path.corners[k + 1];
        std::size_t reached = 0;
        while (reached < at.size() && !within(at[reached], corner)) ++reached;
        ASSERT_LT(reached + 1, at.size()) << "the corner is walked to";
        const glm::vec2 moved = flat(at[reached + 1] - at[reached]);
        const glm::vec2 wanted = glm::normalize(flat(next - at[reached]));
        EXPECT_GT(glm::dot(glm::normalize(moved), wanted), 0.999f) << "the step after reaching it heads on";
    }
}

// Sent to the exit point, a customer goes back to its pool on the step its move arrives: never
// active within 0.1 of the point after a step, and left there, not short of it.
TEST_F(PathFollowingTest, AtTheExitPointTheCustomerIsPassiveOnTheStepItArrives) {
    const glm::vec3 exit(1.0f, 0.0f, 0.0f);
    makePools(exit);
    Customer* c = walker({0.0f, 0.0f, 0.0f});
    c->SetTarget(exit, nullptr);
    int steps = 0;
    while (c->gameObject()->activeSelf() && steps < 100) {
        physicsStep();
        ++steps;
        if (c->gameObject()->activeSelf()) {
            EXPECT_FALSE(within(c->gameObject()->position(), exit)) << steps;
        }
    }
    EXPECT_EQ(mainType(c), CharacterMainStateType::Passive);
    EXPECT_FALSE(c->AnimController->getBool(AnimationParameters::Move));
    EXPECT_EQ(steps, 17);
    const glm::vec3 p = c->gameObject()->position();
    EXPECT_TRUE(within(p, exit));
    EXPECT_LE(p.x, exit.x);
    EXPECT_NEAR(p.x, 0.96f, 1e-3f) << "where its last step put it";
}

// A second target while walking: a fresh walk from where the character stands, and the first
// walk's finishing turn toward its look-at target starts once.
TEST_F(PathFollowingTest, SecondTargetWalksOnFromTheCurrentPlaceAndTheOldTurnStartsOnce) {
    Customer* c = walker({0.0f, 0.0f, 0.0f});
    GameObject* shelf = engine.createObject("Shelf");
    shelf->setPosition({0.0f, 0.0f, 5.0f});
    c->SetTarget({4.0f, 0.0f, 0.0f}, shelf);
    physicsStep(11);  // start corner, then 10 steps
    const glm::vec3 reached = c->gameObject()->position();
    EXPECT_NEAR(reached.x, 0.6f, 1e-3f);
    const auto firstWalk = c->CurrentState;
    ASSERT_EQ(engine.tweens().running(), 0u);

    c->SetTarget({0.6f, 0.0f, 3.0f}, nullptr);
    EXPECT_NE(c->CurrentState, firstWalk);
    EXPECT_EQ(mainType(c), CharacterMainStateType::Move);
    EXPECT_EQ(engine.tweens().running(), 1u) << "the replaced walk's turn toward the shelf";
    physicsStep(2);  // the new path's first corner is the place reached, then one step
    const glm::vec3 step = c->gameObject()->position() - reached;
    EXPECT_TRUE(vecNear(glm::vec3(step.x, 0.0f, step.z), glm::vec3(0.0f, 0.0f, 0.06f), 1e-3f));
    EXPECT_EQ(engine.tweens().running(), 1u) << "started once, not again";
}

}  // namespace
}  // namespace sp::game::testing
