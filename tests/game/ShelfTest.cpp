// The shelf: stocking slot by slot, customers taking what they came for and going on to the
// register, and the stock it saves and restores.
#include <string>

#include "StationFixture.h"
#include "game/frame/GlobalConsts.h"

using namespace sp;
using namespace sp::game;

namespace {

// Drives shelves through simulated frames, with players stocking them, customers emptying them and
// a save behind them. The helpers write a save, build a shelf that restores from it, and sign a
// customer up; the tests then call Interaction and advance the engine's clock. An item leaves its
// giver at once but joins the receiver's Items about a second later, so many checks fall on either
// side of that landing. Order matters: the save must be written before the shelf's first frame,
// which reads it.
class ShelfTest : public sp::game::testing::StationFixture {
protected:
    /// An active comic shelf of `slots` slots whose save says it holds `stock`; first frame run.
    Shelf* savedShelf(int stock, int slots = 6, int id = 1, glm::vec3 at = {0, 0, 4}) {
        // The id prefix has to match the ID given to makeShelf below, or the shelf would find none
        // of these values.
        const std::string i = std::to_string(id);
        prefs->setInt(i + "ShelfCurrentState", 1);
        prefs->setInt(i + "ShelfCostInt", 0);
        prefs->setInt(i + "ShelfItemCount", stock);
        prefs->setInt(i + "ShelfItemTypeInt", static_cast<int>(ItemType::ComicBook));
        prefs->flush();
        // Built as Passive with a price of 300 on purpose: the saved state 1 and cost 0 take over
        // when the first frame runs.
        Shelf* s = makeShelf(300, InteractableState::Passive, id, slots, ItemType::ComicBook, at);
        engine.step();
        return s;
    }
    // Finds the slot by comparing placer addresses, so it tells where an item belongs even while
    // it is still in flight; -1 means its placer is not one of this shelf's.
    static int slotOf(const Shelf* s, const Item* item) {
        for (std::size_t i = 0; i < s->ItemPlacerList.size(); ++i)
            if (item->Placer.get() == s->ItemPlacerList[i].get()) return static_cast<int>(i);
        return -1;
    }
    /// A customer sent to `s`, wanting `want` items, standing in it.
    Customer* shopper(Shelf* s, int want) {
        // Only signs the customer up. No item is handed over until the test calls the shelf's
        // Interaction with it.
        Customer* c = makeCharacter<Customer>("Shopper", {0, 0, 3});
        c->ItemCapacity = want;
        engine.step();
        c->Interactable = s;
        s->AddCustomerList(c);
        return c;
    }
};

TEST_F(ShelfTest, AFullShelfShowsFullAndRefillsTheFirstFreeSlotInOrder) {
    Shelf* s = savedShelf(6);
    ASSERT_EQ(s->Items.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(slotOf(s, s->Items[static_cast<std::size_t>(i)].get()), i) << "restored into the first slots";
        EXPECT_EQ(s->Items[static_cast<std::size_t>(i)]->gameObject()->localPosition(), glm::vec3(0.0f));
    }
    EXPECT_TRUE(signUp(s->ShelfCanvas));

    // Each removal frees the slot of the item it returns, so slots 5 and 4 are now empty and four
    // items remain.
    Item* last = s->RemoveItemFromItems(nullptr);
    Item* before = s->RemoveItemFromItems(nullptr);
    EXPECT_EQ(slotOf(s, last), 5) << "the last landed goes first";
    EXPECT_EQ(slotOf(s, before), 4);
    EXPECT_FALSE(s->ItemPlacerList[5]->IsItFull);
    EXPECT_FALSE(s->ItemPlacerList[4]->IsItFull);

    Player* p = makePlayer();
    load<ComicBook>(p, ItemType::ComicBook, 1);
    s->Interaction(p);
    EXPECT_FALSE(signUp(s->ShelfCanvas)) << "the pass refreshes the sign";
    // The slot is taken at take-off, not at landing, which keeps a later pass from sending a
    // second item to the same place.
    EXPECT_TRUE(s->ItemPlacerList[4]->IsItFull) << "the first free slot, in list order";
    EXPECT_FALSE(s->ItemPlacerList[5]->IsItFull);
    EXPECT_EQ(s->Items.size(), 4u) << "in the air, not on the shelf yet";
    engine.runFor(1.05);
    EXPECT_EQ(s->Items.size(), 5u);
    EXPECT_EQ(slotOf(s, s->Items.back().get()), 4);
}

TEST_F(ShelfTest, StocksOneItemPerPassIntoTheFreeSlotsAndOnlyOfItsKind) {
    Shelf* s = savedShelf(3);
    Player* p = makePlayer(10);
    load<Figure>(p, ItemType::Figure, 2);
    s->Interaction(p);
    engine.runFor(0.5);
    EXPECT_EQ(p->Items.size(), 2u) << "figures stay on a comic shelf's stocker";
    s->EndInteraction(p);
    // Empties the player's hands, so the counts below start from the five comics alone.
    p->CleaItems();

    load<ComicBook>(p, ItemType::ComicBook, 5);
    s->Interaction(p);
    EXPECT_EQ(p->Items.size(), 4u) << "one at once";
    // Just past the 0.1 s interval, so exactly one more pass has run: 5 carried, 4 after the first
    // pass, 3 now.
    engine.runFor(0.11);
    EXPECT_EQ(p->Items.size(), 3u) << "the next 0.1 s later";
    engine.runFor(0.1);
    EXPECT_EQ(p->Items.size(), 2u);
    engine.runFor(1.0);
    EXPECT_EQ(p->Items.size(), 2u) << "three free slots, two stay on the player";
    EXPECT_EQ(s->Items.size(), 6u);
    EXPECT_TRUE(signUp(s->ShelfCanvas));
    engine.runFor(GlobalConsts::ContentsSaveSeconds);
    EXPECT_EQ(durable("1ShelfItemCount"), 6) << "each landed item is saved within a second of landing";

    // The last stocked item lands after the player has walked off: the sign is right anyway.
    s->RemoveItemFromItems(nullptr);
    // Ends the stocking still running from above, then starts and stops a new one within the same
    // frame, so a single comic takes off for the one free slot.
    s->EndInteraction(p);
    s->Interaction(p);
    s->EndInteraction(p);
    EXPECT_FALSE(signUp(s->ShelfCanvas));
    engine.runFor(1.1);
    EXPECT_TRUE(signUp(s->ShelfCanvas));
}

TEST_F(ShelfTest, ACustomerWantingThreeTakesTheTwoThereAndWaitsForTheThird) {
    Shelf* s = savedShelf(2);
    auto* registerObj = engine.createObject("CashRegister");
    CashRegister* reg = registerObj->addComponent<CashRegister>();
    engine.step();
    ASSERT_EQ(level->CashRegister.get(), reg);

    Customer* c = shopper(s, 3);
    s->Interaction(c);
    // Long enough for two passes, at once and 0.1 s later. ItemsCount grows when an item is handed
    // over, Items only when it lands.
    engine.runFor(0.15);
    EXPECT_EQ(c->ItemsCount.size(), 2u) << "one per pass";
    EXPECT_TRUE(s->Items.empty());
    engine.runFor(2.0);
    EXPECT_EQ(durable("1ShelfItemCount"), 0);
    EXPECT_EQ(c->Items.size(), 2u);
    EXPECT_TRUE(reg->Customers.empty()) << "still waiting";
    EXPECT_EQ(s->Customers.size(), 1u);

    Player* p = makePlayer();
    load<ComicBook>(p, ItemType::ComicBook, 1);
    s->Interaction(p);
    engine.runFor(1.05);  // the player's item lands on the shelf
    engine.runFor(0.1);   // the customer is handed it
    EXPECT_EQ(c->ItemsCount.size(), 3u);
    EXPECT_TRUE(reg->Customers.empty()) << "queued only once its third item has landed on it";
    // The third comic needs its own flight of about a second; after that the customer moves from
    // the shelf's list to the register's.
    engine.runFor(1.1);
    ASSERT_EQ(reg->Customers.size(), 1u);
    EXPECT_EQ(reg->Customers[0].get(), c);
    EXPECT_TRUE(s->Customers.empty());
}

TEST_F(ShelfTest, ACustomerSentToAnotherShelfIsIgnored) {
    Shelf* a = savedShelf(3, 6, 1);
    Shelf* b = savedShelf(3, 6, 2, {6, 0, 4});
    Customer* c = shopper(a, 2);
    // The customer is signed up at shelf a, so b must hand over nothing, though a second would be
    // time for several passes.
    b->Interaction(c);
    engine.runFor(1.0);
    EXPECT_TRUE(c->ItemsCount.empty());
    EXPECT_EQ(b->Items.size(), 3u);
}

TEST_F(ShelfTest, ASavedStockComesBackOnlyIntoFreeSlotsAndStaysDurable) {
    struct Case {
        int stock;
        std::size_t shown;
    };
    int id = 0;
    // Stock that fits, a negative count and one far beyond the slots: 4 stays 4, -3 becomes 0 and
    // 1000000000 is cut to the 6 slots. The corrected count is also written back.
    for (const Case k : {Case{4, 4}, Case{-3, 0}, Case{1000000000, 6}}) {
        SCOPED_TRACE(k.stock);
        ++id;
        Shelf* s = savedShelf(k.stock, 6, id, {6.0f * static_cast<float>(id), 0, 4});
        EXPECT_EQ(s->Items.size(), k.shown);
        EXPECT_EQ(durable(std::to_string(id) + "ShelfItemCount"), static_cast<int>(k.shown))
            << "the count a kill would find is the count shown";
    }
    int switchedOn = 0;
    for (auto& item : pools->ComicBookPool)
        if (item->gameObject()->activeInHierarchy()) ++switchedOn;
    // The three shelves share one pool and show 4 + 0 + 6 comics, so an item taken for a slot that
    // does not exist would push this above 10.
    EXPECT_EQ(switchedOn, 10) << "no surplus item left floating";

    // A stock of another kind than the shelf's is not put back.
    prefs->setInt("9ShelfCurrentState", 1);
    // Written by hand because savedShelf always stores the comic kind.
    prefs->setInt("9ShelfItemCount", 2);
    prefs->setInt("9ShelfItemTypeInt", static_cast<int>(ItemType::Figure));
    Shelf* s = makeShelf(300, InteractableState::Passive, 9, 6, ItemType::ComicBook, {30, 0, 4});
    engine.step();
    EXPECT_TRUE(s->Items.empty());
}

TEST_F(ShelfTest, APassiveShelfSavesItsPriceWithoutItsStockAndWithoutAFlush) {
    Shelf* s = makeShelf(300, InteractableState::Passive, 12);
    // Counted before the first frame, so a flush caused by the shelf's start would show. The
    // values read below are set in the prefs but not yet forced to disk.
    const int flushes = prefs->flushCount();
    engine.step();
    EXPECT_EQ(prefs->getInt("12ShelfCostInt"), 300);
    EXPECT_EQ(prefs->getInt("12ShelfCurrentState"), 0);
    EXPECT_FALSE(prefs->hasKey("12ShelfItemCount"));
    EXPECT_EQ(prefs->flushCount(), flushes);
    EXPECT_EQ(s->TxtCost->text, "300");
    EXPECT_EQ(level->Shelves.size(), 1u) << "registered although not bought";
}

}  // namespace
