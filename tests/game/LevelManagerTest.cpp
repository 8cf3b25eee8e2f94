// The level manager: its registries, the random picks of customers and employees, and customer
// spawning.
#include <map>
#include <string>

#include "StationFixture.h"
#include "game/stations/GameTable.h"

using namespace sp;
using namespace sp::game;

namespace {

// Checks which stations the level manager lists, which of them its random picks return, and when
// it sends customers. The helpers build a shelf or table and step the engine one frame, so that it
// is registered before a test asks for it. Picks are judged over many draws, either by counting
// the results or by checking each one. Spawning is driven in two ways: by calling SpawnCustomer
// directly, or by setting the game state and letting simulated time run its timer.
class LevelManagerTest : public sp::game::testing::StationFixture {
protected:
    /// An active (or passive) shelf of `kind` with `stock` items on it, registered.
    Shelf* shelfWith(ItemType kind, int stock, InteractableState state = InteractableState::Active, int slots = 3) {
        // The number also sets the place: shelf 1 stands at x = 4, shelf 2 at x = 8, so no two
        // share a spot.
        const int id = ++ids;
        Shelf* s = makeShelf(0, state, id, slots, kind, {4.0f * static_cast<float>(id), 0, 4});
        engine.step();
        for (int i = 0; i < stock; ++i) s->AddItemFromItems(pools->GetItemFromPool(kind), true);
        return s;
    }
    /// A table with `free` free seats out of `seats`, registered on its first frame.
    GameTable* tableWith(int seats, int free, InteractableState state = InteractableState::Active) {
        // Created switched off, so that state, ID and seats are all in place before the table's
        // first frame.
        GameObject* obj = engine.createObject("Table" + std::to_string(++ids), nullptr, false);
        auto* t = obj->addComponent<GameTable>();
        t->CurrentState = state;
        t->ID = ids;  // tables keep their state under their own keys
        for (int i = 0; i < seats; ++i) {
            auto* seat = engine.createObject("Seat", obj)->addComponent<ItemPlacer>();
            // The free seats come first: with 3 seats and 1 free, seat 0 is free and seats 1 and 2
            // are taken.
            seat->IsItFull = i >= free;
            t->CustomerPlacers.emplace_back(seat);
        }
        obj->setActive(true);
        engine.step();
        return t;
    }
    // Counts how often each pointer comes back. One that is never drawn gets no entry, so the
    // map's size is the number of different results, a null among them. T appears only in the
    // return type and must be given by the caller.
    template <class T, class F>
    std::map<T*, int> tally(int draws, F pick) {
        std::map<T*, int> n;
        for (int i = 0; i < draws; ++i) ++n[pick()];
        return n;
    }
    // Shared by shelves and tables, so no two stations built here get the same number.
    int ids = 0;
};

TEST_F(LevelManagerTest, ATableIsListedOnceHoweverManySeatsAreFree) {
    GameTable* many = tableWith(3, 3);
    GameTable* one = tableWith(3, 1);
    tableWith(3, 0);                               // full
    tableWith(3, 3, InteractableState::Passive);  // not bought
    ASSERT_EQ(level->GameTables.size(), 4u);
    // The full table counts as active and the passive one does not; free seats matter only to the
    // pick.
    EXPECT_EQ(level->GetActiveTablesCount(), 3);
    const auto n = tally<GameTable>(4000, [&] { return level->GetRandomGameTableFromList(); });
    EXPECT_EQ(n.size(), 2u) << "only the two bought tables with a free seat";
    // One entry per free seat would split the draws 3 to 1, about 3000 to 1000. An even pick
    // strays by about 32 (one standard deviation), so 150 leaves ample room for chance.
    EXPECT_NEAR(n.at(many), 2000, 150);
    EXPECT_NEAR(n.at(one), 2000, 150);
}

TEST_F(LevelManagerTest, ShelfPicksFilterByStateStockRoomAndKind) {
    Shelf* stocked = shelfWith(ItemType::ComicBook, 2);
    Shelf* empty = shelfWith(ItemType::ComicBook, 0);
    Shelf* busy = shelfWith(ItemType::ComicBook, 2);
    busy->AddCustomerList(makeCharacter<Customer>("Busy", {0, 0, 0}));  // at its capacity of 1
    shelfWith(ItemType::ComicBook, 0, InteractableState::Passive);
    Shelf* fullFigures = shelfWith(ItemType::Figure, 3);
    Shelf* roomyFigures = shelfWith(ItemType::Figure, 1);
    ASSERT_EQ(level->Shelves.size(), 6u);

    // Customers: bought, stocked and with room for one more.
    for (int i = 0; i < 50; ++i) {
        // Fifty draws show that the empty, busy and passive shelves stay out, not that each
        // allowed shelf turns up.
        Shelf* s = level->GetRandomShelvesFromList();
        EXPECT_TRUE(s == stocked || s == fullFigures || s == roomyFigures) << s->gameObject()->name();
    }
    // Employees restocking figures: the one with a free slot, every time; none when all are full.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(level->GetRandomShelvesFromList(ItemType::Figure), roomyFigures);
    // The shelf held 1 figure in 3 slots; these two fill it, and then no figure shelf has room.
    roomyFigures->AddItemFromItems(pools->GetItemFromPool(ItemType::Figure), true);
    roomyFigures->AddItemFromItems(pools->GetItemFromPool(ItemType::Figure), true);
    EXPECT_EQ(level->GetRandomShelvesFromList(ItemType::Figure), nullptr);
    EXPECT_EQ(level->GetRandomShelvesFromList(ItemType::GameCard), nullptr);
    EXPECT_NE(empty, nullptr);
}

TEST_F(LevelManagerTest, TheMachinePickFindsABoughtMachineAndNoneWhenThereIsNone) {
    EXPECT_EQ(level->GetRandomMachineFromList(), nullptr) << "asked against the rule: still safe";
    Machine* passive = makeMachine(100, InteractableState::Passive, 1);
    engine.step();
    EXPECT_EQ(level->GetActiveMachineCount(), 0);
    EXPECT_EQ(level->GetRandomMachineFromList(), nullptr);
    Machine* active = makeMachine(0, InteractableState::Active, 2);
    engine.step();
    // The passive machine is listed as well; the count and the pick filter it out by state.
    EXPECT_EQ(level->Machines.size(), 2u);
    EXPECT_EQ(level->GetActiveMachineCount(), 1);
    EXPECT_EQ(level->GetRandomMachineFromList(), active);
    EXPECT_NE(passive, active);
    EXPECT_EQ(level->GetEmployeeCost(3), 300);
}

TEST_F(LevelManagerTest, ACustomersWantNeverGrowsFromOneSpawnToTheNext) {
    Shelf* s = shelfWith(ItemType::ComicBook, 3);
    // Set by hand, since this test calls SpawnCustomer itself and never enters play.
    level->Control = true;
    level->MaxCustomerCapacity = 1;
    // Taken out once to give it a bubble, then switched off so that the spawns below find this
    // same customer in the pool.
    Customer* pooled = pools->GetCustomerFromPool();
    UICharacterCanvas* bubble = giveBubble(pooled);
    pooled->gameObject()->setActive(false);
    int previous = 4;  // the template's
    for (int i = 0; i < 40; ++i) {
        level->SpawnCustomer();
        ASSERT_EQ(pools->GetActiveCustomersCount(), 1);
        Customer* c = pools->CustomerPool[0].get();
        EXPECT_GE(c->ItemCapacity, 1);
        EXPECT_LE(c->ItemCapacity, previous);
        // Each want becomes the upper bound for the next, so a single rise fails the test.
        previous = c->ItemCapacity;
        EXPECT_EQ(c->Interactable.get(), s);
        EXPECT_EQ(c->Target, s->AITarget->position());
        EXPECT_EQ(bubble->ImgItem->sprite, "ComicBook") << "what it wants, from the pool's template";
        ASSERT_EQ(s->Customers.size(), 1u);
        // Leaving the shelf and switching the customer off make room for the next round, as the
        // level allows only one active customer.
        s->RemoveCustomerList(c);
        c->gameObject()->setActive(false);  // back in the pool
    }
    EXPECT_EQ(pools->CustomerPool.size(), 1u) << "the same customer every time";
    // If the want is drawn evenly from 1 up to the last one, each draw hits 1 with a chance of at
    // least 1/4, so forty misses in a row come to about 1 in 100,000.
    EXPECT_EQ(previous, 1) << "forty draws bring it down to 1";
}

TEST_F(LevelManagerTest, SpawningStartsWithTheFirstShelfAndSendsNobodyBeforePlayOrBeyondCapacity) {
    level->CustomerDelayTime = 2.0f;
    level->MaxCustomerCapacity = 2;
    Shelf* comics = shelfWith(ItemType::ComicBook, 3);
    Shelf* cards = shelfWith(ItemType::GameCard, 3);
    // The timer's runs at 2 s and 4 s fall in this stretch and send nobody.
    engine.runFor(5.0);
    EXPECT_EQ(pools->GetActiveCustomersCount(), 0) << "not in play yet";

    gm->SetState(GameState::InGame);
    EXPECT_TRUE(level->Control);
    engine.runFor(1.0);  // 6 s: the period's third run
    EXPECT_EQ(pools->GetActiveCustomersCount(), 1);
    engine.runFor(2.0);
    EXPECT_EQ(pools->GetActiveCustomersCount(), 2);
    // Covers the runs at 10 s and 12 s, both of them with two customers already active.
    engine.runFor(4.0);
    EXPECT_EQ(pools->GetActiveCustomersCount(), 2) << "at capacity: nobody more";
    Customer* done = pools->CustomerPool[0].get();
    // The shelf was picked at random, so the customer is taken off both; one of the two calls has
    // nothing to remove.
    comics->RemoveCustomerList(done);  // it has what it came for
    cards->RemoveCustomerList(done);
    done->gameObject()->setActive(false);
    engine.runFor(2.0);
    EXPECT_EQ(pools->GetActiveCustomersCount(), 2) << "one came back, one more was sent";
    EXPECT_TRUE(level->isInvoking("SpawnCustomer"));
}

TEST_F(LevelManagerTest, NoShelfWithStockMeansNoSpawnButTheTimerGoesOn) {
    level->CustomerDelayTime = 1.0f;
    level->MaxCustomerCapacity = 3;
    shelfWith(ItemType::ComicBook, 0);
    gm->SetState(GameState::InGame);
    // Three runs pass, at 1, 2 and 3 s, with play on and room for three customers, so the missing
    // stock is the only thing holding them back.
    engine.runFor(3.5);
    EXPECT_EQ(pools->GetActiveCustomersCount(), 0);
    EXPECT_TRUE(level->isInvoking("SpawnCustomer"));
}

TEST_F(LevelManagerTest, TheHRCameraShowsForThreeSeconds) {
    level->HRCam = engine.createObject("HRCam", nullptr, false);
    level->OpenHRCam();
    EXPECT_TRUE(level->HRCam->activeSelf());
    // 2.95 s and then 3.05 s: the two checks lie 0.05 s either side of the three seconds, so they
    // do not hang on one exact frame.
    engine.runFor(2.95);
    EXPECT_TRUE(level->HRCam->activeSelf());
    engine.runFor(0.1);
    EXPECT_FALSE(level->HRCam->activeSelf());
}

}  // namespace
