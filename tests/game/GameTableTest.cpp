// The poker table: the order seats go out in and its "FULL" sign, the garbage handed to whoever
// collects it at the table's own beat, the customers it seats (and the ones it must not), a
// whole visit walked through its volume, and its purchase and saved state.
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "StationFixture.h"
#include "game/characters/GameCard.h"
#include "game/characters/Garbage.h"
#include "game/stations/CashRegister.h"
#include "game/stations/GameTable.h"
#include "platform/ComponentRegistry.h"
#include "platform/Navigation.h"
#include "platform/Scheduler.h"

using namespace sp;
using namespace sp::game;

namespace {

class GameTableTest : public sp::game::testing::StationFixture {
protected:
    /// A table of `seats` seats at `at`, set up as the level has it: the pad, the table with a
    /// seat, a garbage spot and an in-use object per seat, the "FULL" sign, a one-second tick.
    /// Switched on, its first frame still to come.
    GameTable* makeTable(int cost, InteractableState state, int id = 1, int seats = 3, glm::vec3 at = {0, 0, 8}) {
        GameObject* obj = engine.createObject("Table" + std::to_string(id), nullptr, false);
        obj->setPosition(at);
        auto* t = obj->addComponent<GameTable>();
        t->Cost = cost;
        t->CurrentState = state;
        t->ID = id;
        t->_removeItemDuration = 1.0f;
        t->Passive = engine.createObject("Passive", obj);
        t->AnimController = t->Passive->addComponent<Animator>();
        t->TxtCost = engine.createObject("TxtCost", t->Passive.get())->addComponent<UiText>();
        t->Active = engine.createObject("Active", obj);
        t->MoneyVfx = t->Active->addComponent<ParticleEffect>();
        for (int i = 0; i < seats; ++i) {
            const float x = static_cast<float>(i) - 0.5f * static_cast<float>(seats - 1);
            GameObject* seat = engine.createObject("Seat" + std::to_string(i), t->Active.get());
            seat->setLocalPosition({x, 0.0f, -1.2f});
            GameObject* spot = engine.createObject("GarbageSpot", t->Active.get());
            spot->setLocalPosition({x, 0.8f, -0.4f});
            GameObject* inUse = engine.createObject("Cards", spot, false);
            auto* seatPlacer = seat->addComponent<ItemPlacer>();
            auto* spotPlacer = spot->addComponent<ItemPlacer>();
            seatPlacer->Placer = spotPlacer;
            spotPlacer->Placer = inUse->addComponent<ItemPlacer>();
            t->CustomerPlacers.emplace_back(seatPlacer);
        }
        GameObject* sign = engine.createObject("Canvas", obj);
        t->Canvas = sign->addComponent<UIShelfCanvas>();
        t->Canvas->TxtFull = engine.createObject("TxtFull", sign)->addComponent<UiText>();
        t->EmployeePlacer = engine.createObject("EmployeePlacer", obj);
        obj->setActive(true);
        return t;
    }
    /// A bought table whose first frame has run.
    GameTable* boughtTable(int seats = 3, int id = 1, glm::vec3 at = {0, 0, 8}) {
        GameTable* t = makeTable(0, InteractableState::Active, id, seats, at);
        engine.step();
        return t;
    }
    static ItemPlacer* seat(const GameTable* t, int i) { return t->CustomerPlacers[static_cast<std::size_t>(i)].get(); }
    static int chair(const GameTable* t) {
        const ItemPlacer* free = t->GetAvailableChair();
        for (std::size_t i = 0; i < t->CustomerPlacers.size(); ++i)
            if (t->CustomerPlacers[i].get() == free) return static_cast<int>(i);
        return -1;
    }

    /// What a customer standing up from seat `i` leaves: a piece from the pool on the seat's
    /// spot, linked to the seat, which stays taken.
    Garbage* leaveGarbage(GameTable* t, int i) {
        auto* g = dynamic_cast<Garbage*>(pools->GetItemFromPool(ItemType::Garbage));
        ItemPlacer* s = seat(t, i);
        s->IsItFull = true;
        g->gameObject()->setParent(s->Placer->gameObject());
        g->gameObject()->setLocalPosition(glm::vec3(0.0f));
        g->Placer = s;
        t->AddGarbages(g);
        return g;
    }

    /// What the register does with a card buyer it has served: the table's first free seat is
    /// taken and becomes the customer's, and the customer walks there facing the table.
    ItemPlacer* sendToSeat(Customer* c, GameTable* t) {
        ItemPlacer* s = t->GetAvailableChair();
        if (!s) return nullptr;
        s->IsItFull = true;
        c->Placer = s;
        c->GameTable = t;
        c->SetTarget(s->gameObject()->position(), t->gameObject());
        return s;
    }

    /// A customer standing at `at` past its first frame, holding two game cards (a second of
    /// frames).
    Customer* cardBuyer(const std::string& name, glm::vec3 at) {
        Customer* c = makeCharacter<Customer>(name, at, 3);
        c->SetTarget(at, nullptr);  // where it stands: it stays idle there
        engine.step();
        load<GameCard>(c, ItemType::GameCard, 2);
        return c;
    }

    std::vector<Item*> carried(const Character* c) const {
        std::vector<Item*> out;
        for (const WeakRef<Item>& ref : c->ItemsCount) out.push_back(ref.get());
        return out;
    }
    /// Pending runs of the table's tick.
    int ticksPending(const GameTable* t) {
        int n = 0;
        for (const Scheduler::Listed& call : engine.scheduler().list())
            if (call.owner == t && call.step == "InvokeInteraction") ++n;
        return n;
    }
    nlohmann::json dumped(const GameTable* t, const char* field) {
        const ComponentRegistry::Type* type = engine.registry().typeOf(std::type_index(typeid(GameTable)));
        return type->field(field)->get(*t);
    }
};

// ---- seats ---------------------------------------------------------------------------------------

TEST_F(GameTableTest, SeatsGoOutInListOrderAndOnlyCollectingAPieceFreesOne) {
    GameTable* pad = makeTable(100, InteractableState::Passive, 2);
    GameTable* t = boughtTable(3);
    EXPECT_EQ(pad->GetAvailableChair(), nullptr) << "a table not bought seats nobody";
    EXPECT_TRUE(signUp(pad->Canvas));
    EXPECT_FALSE(signUp(t->Canvas));

    EXPECT_EQ(chair(t), 0);
    seat(t, 1)->IsItFull = true;
    EXPECT_EQ(chair(t), 0) << "seats 0 and 2 free: the first";
    seat(t, 0)->IsItFull = true;
    EXPECT_EQ(chair(t), 2);
    Garbage* atTwo = leaveGarbage(t, 2);
    EXPECT_EQ(t->GetAvailableChair(), nullptr);
    EXPECT_TRUE(signUp(t->Canvas));
    EXPECT_EQ(dumped(t, "SeatsTaken"), 3);

    Player* p = makePlayer();
    t->Interaction(p);
    EXPECT_EQ(carried(p), std::vector<Item*>{atTwo});
    EXPECT_EQ(chair(t), 2) << "exactly the seat the piece was left at";
    EXPECT_TRUE(seat(t, 0)->IsItFull);
    EXPECT_TRUE(seat(t, 1)->IsItFull);
    EXPECT_FALSE(signUp(t->Canvas));
    engine.runFor(1.1);
    EXPECT_EQ(atTwo->gameObject()->parent(), p->ItemParent.get()) << "landed on the player's back";
}

TEST_F(GameTableTest, TheSignCatchesUpWithSeatsTheRegisterTakesAtTheNextTick) {
    GameTable* t = boughtTable(1);
    Player* p = makePlayer();
    t->Interaction(p);  // the beat is going
    Customer* c = cardBuyer("Buyer", {0, 0, 0});
    sendToSeat(c, t);
    EXPECT_FALSE(signUp(t->Canvas));
    engine.runFor(1.05);
    EXPECT_TRUE(signUp(t->Canvas));
}

// ---- garbage -------------------------------------------------------------------------------------

TEST_F(GameTableTest, GarbageGoesNewestFirstOnePerTickAndTheFourthTickForgetsTheReceiver) {
    GameTable* t = boughtTable(3);
    Garbage* first = leaveGarbage(t, 0);
    Garbage* second = leaveGarbage(t, 1);
    Garbage* third = leaveGarbage(t, 2);
    Player* p = makePlayer(10);

    t->Interaction(p);
    EXPECT_EQ(carried(p), std::vector<Item*>{third}) << "the entry's tick hands the newest at once";
    EXPECT_EQ(dumped(t, "_player"), "Player");
    t->EndInteraction(p);  // walking away forgets nothing
    engine.runFor(0.95);
    EXPECT_EQ(carried(p).size(), 1u);
    engine.runFor(0.1);
    EXPECT_EQ(carried(p), (std::vector<Item*>{third, second}));
    engine.runFor(1.0);
    EXPECT_EQ(carried(p), (std::vector<Item*>{third, second, first}));
    EXPECT_EQ(t->rememberedCharacter(), p) << "still remembered after the third tick";
    EXPECT_EQ(dumped(t, "SeatsTaken"), 0);
    engine.runFor(1.0);
    EXPECT_EQ(t->rememberedCharacter(), nullptr) << "the fourth finds the table empty";
    EXPECT_TRUE(dumped(t, "_player").is_null());

    leaveGarbage(t, 1);
    engine.runFor(3.0);
    EXPECT_EQ(carried(p).size(), 3u) << "garbage left later waits for someone to come";
    EXPECT_EQ(t->Garbages.size(), 1u);
}

TEST_F(GameTableTest, APlayerWhoWalksInWithComicBooksIsForgottenUntilItComesBack) {
    GameTable* t = boughtTable(3);
    leaveGarbage(t, 0);
    leaveGarbage(t, 1);
    Player* p = makePlayer(10);
    load<ComicBook>(p, ItemType::ComicBook, 2);

    t->Interaction(p);
    EXPECT_EQ(t->rememberedCharacter(), nullptr) << "forgotten by the tick of its entry";
    EXPECT_EQ(carried(p).size(), 2u);
    while (p->RemoveItemList(ItemType::ComicBook)) {
    }  // stocked at a shelf
    ASSERT_EQ(p->CurrentItem(), ItemType::None);
    engine.runFor(3.0);
    EXPECT_TRUE(carried(p).empty()) << "empty hands now, but it has not come back";
    EXPECT_EQ(t->Garbages.size(), 2u);

    t->EndInteraction(p);
    t->Interaction(p);
    EXPECT_EQ(t->rememberedCharacter(), p);
    engine.runFor(1.0);
    EXPECT_EQ(carried(p).size(), 1u) << "back again: the next tick hands it a piece";
}

TEST_F(GameTableTest, OneBeatPerTableHoweverOftenCharactersComeAndGo) {
    GameTable* t = boughtTable(3);
    for (int i = 0; i < 3; ++i) leaveGarbage(t, i);
    auto* e = makeCharacter<Employee>("Employee", {0, 0, 6});
    e->ItemCapacity = 3;
    Player* p = makePlayer(10);
    Customer* passer = cardBuyer("Passer", {0, 0, 6});

    t->Interaction(e);
    EXPECT_EQ(carried(e).size(), 1u);
    // The player and a customer walk in and out all the while: the employee stays the
    // receiver, the player gets nothing, and the pieces still go one per second.
    for (int i = 0; i < 6; ++i) {
        t->Interaction(p);
        t->Interaction(passer);
        engine.runFor(0.15);
        t->EndInteraction(p);
        t->EndInteraction(passer);
    }
    EXPECT_EQ(t->rememberedCharacter(), e);
    EXPECT_TRUE(carried(p).empty()) << "while the employee is remembered, nobody else is";
    EXPECT_EQ(carried(e).size(), 1u) << "0.9 s in: no piece before the beat";
    EXPECT_EQ(ticksPending(t), 1);
    engine.runFor(0.15);
    EXPECT_EQ(carried(e).size(), 2u);
    engine.runFor(1.0);
    EXPECT_EQ(carried(e).size(), 3u);
    EXPECT_EQ(ticksPending(t), 1) << "one tick, however many entries";
}

// ---- seating -------------------------------------------------------------------------------------

TEST_F(GameTableTest, SeatsOnlyACustomerTheRegisterSentToOneOfItsSeats) {
    // Each case: a customer with game cards standing idle in the volume, and what it holds of an
    // assignment. Only the last one is this table's to seat.
    struct Case {
        const char* what;
        std::function<void(Customer*, GameTable* here, GameTable* other)> assign;
        bool seated;
    };
    const std::vector<Case> cases = {
        {"sent nowhere", [](Customer*, GameTable*, GameTable*) {}, false},
        {"sent to a seat of another table",
         [](Customer* c, GameTable*, GameTable* other) {
             c->GameTable = other;
             c->Placer = seat(other, 0);
         },
         false},
        {"this table with a seat of another",
         [](Customer* c, GameTable* here, GameTable* other) {
             c->GameTable = here;
             c->Placer = seat(other, 0);
         },
         false},
        {"a seat here with another table",
         [](Customer* c, GameTable* here, GameTable* other) {
             c->GameTable = other;
             c->Placer = seat(here, 1);
         },
         false},
        {"sent here",
         [](Customer* c, GameTable* here, GameTable*) {
             c->GameTable = here;
             c->Placer = seat(here, 1);
             seat(here, 1)->IsItFull = true;
         },
         true},
    };
    int id = 1;
    for (const Case& k : cases) {
        GameTable* here = boughtTable(3, id++);
        GameTable* other = boughtTable(3, id++, {8, 0, 8});
        Customer* c = cardBuyer(std::string("Customer ") + k.what, here->gameObject()->position());
        k.assign(c, here, other);
        here->Interaction(c);
        engine.runFor(1.05);
        EXPECT_EQ(mainType(c) == CharacterMainStateType::Sit, k.seated) << k.what;
        engine.runFor(10.0);
        EXPECT_EQ(here->Garbages.size(), k.seated ? 1u : 0u) << k.what;
        EXPECT_TRUE(other->Garbages.empty()) << k.what;
        EXPECT_EQ(seat(other, 0)->IsItFull, false) << k.what;
    }
}

TEST_F(GameTableTest, ACustomerBackFromItsPoolHasNoSeatAndIsNotSeatedOnItsNextVisit) {
    GameTable* t = boughtTable(2);
    Customer* c = pools->GetCustomerFromPool();
    ASSERT_NE(c, nullptr);
    engine.step();
    ItemPlacer* first = sendToSeat(c, t);
    ASSERT_EQ(first, seat(t, 0));
    pools->ReturnObjectToPool(c->gameObject());
    EXPECT_EQ(c->GameTable.get(), nullptr);
    EXPECT_EQ(c->Placer.get(), nullptr);

    // Its seat went to it and still waits for garbage; another customer has the next one.
    Customer* other = cardBuyer("Other", {5, 0, 0});
    ASSERT_EQ(sendToSeat(other, t), seat(t, 1));

    // Handed out again, it comes by with comic books and stands in the table's volume.
    Customer* again = pools->GetCustomerFromPool();
    ASSERT_EQ(again, c);
    c->gameObject()->setPosition(t->gameObject()->position());
    engine.step();
    load<ComicBook>(c, ItemType::ComicBook, 1);
    c->SetTarget(c->gameObject()->position(), nullptr);
    t->Interaction(c);
    engine.runFor(12.0);
    EXPECT_NE(mainType(c), CharacterMainStateType::Sit);
    EXPECT_TRUE(t->Garbages.empty()) << "it never sat, so it leaves nothing";
    EXPECT_TRUE(seat(t, 0)->IsItFull);
    EXPECT_TRUE(seat(t, 1)->IsItFull) << "the other customer's seat is untouched";
}

// A whole visit through the volume: the customers walk to their seats, sit when they stand idle,
// play ten seconds and leave one piece each at their own seat on the way out.
class GameTableVisitTest : public GameTableTest {
protected:
    void SetUp() override {
        GameTableTest::SetUp();
        GameObject* floor = engine.createObject("Floor");
        floor->setPosition({0.0f, -0.1f, 0.0f});
        floor->addComponent<NavSurface>()->size = {40.0f, 0.2f, 40.0f};
    }
    GameTable* tableWithVolume() {
        GameTable* t = makeTable(0, InteractableState::Active, 1, 3);
        t->gameObject()->setActive(false);  // the volume takes its shape when switched on
        auto* volume = t->gameObject()->addComponent<BoxCollider>();
        volume->isTrigger = true;
        volume->size = {4.0f, 1.0f, 4.0f};
        t->gameObject()->setActive(true);
        engine.step();
        return t;
    }
};

TEST_F(GameTableVisitTest, TwoCardBuyersSitPlayAndLeaveOnePieceEachAtTheirSeats) {
    GameTable* t = tableWithVolume();
    Customer* a = cardBuyer("A", {-1, 0, 0});
    Customer* b = cardBuyer("B", {1, 0, 0});
    Customer* empty = makeCharacter<Customer>("EmptyHanded", {0, 0, 1}, 3);
    engine.step();
    ASSERT_EQ(sendToSeat(a, t), seat(t, 0));
    ASSERT_EQ(sendToSeat(b, t), seat(t, 1));
    empty->GameTable = t;  // sent here, but it comes without the cards
    empty->Placer = seat(t, 2);
    seat(t, 2)->IsItFull = true;
    empty->SetTarget(seat(t, 2)->gameObject()->position(), t->gameObject());

    double walked = 0;
    while (mainType(a) != CharacterMainStateType::Sit && walked < 10.0) {
        engine.runFor(0.1);
        walked += 0.1;
    }
    ASSERT_EQ(mainType(a), CharacterMainStateType::Sit) << "seated after arriving";
    engine.runFor(1.1);
    ASSERT_EQ(mainType(b), CharacterMainStateType::Sit);
    EXPECT_EQ(t->Customers.size(), 2u) << "the one who came empty-handed is not listed";
    EXPECT_EQ(mainType(empty), CharacterMainStateType::Idle);
    EXPECT_TRUE(a->Items.empty()) << "the cards went back to the pool";
    EXPECT_EQ(upperType(a), CharacterUpperStateType::PlayPoker);
    EXPECT_TRUE(seat(t, 0)->Placer->Placer->gameObject()->activeSelf()) << "the seat shows it is in use";

    engine.runFor(11.0);
    EXPECT_NE(mainType(a), CharacterMainStateType::Sit);
    EXPECT_NE(mainType(b), CharacterMainStateType::Sit);
    ASSERT_EQ(t->Garbages.size(), 2u);
    EXPECT_EQ(t->Garbages[0]->Placer.get(), seat(t, 0));
    EXPECT_EQ(t->Garbages[1]->Placer.get(), seat(t, 1));
    EXPECT_EQ(t->Garbages[0]->gameObject()->parent(), seat(t, 0)->Placer->gameObject());
    EXPECT_FALSE(seat(t, 0)->Placer->Placer->gameObject()->activeSelf());
    EXPECT_TRUE(seat(t, 0)->IsItFull) << "taken until the garbage is collected";
    EXPECT_TRUE(seat(t, 1)->IsItFull);

    engine.runFor(8.0);  // out of the volume and on to the exit
    EXPECT_TRUE(t->Customers.empty());
    EXPECT_EQ(t->Garbages.size(), 2u) << "one piece each, however long they take to go";
    EXPECT_FALSE(a->gameObject()->activeSelf()) << "back in the pool";
    EXPECT_EQ(a->GameTable.get(), nullptr);
}

// The register keeps a card buyer first in its queue while every seat holds garbage; the player
// collecting one piece frees that seat, and the next service sends the buyer there.
TEST_F(GameTableVisitTest, ACardBuyerBlocksTheQueueUntilCollectingGarbageFreesItsSeat) {
    GameTable* t = tableWithVolume();
    leaveGarbage(t, 0);
    leaveGarbage(t, 1);
    leaveGarbage(t, 2);

    GameObject* desk = engine.createObject("CashRegister", nullptr, false);
    desk->setPosition({0.0f, 0.0f, -4.0f});
    auto* reg = desk->addComponent<CashRegister>();
    GameObject* queue = engine.createObject("Queue", desk);
    queue->setLocalPosition({0.0f, 0.0f, 1.0f});
    reg->CustomerPlacer = engine.createObject("CustomerPlacer", queue);
    for (int i = 0; i < 4; ++i) {
        GameObject* slot = engine.createObject("MoneySlot" + std::to_string(i), desk);
        slot->setLocalPosition({0.5f * static_cast<float>(i), 0.9f, -1.0f});
        reg->_moneyPlacer.emplace_back(slot->addComponent<ItemPlacer>());
    }
    desk->setActive(true);
    Customer* buyer = cardBuyer("CardBuyer", {3, 0, -1});
    buyer->ItemCapacity = 2;
    reg->AddCustomers(buyer);
    engine.runFor(3.0);  // in the queue, idle at its spot
    ASSERT_EQ(mainType(buyer), CharacterMainStateType::Idle);

    Player* p = makePlayer();
    reg->Interaction(p);
    engine.runFor(3.0);
    EXPECT_EQ(reg->Customers.size(), 1u) << "no free seat: the card buyer waits first in the queue";
    EXPECT_EQ(buyer->GameTable.get(), nullptr);

    t->_removeItemDuration = 5.0f;  // one piece for now; the next comes well after the service
    t->Interaction(p);                // the newest piece, left at seat 2, goes to the player
    EXPECT_EQ(chair(t), 2);
    engine.runFor(1.05);
    ASSERT_TRUE(reg->Customers.empty()) << "served at the register's next step";
    EXPECT_EQ(buyer->Placer.get(), seat(t, 2)) << "the seat the collected piece freed";
    EXPECT_EQ(buyer->GameTable.get(), t);
    EXPECT_EQ(t->GetAvailableChair(), nullptr);
    // The player bins its piece and goes for comic books: the table's next beat forgets it.
    p->CleaItems();
    load<ComicBook>(p, ItemType::ComicBook, 1);

    double walked = 0;
    while (mainType(buyer) != CharacterMainStateType::Sit && walked < 15.0) {
        engine.runFor(0.1);
        walked += 0.1;
    }
    ASSERT_EQ(mainType(buyer), CharacterMainStateType::Sit);
    engine.runFor(10.5);
    ASSERT_EQ(t->Garbages.size(), 3u) << "two left there, and the buyer's";
    EXPECT_EQ(t->Garbages.back()->Placer.get(), seat(t, 2)) << "its own piece, at its own seat";
    EXPECT_TRUE(seat(t, 2)->IsItFull);
}

// ---- purchase and saving -------------------------------------------------------------------------

TEST_F(GameTableTest, BoughtAtItsPadItSavesItselfAndComesBackBoughtWithoutThePop) {
    setMoney(50);
    GameTable* t = makeTable(10, InteractableState::Passive, 4);
    GameObject* next = engine.createObject("NextPad", nullptr, false);
    t->NextObject.emplace_back(next);
    Player* p = makePlayer();
    engine.step();
    EXPECT_EQ(t->TxtCost->text, "10");

    t->Interaction(p);
    engine.step();
    EXPECT_EQ(t->CurrentState, InteractableState::Active);
    EXPECT_EQ(money(), 40);
    EXPECT_TRUE(next->activeSelf());
    EXPECT_EQ(t->Active->localScale(), glm::vec3(0.0f)) << "the pop starts from nothing";
    EXPECT_EQ(t->MoneyVfx->playCount(), 1);
    EXPECT_EQ(durable("4TableCurrentState"), 1);
    EXPECT_EQ(durable("4TableCostInt"), 0);
    EXPECT_EQ(t->rememberedCharacter(), p) << "the payer, until the table's next tick";
    engine.runFor(1.0);
    EXPECT_EQ(t->rememberedCharacter(), nullptr) << "nothing to collect yet";
    EXPECT_EQ(t->Active->localScale(), glm::vec3(1.0f));

    // A half-paid pad and a bought table, from their keys.
    prefs->setInt("5TableCurrentState", 0);
    prefs->setInt("5TableCostInt", 70);
    prefs->setInt("6TableCurrentState", 1);
    prefs->setInt("6TableCostInt", 0);
    GameTable* half = makeTable(100, InteractableState::Passive, 5);
    GameTable* bought = makeTable(100, InteractableState::Passive, 6);
    engine.step();
    EXPECT_EQ(half->CurrentState, InteractableState::Passive);
    EXPECT_EQ(half->TxtCost->text, "70");
    EXPECT_EQ(bought->CurrentState, InteractableState::Active);
    EXPECT_FALSE(bought->Passive->activeSelf());
    EXPECT_EQ(bought->Active->localScale(), glm::vec3(1.0f));
    EXPECT_EQ(bought->MoneyVfx->playCount(), 0);
    EXPECT_EQ(chair(bought), 0);
    EXPECT_EQ(level->GameTables.size(), 3u);
}

}  // namespace
