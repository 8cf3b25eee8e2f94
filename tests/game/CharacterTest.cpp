// Characters and their state machines: the player's walk under the joystick, idle freezing,
// AI targets and arrival, seating at a poker table, going back to the pool, station contact.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CharacterFixture.h"
#include "game/agents/Customer.h"
#include "game/agents/Employee.h"
#include "game/characters/AnimationParameters.h"
#include "game/characters/CharacterStateFactory.h"
#include "game/characters/GameCard.h"
#include "game/characters/IdleState.h"
#include "game/characters/LookRotation.h"
#include "game/characters/Garbage.h"
#include "game/characters/ItemPlacer.h"
#include "game/characters/PassiveState.h"
#include "game/characters/SittingState.h"
#include "game/level/LevelManager.h"
#include "game/stations/GameTable.h"
#include "game/stations/IInteractable.h"
#include "platform/ComponentRegistry.h"
#include "platform/SceneFile.h"

using namespace sp;
using namespace sp::game;

namespace {

// googletest builds a fresh fixture for each test, so every test gets its own engine, game manager
// and joystick, and no character carries over from one test to the next. Within one test they are
// shared, which is why tests with several cases release the stick or switch characters off.
class CharacterTest : public sp::game::testing::CharacterFixture {};

// Heading about the vertical axis in radians, measured from +z towards +x. The arguments are x
// first and then z, so facing +z gives 0, +x gives pi/2 and -x gives -pi/2.
float yawOf(const GameObject* o) {
    const glm::vec3 f = o->forward();
    return std::atan2(f.x, f.z);
}

TEST_F(CharacterTest, AnimationSpeedFollowsMoveSpeed) {
    struct Case {
        int speed;
        float anim;
    };
    for (const Case& c : {Case{2, 1.0f}, Case{6, 1.4f}, Case{12, 2.0f}}) {
        Player* p = makeCharacter<Player>("Player", {0, 0, 0});
        p->SetMoveSpeed(c.speed);
        EXPECT_EQ(p->MoveSpeed, c.speed);
        EXPECT_FLOAT_EQ(p->AnimController->speed, c.anim) << "speed " << c.speed;
    }
}

TEST_F(CharacterTest, FirstFrameEntersIdleAndHandsFreeAndPlayerRegistersItself) {
    Player* p = makeCharacter<Player>("Player", {0, 0, 0}, 6);
    // Checked before any step, so the registration has to come from switching the object on in
    // makeCharacter and not from the first frame.
    EXPECT_EQ(gm->Player.get(), p) << "registered at creation";
    EXPECT_EQ(p->CurrentState, nullptr) << "slots stay empty until the first frame";
    physicsStep();
    EXPECT_EQ(mainType(p), CharacterMainStateType::Idle);
    EXPECT_EQ(upperType(p), CharacterUpperStateType::HandsFree);
    // makeCharacter writes the MoveSpeed field without calling SetMoveSpeed, so this value shows
    // that the first frame brings the animator in line with the field: 0.8 + 0.1 * 6 = 1.4.
    EXPECT_FLOAT_EQ(p->AnimController->speed, 1.4f);
}

TEST_F(CharacterTest, StickSpeedIsMoveSpeedTimesDeflectionAlongTheStick) {
    struct Case {
        glm::vec2 stick;
        glm::vec3 perSecond;
    };
    const Case cases[] = {
        {{1.0f, 0.0f}, {5.0f, 0.0f, 0.0f}},
        {{0.6f, 0.8f}, {3.0f, 0.0f, 4.0f}},  // same speed, along (0.6, 0, 0.8)
        {{0.3f, 0.4f}, {1.5f, 0.0f, 2.0f}},  // half deflection walks at half speed
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // Starts are 20 units apart (0, 20, 40) while a case walks 5 at most, so the walkers can't
        // touch. The increment sits here, after the trace above has already taken the case number.
        const glm::vec3 start(20.0f * static_cast<float>(n++), 0.0f, 0.0f);
        Player* p = makeCharacter<Player>("Walker", start, 5);
        // Each case makes another player under the same manager, so the manager is pointed at this
        // one explicitly.
        gm->Player = p;
        physicsStep();  // first frame: idle
        stick->setInput(c.stick.x, c.stick.y);
        physicsStep();  // idle sees the stick and switches to walking; no motion yet
        EXPECT_EQ(mainType(p), CharacterMainStateType::Move);
        EXPECT_NEAR(glm::length(p->gameObject()->position() - start), 0.0f, 1e-5f);
        // The expected distance is speed times stick for 50 steps of 0.02 s. For (0.3, 0.4) the
        // deflection is 0.5, so the walk covers 2.5 units, split into 1.5 along x and 2.0 along z.
        physicsStep(50);  // one second of walking
        const glm::vec3 moved = p->gameObject()->position() - start;
        EXPECT_NEAR(moved.x, c.perSecond.x, 1e-3f);
        EXPECT_NEAR(moved.y, 0.0f, 1e-5f);
        EXPECT_NEAR(moved.z, c.perSecond.z, 1e-3f);
        // The joystick is shared by all cases. Left pressed, it would already be steering the next
        // walker in the frame that is meant to be its idle one.
        stick->release();
        physicsStep();
        p->gameObject()->setActive(false);  // out of the next case's way
    }
}

TEST_F(CharacterTest, WalkTurnsATenthOfTheRemainingAnglePerStep) {
    Player* p = makeCharacter<Player>("Player", {0, 0, 0});
    physicsStep();
    EXPECT_NEAR(yawOf(p->gameObject()), 0.0f, 1e-5f) << "faces +z";
    stick->setInput(1.0f, 0.0f);  // +x: a quarter turn to the right
    // Two steps but only one turn: the first switches from idle to walking, the second is the
    // first walking step. It covers a tenth of 90 degrees, so the yaw is 9 degrees.
    physicsStep(2);
    const float quarter = static_cast<float>(M_PI) / 2.0f;
    EXPECT_NEAR(yawOf(p->gameObject()), quarter * 0.1f, 1e-4f);
    physicsStep();
    // After two walking steps 0.9 * 0.9 = 0.81 of the angle is left, so 0.19 of the quarter is
    // done, about 17.1 degrees. A turn of constant speed would give 18 and fail.
    EXPECT_NEAR(yawOf(p->gameObject()), quarter * (1.0f - 0.9f * 0.9f), 1e-4f);
    // The remainder shrinks by a factor each step and doesn't reach zero at a fixed time. After
    // 202 walking steps 0.9^202 of it is left, far below the tolerance.
    physicsStep(200);
    EXPECT_NEAR(yawOf(p->gameObject()), quarter, 1e-3f);
}

TEST_F(CharacterTest, ReleasingTheStickRunsOneStillStepThenIdlesAndPressingAgainWalksFromTheNextStep) {
    Player* p = makeCharacter<Player>("Player", {0, 0, 0});
    physicsStep();
    stick->setInput(0.0f, 1.0f);
    physicsStep(10);
    ASSERT_EQ(mainType(p), CharacterMainStateType::Move);
    EXPECT_TRUE(p->AnimController->getBool(AnimationParameters::Move));

    // Turn half way to +x, then let go: the release step neither moves nor turns.
    stick->setInput(1.0f, 0.0f);
    // The character is already walking, so all three steps turn it. They cover 1 - 0.9^3 = 0.271
    // of the quarter, about 24 degrees, which leaves the turn unfinished. Any further turning
    // after the release would therefore show up in the rotation.
    physicsStep(3);
    const glm::vec3 pos = p->gameObject()->position();
    const glm::quat rot = p->gameObject()->rotation();
    stick->release();
    physicsStep();
    EXPECT_EQ(mainType(p), CharacterMainStateType::Idle);
    EXPECT_FALSE(p->AnimController->getBool(AnimationParameters::Move));
    EXPECT_NEAR(glm::length(p->gameObject()->position() - pos), 0.0f, 1e-5f);
    // Compared exactly, without a tolerance: the rotation must be left alone, not written again
    // with nearly the same value.
    EXPECT_EQ(p->gameObject()->rotation(), rot);

    physicsStep(30);
    EXPECT_EQ(p->gameObject()->rotation(), rot) << "no input, no turn";
    EXPECT_NEAR(glm::length(p->gameObject()->position() - pos), 0.0f, 1e-5f);

    stick->setInput(0.0f, -1.0f);
    physicsStep();
    EXPECT_EQ(mainType(p), CharacterMainStateType::Move) << "the first idle step switches";
    EXPECT_NEAR(glm::length(p->gameObject()->position() - pos), 0.0f, 1e-5f) << "but does not move yet";
    physicsStep();
    EXPECT_NEAR(p->gameObject()->position().z, pos.z - 0.1f, 1e-4f) << "5 units/s for one 0.02 s step";
}

TEST_F(CharacterTest, IdlePlayerCannotBePushedAndGetsItsFlagsBackWhenWalking) {
    Player* p = makeCharacter<Player>("Player", {0, 0, 0});
    // Read before the first frame, because entering idle replaces the constraints with FreezeAll.
    // This is the value that walking has to bring back.
    const int own = p->Body->constraints;
    physicsStep();
    EXPECT_EQ(p->Body->constraints, FreezeAll);

    // Another body driven straight through the player's place.
    GameObject* pusherObj = engine.createObject("Pusher");
    pusherObj->setPosition({-1.0f, 0.0f, 0.0f});
    auto* pusher = pusherObj->addComponent<Rigidbody>();
    pusherObj->addComponent<CircleCollider>()->radius = 0.3f;
    // Unhindered, 50 moves of 0.1 would carry the pusher from x = -1 to x = 4, right through the
    // player. With two radii of 0.3 the circles meet at a distance of 0.6, so a frozen player
    // stops it near x = -0.6.
    for (int i = 0; i < 50; ++i) {
        pusher->movePosition(pusherObj->position() + glm::vec3(0.1f, 0.0f, 0.0f));
        physicsStep();
    }
    EXPECT_NEAR(glm::length(p->gameObject()->position()), 0.0f, 1e-4f);
    EXPECT_LT(pusherObj->position().x, 0.0f) << "the pusher is held off";

    stick->setInput(0.0f, 1.0f);
    // One step is enough: the constraints come back in the same step that switches to walking,
    // before the first step that moves.
    physicsStep();
    EXPECT_EQ(p->Body->constraints, own);
    stick->release();
    physicsStep();
    EXPECT_EQ(p->Body->constraints, FreezeAll);
}

TEST_F(CharacterTest, AiArrivalIgnoresHeight) {
    struct Case {
        glm::vec3 target;
        bool wantsToMove;
    };
    auto* c = makeCharacter<Customer>("Customer", {1.05f, 0.0f, 2.0f});
    // The character stands at (1.05, 0, 2). The first target is 5 units up but only 0.05 off along
    // x and z, so it counts as reached. The second is 0.2 off in z, and the third 0.1 off in x
    // alone, which is already far enough to walk. No frame runs: CheckInput is asked directly.
    for (const Case& k : {Case{{1.0f, 5.0f, 2.05f}, false}, Case{{1.0f, 0.0f, 2.2f}, true},
                          Case{{1.15f, 0.0f, 2.0f}, true}}) {
        c->Target = k.target;
        EXPECT_EQ(c->CheckInput(), k.wantsToMove) << k.target.x << "," << k.target.y << "," << k.target.z;
    }
}

TEST_F(CharacterTest, SetTargetAnnouncesEveryTargetButOnlyFarOnesStartAFreshWalk) {
    auto* c = makeCharacter<Customer>("Customer", {0, 0, 0});
    physicsStep();
    int announced = 0;
    c->OnTargetChanged.add([&] { ++announced; });
    // A copy of the shared pointer, not a raw address. It keeps the state alive, so a new state
    // can't be given the same address and pass for the old one.
    const auto idle = c->CurrentState;

    c->SetTarget({0.05f, 0.0f, 0.0f}, nullptr);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(c->CurrentState, idle) << "0.05 away: no state change";

    GameObject* look = engine.createObject("Register");
    c->SetTarget({5.0f, 0.0f, 0.0f}, look);
    EXPECT_EQ(c->LookAtTarget.get(), look);
    // Held for the same reason as the idle state above: while this copy lives, the inequality
    // further down can only mean that a second walking state was made.
    const auto firstWalk = c->CurrentState;
    EXPECT_EQ(mainType(c), CharacterMainStateType::Move);
    EXPECT_TRUE(c->AnimController->getBool(AnimationParameters::Move));
    c->SetTarget({6.0f, 0.0f, 0.0f}, nullptr);
    // One near target and two far ones make three announcements, so the event doesn't depend on
    // whether a walk starts.
    EXPECT_EQ(announced, 3);
    EXPECT_NE(c->CurrentState, firstWalk) << "each far target makes a new walking state";
    EXPECT_EQ(mainType(c), CharacterMainStateType::Move);
}

// Walks on a real navigation mesh to a target: arriving at the exit point returns the customer
// and its stack to the pools, anywhere else it stands idle.
TEST_F(CharacterTest, ArrivalAtTheExitPointReturnsToThePoolElsewhereStandsIdle) {
    // The surface reaches 15 units from the origin each way, so the start and both targets lie
    // well inside it.
    makeFloor(30.0f);
    ObjectPoolingManager* pools = makePools({3.0f, 0.0f, 0.0f});

    struct Case {
        glm::vec3 target;
        CharacterMainStateType end;
        bool active;
    };
    int n = 0;
    // The first target is the position given to makePools, the second is a different point on the
    // same floor. Only the comparison with the exit point separates the two endings.
    for (const Case& k : {Case{{3.0f, 0.0f, 0.0f}, CharacterMainStateType::Passive, false},
                          Case{{2.0f, 0.0f, -2.0f}, CharacterMainStateType::Idle, true}}) {
        SCOPED_TRACE(n++);
        auto* c = makeCharacter<Customer>("Customer", {0, 0, 0}, 3);
        physicsStep();
        GameCard* card = makeItem<GameCard>(ItemType::GameCard);
        c->AddItemList(card);
        engine.runFor(1.0);
        // The card has to be in the stack before the walk starts, otherwise the pool case would
        // have nothing to hand back and would prove little.
        ASSERT_EQ(c->Items.size(), 1u);

        c->SetTarget(k.target, nullptr);
        // At 3 units per second the targets are 3 and about 2.83 units away, so the walk takes
        // roughly a second. The rest of the time leaves room for the arrival to be noticed and
        // handled.
        engine.runFor(3.0);
        EXPECT_EQ(mainType(c), k.end);
        EXPECT_EQ(c->gameObject()->activeSelf(), k.active);
        EXPECT_FALSE(c->AnimController->getBool(AnimationParameters::Move));
        const glm::vec3 at = c->gameObject()->position();
        EXPECT_LT(std::abs(at.x - k.target.x), 0.1f);
        EXPECT_LT(std::abs(at.z - k.target.z), 0.1f);
        EXPECT_EQ(card->gameObject()->activeSelf(), k.active) << "the stack goes back with the customer";
        if (!k.active) {
            EXPECT_TRUE(c->Items.empty());
            EXPECT_EQ(card->gameObject()->parent(), pools->ItemParent.get());
            // The walk along +x has turned the customer, so the identity rotation (w comes first
            // in the constructor) shows that going back to the pool resets it for the next use.
            EXPECT_EQ(c->gameObject()->rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
        c->gameObject()->setActive(false);
    }
}

TEST_F(CharacterTest, SeatedCustomerPlaysForTenSecondsThenLeavesOneGarbageAndWalksToTheExit) {
    // Pools with a garbage template, read from scene data as the level does.
    const auto doc = nlohmann::json::parse(R"({
        "objects": [
            {"id": "pools", "name": "Pools", "components": [{"type": "ObjectPoolingManager",
              "Items": [{"template": "garbage"}], "GarbageTemplate": {"template": "garbage"},
              "ItemParent": {"ref": "items"},
              "AIParent": {"ref": "exit"}, "ItemCount": 1}]},
            {"id": "items", "name": "PooledItems"},
            {"id": "exit", "name": "Exit", "position": [10, 0, 0]}],
        "templates": [
            {"id": "garbage", "name": "Garbage", "components": [{"type": "Garbage", "ItemType": "Garbage"}]}]})");
    engine.goLive(SceneFile::buildFromJson(engine, doc, "pools.json", "Level"));
    ObjectPoolingManager* pools = gm->ObjectPoolingManager.get();
    ASSERT_NE(pools, nullptr);
    // The template is listed once and ItemCount is 1, so exactly one piece of garbage exists. The
    // identity check near the end relies on index 0 being that piece.
    ASSERT_EQ(pools->GarbagePool.size(), 1u);

    auto* lm = engine.createObject("Level")->addComponent<LevelManager>();
    lm->SprHappy = "happy";
    auto* table = engine.createObject("Table")->addComponent<GameTable>();
    auto* seat = engine.createObject("Seat", table->gameObject())->addComponent<ItemPlacer>();
    auto* spot = engine.createObject("Spot", table->gameObject())->addComponent<ItemPlacer>();
    spot->gameObject()->setPosition({1.0f, 1.0f, 0.0f});
    auto* cards = engine.createObject("Cards", table->gameObject())->addComponent<ItemPlacer>();
    // Starts switched off so that finding it active after sitting down proves the state switched
    // it on.
    cards->gameObject()->setActive(false);
    seat->IsItFull = true;
    // The placers form a chain from seat to spot to cards. The customer is given only the seat and
    // the table. The garbage ends up on the spot, one link on, and the cards two links on are
    // shown during the game and hidden after it.
    seat->Placer = spot;
    spot->Placer = cards;

    auto* c = makeCharacter<Customer>("Customer", {0, 0, 0});
    UICharacterCanvas* bubble = giveBubble(c);
    c->GameTable = table;
    c->Placer = seat;
    physicsStep();
    GameCard* card = makeItem<GameCard>(ItemType::GameCard);
    c->AddItemList(card);
    engine.runFor(1.0);

    // No step runs between this call and the checks below, so everything they look at must happen
    // while the state is being entered: both state slots, the animator flags, the cards and the
    // bubble.
    c->SetCharacterState(CharacterStateFactory::SittingState());
    EXPECT_EQ(mainType(c), CharacterMainStateType::Sit);
    EXPECT_EQ(upperType(c), CharacterUpperStateType::PlayPoker);
    EXPECT_TRUE(c->AnimController->getBool(AnimationParameters::Sit));
    EXPECT_TRUE(c->AnimController->getBool(AnimationParameters::Play));
    EXPECT_FALSE(card->gameObject()->activeSelf()) << "the bought cards go back to the pool";
    EXPECT_TRUE(c->Items.empty());
    EXPECT_EQ(c->CurrentItem(), ItemType::GameCard) << "clearing the stack raises nothing";
    EXPECT_TRUE(cards->gameObject()->activeSelf());
    EXPECT_EQ(bubble->ImgItem->sprite, "happy");

    // 9.9 s and then 0.2 s more put the checks on either side of the ten second mark, which leaves
    // room for the length of a frame.
    engine.runFor(9.9);
    EXPECT_EQ(mainType(c), CharacterMainStateType::Sit);
    EXPECT_TRUE(table->Garbages.empty());
    engine.runFor(0.2);
    EXPECT_EQ(mainType(c), CharacterMainStateType::Move) << "on its way to the exit point";
    EXPECT_EQ(c->Target, glm::vec3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(upperType(c), CharacterUpperStateType::HandsFree);
    EXPECT_FALSE(c->AnimController->getBool(AnimationParameters::Sit));
    EXPECT_FALSE(c->AnimController->getBool(AnimationParameters::Play));
    EXPECT_FALSE(cards->gameObject()->activeSelf());
    ASSERT_EQ(table->Garbages.size(), 1u);
    Garbage* garbage = table->Garbages[0].get();
    EXPECT_EQ(garbage, pools->GarbagePool[0].get()) << "taken from the pool";
    EXPECT_TRUE(garbage->gameObject()->activeSelf());
    EXPECT_EQ(garbage->gameObject()->parent(), spot->gameObject());
    EXPECT_EQ(garbage->gameObject()->localPosition(), glm::vec3(0.0f));
    // The garbage hangs under the spot but refers back to the seat, so the seat can be found from
    // it when it is collected.
    EXPECT_EQ(garbage->Placer.get(), seat);
    EXPECT_TRUE(seat->IsItFull) << "the seat stays taken until the garbage is collected";
}

// An employee whose choice takes a while: the idle check runs when the choice completes, on the
// employee as it is then, even though the idle state that asked is long gone.
class SlowEmployee : public Employee {
public:
    int choices = 0;
    // The count goes up before the wait, so it tells how often a choice was asked for, not how
    // many have finished.
    Routine ChooseAction() override {
        ++choices;
        co_await WaitMs{100};
    }
};

TEST_F(CharacterTest, IdleEmployeeWaitsForItsChoiceAndActsWhateverItsStateIsThen) {
    auto* e = makeCharacter<SlowEmployee>("Employee", {0, 0, 0});
    // Writing the field directly leaves the state alone. SetTarget would start a walk at once and
    // the pending choice could no longer be observed.
    e->Target = {4.0f, 0.0f, 0.0f};  // away, but no SetTarget event
    physicsStep();                   // first frame: idle, and its first step asks for a choice
    EXPECT_EQ(e->choices, 1);
    EXPECT_EQ(mainType(e), CharacterMainStateType::Idle) << "still waiting for its choice";

    e->SetCharacterState(CharacterStateFactory::PassiveState());  // no pools: it stays switched on
    ASSERT_TRUE(e->gameObject()->activeSelf());
    // The choice takes 0.1 s from when it was asked for, so 0.12 s is just enough for it to
    // complete while the employee is passive.
    engine.runFor(0.12);
    EXPECT_EQ(e->choices, 1) << "a passive employee asks for nothing";
    EXPECT_EQ(mainType(e), CharacterMainStateType::Move) << "the resumed check walks it off anyway";
}

// A kind no state class has heard of: it answers the idle state's questions itself (frozen while
// it stands, a choice of its own first), and a character with no walk of its own never leaves idle.
class Watchman : public AICharacter {
public:
    int choices = 0;
    bool freezesWhileIdle() const override { return true; }
    // Not a coroutine itself: it hands on the one that lookAround starts. Whoever asks gets the
    // routine and has to wait for it before the idle check goes on.
    Routine idleChoice() override { return lookAround(); }

private:
    Routine lookAround() {
        ++choices;
        // Puts off the rest until the next frame, so the walk can't begin in the same step that
        // asks for the choice.
        co_await NextFrame{};
    }
};

TEST_F(CharacterTest, ANewKindIdlesAndWalksThroughItsOwnHooks) {
    auto* w = makeCharacter<Watchman>("Watchman", {0, 0, 0});
    const int own = w->Body->constraints;
    physicsStep();
    EXPECT_EQ(mainType(w), CharacterMainStateType::Idle);
    EXPECT_EQ(w->Body->constraints, FreezeAll);
    // A lower bound, since an idle character that stays where it is may be asked again.
    EXPECT_GE(w->choices, 1);

    // Only the field is written, so the walk has to come from the idle state's own check after the
    // choice, not from a target event.
    w->Target = {4.0f, 0.0f, 0.0f};
    engine.runFor(0.1);
    EXPECT_EQ(mainType(w), CharacterMainStateType::Move) << "after its choice it follows its path";
    EXPECT_EQ(w->Body->constraints, own);

    auto* plain = makeCharacter<Character>("Plain", {2, 0, 2});
    stick->setInput(0.0f, 1.0f);
    physicsStep();
    physicsStep();
    // Shows that the stick does reach this character. Staying idle is then due to having no walk
    // of its own and not to missing input.
    EXPECT_TRUE(plain->CheckInput());
    EXPECT_EQ(mainType(plain), CharacterMainStateType::Idle) << "no walk of its own: idle for good";
    EXPECT_NE(plain->Body->constraints, FreezeAll);
}

// A state whose update switches its machine `handOvers` times and then goes on with its own
// members: it must outlive its update, however often the machine moved on meanwhile.
class HandOverState : public CharacterMainBaseState {
public:
    // The log is kept by reference, so it must outlive every state that writes to it, including
    // the last one, which writes when it is destroyed.
    HandOverState(std::string name, int handOvers, std::vector<std::string>& log)
        : name_(std::move(name)), handOvers_(handOvers), log_(log) {}
    // The entry marks the moment the last owner lets go, which makes the lifetime visible as an
    // order of lines in the log.
    ~HandOverState() override { log_.push_back("drop " + name_); }
    void EnterState(ManagerBase* owner) override { owner_ = dynamic_cast<Character*>(owner); }
    // With the name "a" and two hand-overs this installs a1 and then a2. Both get a count of 0, so
    // they don't hand over in turn. The first switch already takes this object out of the
    // machine's slot, yet the loop and the line after it still read its members, so something else
    // must hold it until the update returns.
    void UpdateState() override {
        for (int i = 1; i <= handOvers_; ++i)
            owner_->SetCharacterState(std::make_shared<HandOverState>(name_ + std::to_string(i), 0, log_));
        log_.push_back("still running " + name_);
    }
    void ExitState() override {}
    CharacterMainStateType Type() const override { return CharacterMainStateType::Idle; }

private:
    std::string name_;
    int handOvers_;
    std::vector<std::string>& log_;
    Character* owner_ = nullptr;
};

TEST_F(CharacterTest, AStateThatSwitchesItsMachineFromItsUpdateLivesUntilTheUpdateReturns) {
    auto* c = makeCharacter<Character>("Plain", {0, 0, 0});
    physicsStep();  // the first frame's idle state
    std::vector<std::string> log;
    c->SetCharacterState(std::make_shared<HandOverState>("a", 2, log));
    physicsStep();
    ASSERT_FALSE(log.empty());
    // Gives the position of an entry, or the size of the log when it is missing. A result below
    // the size therefore means the entry is there, and one equal to the size means it is not.
    const auto at = [&](const std::string& entry) { return std::find(log.begin(), log.end(), entry) - log.begin(); };
    EXPECT_LT(at("still running a"), at("drop a")) << "dropped in the middle of its own update";
    EXPECT_LT(at("drop a1"), static_cast<long>(log.size())) << "the one replaced in passing goes too";
    EXPECT_EQ(at("drop a2"), static_cast<long>(log.size())) << "the current state stays";
    // The hold that kept the running state alive has to end with the step. One left behind would
    // delay the destruction of a state replaced later.
    EXPECT_EQ(c->CurrentState.use_count(), 1) << "nothing else holds on to it after the step";

    log.clear();
    // Makes a2 go while the log still exists. The engine belongs to the fixture and outlives this
    // test body, so a state left in the slot would write to a log that is gone.
    c->SetCharacterState(CharacterStateFactory::IdleState());
    EXPECT_EQ(log, (std::vector<std::string>{"drop a2"})) << "outside a step a replaced state goes at once";
}

TEST_F(CharacterTest, IdleCustomerAwayFromItsTargetStartsWalkingWithoutAnEvent) {
    auto* c = makeCharacter<Customer>("Customer", {0, 0, 0});
    physicsStep();
    // The customer stood on its default target at the origin until now. The field is written
    // without SetTarget, so nothing is announced and it is still idle on the next line. The change
    // is found by the next idle step.
    c->Target = {4.0f, 0.0f, 0.0f};
    EXPECT_EQ(mainType(c), CharacterMainStateType::Idle);
    physicsStep();
    EXPECT_EQ(mainType(c), CharacterMainStateType::Move);
}

TEST_F(CharacterTest, ChangeTargetSendsTheCharacterToTheExitPointLater) {
    makePools({10.0f, 0.0f, 0.0f});
    auto* c = makeCharacter<Customer>("Customer", {0, 0, 0});
    physicsStep();
    c->ChangeTarget(10.0f);
    // The target must still be the old one at 9.9 s and the exit point at 10.1 s, so the wait is
    // tied to the argument of 10 seconds.
    engine.runFor(9.9);
    EXPECT_EQ(c->Target, glm::vec3(0.0f));
    engine.runFor(0.2);
    EXPECT_EQ(c->Target, glm::vec3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(c->LookAtTarget.get(), nullptr);
    EXPECT_EQ(mainType(c), CharacterMainStateType::Move);
}

// A station that only counts the calls it gets and remembers who made the last entry. Being both a
// Component and an IInteractable lets it sit on a trigger volume and be found there by a
// character.
class CountingStation : public Component, public IInteractable {
public:
    int entered = 0, kept = 0, left = 0;
    Character* last = nullptr;
    void Interaction(Character* c) override {
        ++entered;
        last = c;
    }
    void KeepInteracting(Character*) override { ++kept; }
    void EndInteraction(Character*) override { ++left; }
};

TEST_F(CharacterTest, TriggerContactCallsTheStationOncePerEntryAndIgnoresPlainVolumes) {
    // Makes the object switched off and activates it last, so the collider is already a trigger of
    // the right size when it goes live. A box 1 wide at x = 2 covers 1.5 to 2.5, and one at x = 4
    // covers 3.5 to 4.5.
    auto volume = [&](const char* name, float x) {
        GameObject* o = engine.createObject(name, nullptr, false);
        o->setPosition({x, 0.0f, 0.0f});
        auto* box = o->addComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {1.0f, 1.0f, 1.0f};
        o->setActive(true);
        return o;
    };
    GameObject* plain = volume("Plain", 2.0f);
    auto* station = volume("Station", 4.0f)->addComponent<CountingStation>();

    Player* p = makeCharacter<Player>("Player", {0, 0, 0});
    physicsStep();
    stick->setInput(1.0f, 0.0f);
    // The first step only switches to walking, so 59 steps of 0.1 bring the player to about x =
    // 5.9. With its radius of 0.3 it is clear of the station beyond x = 4.8, so the exit is
    // counted as well.
    physicsStep(60);  // through both volumes to x = 6
    EXPECT_EQ(station->entered, 1);
    EXPECT_EQ(station->left, 1);
    EXPECT_EQ(station->last, p);
    stick->setInput(-1.0f, 0.0f);
    // Already walking, it covers 3 units at once, from about 5.9 to 2.9. That is out of the
    // station, whose reach ends at 3.2, but short of the plain volume, which is touched from 2.8
    // on. The component added next is thus in place before contact begins.
    physicsStep(30);  // back into the station
    EXPECT_EQ(station->entered, 2);
    EXPECT_EQ(station->left, 2);
    EXPECT_EQ(station->kept, 0) << "characters never call KeepInteracting";

    // A volume walked through as a plain one becomes a station when one is added to it.
    auto* late = plain->addComponent<CountingStation>();
    physicsStep(30);  // on through it to x = 0
    EXPECT_EQ(late->entered, 1);
    EXPECT_EQ(late->left, 1);
    EXPECT_EQ(station->entered, 2);
}

TEST_F(CharacterTest, SceneDataSetsTheFieldsAndTheDumpShowsTheStates) {
    const auto doc = nlohmann::json::parse(R"({"objects": [
        {"id": "player", "name": "Player", "position": [1, 0, 1], "components": [
            {"type": "Rigidbody"}, {"type": "CircleCollider", "radius": 0.3}, {"type": "Animator"},
            {"type": "Player", "Body": {"ref": "player"}, "AnimController": {"ref": "player"},
             "MoveSpeed": 6, "ItemCapacity": 4, "ItemParent": {"ref": "stack"}, "ItemRefPos": {"ref": "top"},
             "TakeItemEase": "OutSine", "TakeItemDuration": 0.5, "RotateSpeed": 8}],
         "children": [{"id": "stack", "name": "Stack", "children": [{"id": "top", "name": "Top"}]}]}]})");
    // References in the data are names of objects: Body and AnimController both point at the
    // player itself, and the matching component is picked from it.
    engine.goLive(SceneFile::buildFromJson(engine, doc, "player.json", "Level"));
    physicsStep();
    Player* p = gm->Player.get();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->RotateSpeed, 8);
    EXPECT_EQ(p->TakeItemEase, Ease::OutSine);
    EXPECT_EQ(p->Body->constraints, FreezeAll) << "idle from the first frame";

    // The dump gives the state slots by name and the stack as a number, so a reader of it sees the
    // live state next to the fields set from the data.
    const nlohmann::json d = engine.registry().dump(*p);
    EXPECT_EQ(d["MoveSpeed"], 6);
    EXPECT_EQ(d["ItemCapacity"], 4);
    EXPECT_EQ(d["CurrentState"], "Idle");
    EXPECT_EQ(d["CurrentUpperState"], "HandsFree");
    EXPECT_EQ(d["CurrentItem"], "None");
    EXPECT_EQ(d["Items"], 0);
    EXPECT_EQ(d["ItemsCount"], 0);
}

// Along the floor a look is worked out from the half angle (every walking step asks for one);
// it must still turn forward onto the direction, and agree with the general way for directions
// off the floor's plane by a hair.
TEST(LookRotationTest, AlongTheFloorTurnsForwardOntoTheDirection) {
    // Includes directions straight behind, where the half angle reaches a quarter turn, with a
    // negative zero and a tiny offset to either side of it. Some are longer than 1: (3, 0, 4) has
    // to be treated as (0.6, 0, 0.8).
    const std::vector<glm::vec3> directions = {
        {0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {-0.0f, 0, -1}, {3, 0, 4}, {-2, 0, -2},
        {1e-4f, 0, -1}, {-1e-4f, 0, -1}, {0.6f, 0, -0.8f},
    };
    for (const glm::vec3& d : directions) {
        const glm::quat q = lookRotation(d);
        const glm::vec3 unit = glm::normalize(d);
        const glm::vec3 forward = q * glm::vec3(0, 0, 1);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-6f) << d.x << " " << d.z;
        EXPECT_NEAR(forward.x, unit.x, 1e-5f) << d.x << " " << d.z;
        EXPECT_NEAR(forward.y, 0.0f, 1e-6f) << d.x << " " << d.z;
        EXPECT_NEAR(forward.z, unit.z, 1e-5f) << d.x << " " << d.z;
        EXPECT_TRUE(facesAlong(q, unit)) << d.x << " " << d.z;
        // The general way, for the same direction a hair above the floor: the same turn.
        const glm::quat general = lookRotation(d + glm::vec3(0, 1e-7f, 0));
        // A quaternion and its negative describe the same rotation, so the sign of the dot product
        // is dropped. A magnitude of 1 means the same turn.
        EXPECT_NEAR(std::abs(glm::dot(q, general)), 1.0f, 1e-5f) << d.x << " " << d.z;
    }
}

}  // namespace
