// The production machine: production in play up to its capacity, the hand-over to the
// characters in it, its schedules, and the pile, interval and capacity it saves and restores.
#include <string>

#include "StationFixture.h"
#include "game/frame/GlobalConsts.h"

using namespace sp;
using namespace sp::game;

namespace {

// Runs a production machine through simulated time and checks its pile, its sign and what it
// saves. A test starts either from a fresh machine or from values written to prefs, which the
// machine takes up on its first frame. Characters enter and leave through Interaction and
// EndInteraction, and the hand-over is followed by counting items on both sides while the engine
// runs. durable() is compared with the pile on show, so the saved count is checked along with the
// visible one. A parameterised suite at the end loads unusable saves through the same fixture.
class MachineTest : public sp::game::testing::StationFixture {
protected:
    /// An active machine whose save says it holds `pile` comic books; its first frame run.
    Machine* savedActive(int pile, int id = 1) {
        // The machine's ID is the prefix of its keys, so the values must be written under the same
        // id that makeMachine gets below.
        const std::string i = std::to_string(id);
        prefs->setInt(i + "MachinebhhCurrentState", 1);
        prefs->setInt(i + "MachinekhbgkgfCostInt", 0);
        prefs->setInt(i + "MachinebkbkItemCount", pile);
        prefs->setInt(i + "MachineohygyfbvItemTypeInt", static_cast<int>(ItemType::ComicBook));
        prefs->flush();
        // Built passive and with a price of 500, so if it turns out active, that can only come
        // from the save.
        Machine* m = makeMachine(500, InteractableState::Passive, id);
        engine.step();
        return m;
    }
    // Height at which the next item will lie: 1.0 for an empty pile, plus 0.1 for each comic book.
    static float pileTop(const Machine* m) { return m->ItemPlacer->position().y; }
};

TEST_F(MachineTest, InPlayAMachineOfFiveEveryThreeSecondsIsFullAfterFifteenAndStops) {
    Machine* m = makeMachine(0, InteractableState::Active);
    engine.step();
    engine.runFor(5.0);
    EXPECT_TRUE(m->Items.empty()) << "no production before play";

    gm->SetState(GameState::InGame);
    // Items come 3, 6, 9 and 12 s after play begins. Had the interval been running since the load,
    // 5 s earlier, the fifth would already be there at 13 s.
    engine.runFor(14.9);
    EXPECT_EQ(m->Items.size(), 4u);
    EXPECT_FALSE(signUp(m->Canvas));
    engine.runFor(0.2);
    EXPECT_EQ(m->Items.size(), 5u);
    EXPECT_TRUE(signUp(m->Canvas));
    EXPECT_NEAR(pileTop(m), 1.0f + 5 * 0.1f, 1e-4f) << "the pile's base plus five comic books";
    // The first item lies on the base at 1.0 and the fifth at 1.4, one item's height below the
    // placer.
    for (std::size_t i = 0; i < m->Items.size(); ++i)
        EXPECT_NEAR(m->Items[i]->gameObject()->position().y, 1.0f + 0.1f * static_cast<float>(i), 1e-4f);
    engine.runFor(9.0);
    EXPECT_EQ(m->Items.size(), 5u) << "nothing more while full";
    // The pool has not grown past the pile, so the full machine did not fetch spare items either.
    EXPECT_EQ(pools->ComicBookPool.size(), 5u);
    EXPECT_EQ(durable("1MachinebkbkItemCount"), 5) << "a kill now keeps the pile";
}

TEST_F(MachineTest, HandsItsTopItemToThePlayerOneAtATimeAndShowsFullWhenTheStackIs) {
    Machine* m = savedActive(3);
    // Lowered from the scene's 5 so that the three restored items fill the machine and taking one
    // takes it below full.
    m->_capacity = 3;
    Player* p = makePlayer(5);
    engine.step();
    ASSERT_EQ(m->Items.size(), 3u);
    // Kept before the hand-over, since Items.back() is a different item afterwards.
    Item* top = m->Items.back().get();

    m->Interaction(p);
    EXPECT_EQ(p->ItemsCount.size(), 1u) << "the first one goes at once";
    EXPECT_EQ(p->ItemsCount.front().get(), top);
    EXPECT_EQ(m->Items.size(), 2u);
    EXPECT_FALSE(signUp(m->Canvas));
    EXPECT_NEAR(pileTop(m), 1.2f, 1e-4f);
    // The checks fall at 0.45 s and 0.55 s, either side of the half-second pass; the third item
    // follows at 1 s.
    engine.runFor(0.45);
    EXPECT_EQ(p->ItemsCount.size(), 1u);
    engine.runFor(0.1);
    EXPECT_EQ(p->ItemsCount.size(), 2u) << "the next half a second later";
    engine.runFor(0.5);
    EXPECT_EQ(p->ItemsCount.size(), 3u);
    EXPECT_TRUE(m->Items.empty());
    // The emptied pile reaches the durable save with a delay, so the test waits that long before
    // reading it.
    engine.runFor(GlobalConsts::ContentsSaveSeconds);
    EXPECT_EQ(durable("1MachinebkbkItemCount"), 0) << "a kill a second later does not bring them back";

    // A full stack: the player's bubble says so on every pass.
    Player* full = p;
    // The player holds 3 items, so lowering the capacity from 5 to 3 makes the stack full without
    // another hand-over.
    full->ItemCapacity = 3;
    full->CharacterCanvas->TxtItemAmount->gameObject()->setActive(false);
    // The player never left, so the passes are still running. The pile is empty by now, and the
    // bubble is shown all the same.
    engine.runFor(0.5);
    EXPECT_TRUE(full->CharacterCanvas->TxtItemAmount->gameObject()->activeSelf());
    EXPECT_EQ(full->CharacterCanvas->TxtItemAmount->text, "FULL");
}

TEST_F(MachineTest, ACharacterCarryingAnotherKindOrWithNoRoomGetsNothing) {
    Machine* m = savedActive(3);
    Player* p = makePlayer(5);
    // One figure in a stack of 5 leaves room, so the kind is the only reason for the refusal.
    load<Figure>(p, ItemType::Figure, 1);
    m->Interaction(p);
    engine.runFor(1.0);
    EXPECT_EQ(m->Items.size(), 3u);
    EXPECT_EQ(p->ItemsCount.size(), 1u);
    EXPECT_NE(p->CharacterCanvas->TxtItemAmount->text, "FULL") << "not full, only of another kind";
    // Ends the player's passes, so that whatever happens next comes from the employee's entry
    // alone.
    m->EndInteraction(p);

    // An employee with no room: passed over, and not told it is full (only the player is).
    auto* e = makeCharacter<Employee>("Employee", {0, 0, 0});
    e->ItemCapacity = 0;
    engine.step();
    m->Interaction(e);
    engine.runFor(1.0);
    EXPECT_EQ(m->Items.size(), 3u);
}

TEST_F(MachineTest, EveryEntryStartsOneMorePassScheduleAndTheLastToLeaveEndsThemAll) {
    // Saved along with the pile, so that the machine holds 14 with a capacity of 14. The test
    // hands out 12, and neither the pile nor the player's 20 places may run out before that.
    prefs->setInt("1MachinkoklokleCapacityInt", 14);
    Machine* m = savedActive(14);
    Player* p = makePlayer(20);
    auto* a = makeCharacter<Employee>("A", {0, 0, 0});  // no room: they only come and go
    auto* b = makeCharacter<Employee>("B", {0, 0, 0});
    engine.step();
    const auto given = [&] { return static_cast<int>(p->ItemsCount.size()); };

    m->Interaction(p);
    EXPECT_EQ(given(), 1) << "each entry runs a pass at once";
    // These three entries each run a pass at once, and every pass also serves the player: 1 + 3 =
    // 4.
    m->Interaction(a);
    m->Interaction(b);
    m->Interaction(a);  // reported twice: listed once, but one more schedule all the same
    EXPECT_EQ(m->_characters.size(), 3u);
    EXPECT_EQ(given(), 4);
    // Four schedules with one pass each add 4, which makes 8; the next half second makes it 12.
    engine.runFor(0.51);
    EXPECT_EQ(given(), 8) << "four schedules side by side, a pass each";
    // One call is enough for a character that entered twice, because it is listed only once.
    m->EndInteraction(a);
    m->EndInteraction(b);
    engine.runFor(0.5);
    EXPECT_EQ(given(), 12) << "all four run on while someone is inside";
    m->EndInteraction(p);
    EXPECT_FALSE(m->isInvoking("InvokeInteraction")) << "the last to leave cancels every one";
    // Time for four more passes of every schedule. The pile stays at 14 - 12 = 2, so none of them
    // is left running.
    engine.runFor(2.0);
    EXPECT_EQ(m->Items.size(), 2u);
}

TEST_F(MachineTest, ASavedActiveMachineComesBackWithItsPileWithoutProducingBeforePlay) {
    Machine* m = savedActive(4);
    ASSERT_EQ(m->Items.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(m->Items[i]->ItemType, ItemType::ComicBook);
        EXPECT_NEAR(m->Items[i]->gameObject()->position().y, 1.0f + 0.1f * static_cast<float>(i), 1e-4f)
            << "stacked from the base";
    }
    EXPECT_NEAR(pileTop(m), 1.4f, 1e-4f);
    EXPECT_EQ(durable("1MachinebkbkItemCount"), 4) << "the count a kill would find is the count shown";
    // More than three production intervals of 3 s, yet nothing is added, as the game is not in
    // play.
    engine.runFor(10.0);
    EXPECT_EQ(m->Items.size(), 4u);
    EXPECT_EQ(level->Machines.size(), 1u);
}

TEST_F(MachineTest, ASavedIntervalAndCapacityWinOverTheScenesAndAreKeptDurableThroughTheLoad) {
    // Written before savedActive, which does not touch these two keys and flushes them together
    // with its own.
    prefs->setInt("1MachinehnouhuhukProduceItemInt", 2);
    prefs->setInt("1MachinkoklokleCapacityInt", 10);
    Machine* m = savedActive(7);
    EXPECT_EQ(m->_produceItemDuration, 2);
    EXPECT_EQ(m->_capacity, 10);
    EXPECT_EQ(m->Items.size(), 7u) << "a pile above the scene's capacity of 5 is restored as it was";
    EXPECT_EQ(durable("1MachinehnouhuhukProduceItemInt"), 2);
    EXPECT_EQ(durable("1MachinkoklokleCapacityInt"), 10);

    // The argument is added to the interval: 2 - 2 would be 0, and the machine holds it at 1.
    m->UpdateProduceItem(-2);
    EXPECT_EQ(m->_produceItemDuration, 1) << "an upgrade never leaves it producing every frame";
}

// The first six numbers go into the save; pile and the want fields are what the machine must show
// afterwards. Where a saved value is unusable, the expected one is the scene's: interval 3,
// capacity 5, price 500 or state Active.
struct Corrupt {
    // Free text, turned into the test's name when the suite is instantiated.
    const char* what;
    int count, type, interval, capacity, cost, state;
    std::size_t pile;  // what comes back
    int wantInterval, wantCapacity, wantCost;
    InteractableState wantState;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from MachineTest.
class MachineCorruptSaveTest : public MachineTest, public ::testing::WithParamInterface<Corrupt> {};

TEST_P(MachineCorruptSaveTest, AbsurdSavedValuesAreIgnoredAndTheRestIsRestored) {
    const Corrupt& k = GetParam();
    prefs->setInt("1MachinebhhCurrentState", k.state);
    prefs->setInt("1MachinekhbgkgfCostInt", k.cost);
    prefs->setInt("1MachinebkbkItemCount", k.count);
    prefs->setInt("1MachineohygyfbvItemTypeInt", k.type);
    prefs->setInt("1MachinehnouhuhukProduceItemInt", k.interval);
    prefs->setInt("1MachinkoklokleCapacityInt", k.capacity);
    // The price of 500 and the active state differ from what some rows save, so the result shows
    // which side won. With a saved price of -40 and state 0, the price falls back to 500 but the
    // state is taken as passive, and its saved count of 2 gives no pile.
    Machine* m = makeMachine(500, InteractableState::Active);
    engine.step();
    EXPECT_EQ(m->Items.size(), k.pile);
    EXPECT_EQ(m->_produceItemDuration, k.wantInterval);
    EXPECT_EQ(m->_capacity, k.wantCapacity);
    EXPECT_EQ(m->Cost, k.wantCost);
    EXPECT_EQ(m->CurrentState, k.wantState);
    // The corrected count must be written back: a saved -5 becomes 0, and 2000000000 becomes
    // kMostRestoredPile.
    EXPECT_EQ(durable("1MachinebkbkItemCount"), static_cast<int>(k.pile)) << "the save is mended to what is shown";
    // Counts the active objects in the whole pool, which would reveal an item fetched for the pile
    // and then dropped from it.
    int active = 0;
    for (auto& c : pools->ComicBookPool)
        if (c->gameObject()->activeInHierarchy()) ++active;
    EXPECT_EQ(active, static_cast<int>(k.pile)) << "no item left switched on outside the pile";
}

// Each row spoils one saved value and keeps the others usable, so a wrong result points to the
// handling of that value. An unusable interval or capacity still restores the pile of 2, while an
// unusable item kind restores none.
INSTANTIATE_TEST_SUITE_P(
    Saves, MachineCorruptSaveTest,
    ::testing::Values(Corrupt{"negative count", -5, 1, 3, 5, 0, 1, 0, 3, 5, 0, InteractableState::Active},
                      Corrupt{"huge count", 2000000000, 1, 3, 5, 0, 1, kMostRestoredPile, 3, 5, 0,
                              InteractableState::Active},
                      Corrupt{"kind without a template", 3, 77, 3, 5, 0, 1, 0, 3, 5, 0, InteractableState::Active},
                      Corrupt{"another kind", 3, 3, 3, 5, 0, 1, 0, 3, 5, 0, InteractableState::Active},
                      Corrupt{"interval of 0", 2, 1, 0, 5, 0, 1, 2, 3, 5, 0, InteractableState::Active},
                      Corrupt{"negative interval", 2, 1, -6, 5, 0, 1, 2, 3, 5, 0, InteractableState::Active},
                      Corrupt{"negative capacity", 2, 1, 3, -1, 0, 1, 2, 3, 5, 0, InteractableState::Active},
                      Corrupt{"negative price", 2, 1, 3, 5, -40, 0, 0, 3, 5, 500, InteractableState::Passive},
                      Corrupt{"unknown state", 2, 1, 3, 5, 0, 9, 2, 3, 5, 0, InteractableState::Active}),
    [](const ::testing::TestParamInfo<Corrupt>& info) {
        // Test names allow only letters, digits and underscores, so "interval of 0" becomes
        // "interval_of_0". The cast is needed because isalnum is undefined for negative char
        // values.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

}  // namespace
