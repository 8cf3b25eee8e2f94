// The register and its money: the queue and its pace, payment in whole bills into free slots,
// "FULL", card buyers waiting for a seat, who serves at the desk, and bills that are never
// counted twice or lost: saved as they land, collected in the balance's own flush, restored
// into free slots only.
#include <string>
#include <vector>

#include "StationFixture.h"
#include "game/StateDump.h"
#include "game/agents/Casier.h"
#include "game/characters/GameCard.h"
#include "game/stations/GameTable.h"
#include "platform/Collider.h"
#include "platform/Navigation.h"
#include "platform/SceneFile.h"

using namespace sp;
using namespace sp::game;
using nlohmann::json;

namespace {

constexpr const char* kBillKey = "CashRegisterMoneyAmount";

class CashRegisterTest : public sp::game::testing::StationFixture {
protected:
    void SetUp() override {
        StationFixture::SetUp();
        GameObject* floor = engine.createObject("Floor");
        floor->setPosition({0.0f, -0.1f, 0.0f});
        floor->addComponent<NavSurface>()->size = {40.0f, 0.2f, 40.0f};
        level->SprCashRegister = "CashRegister";
        level->SprHappy = "Happy";
        level->SprGameTable = "GameTable";
    }

    /// The register at the origin with `slots` money slots in a row along x at z = -2, the queue
    /// growing along +z from (0, 0, 1), and its "FULL" sign. Its first frame runs.
    CashRegister* makeRegister(int slots) {
        GameObject* obj = engine.createObject("CashRegister", nullptr, false);
        auto* reg = obj->addComponent<CashRegister>();
        GameObject* queue = engine.createObject("Queue", obj);
        queue->setLocalPosition({0.0f, 0.0f, 1.0f});
        reg->CustomerPlacer = engine.createObject("CustomerPlacer", queue);
        for (int i = 0; i < slots; ++i) {
            GameObject* slot = engine.createObject("MoneySlot" + std::to_string(i), obj);
            slot->setLocalPosition({-2.0f + 0.5f * static_cast<float>(i), 0.9f, -2.0f});
            reg->_moneyPlacer.emplace_back(slot->addComponent<ItemPlacer>());
        }
        GameObject* sign = engine.createObject("Canvas", obj);
        reg->Canvas = sign->addComponent<UIShelfCanvas>();
        reg->Canvas->TxtFull = engine.createObject("TxtFull", sign)->addComponent<UiText>();
        obj->setActive(true);
        engine.step();
        return reg;
    }

    /// A customer at `at` carrying `n` landed items of `kind`, each worth `cost`, past its first
    /// frame (idle).
    Customer* shopper(ItemType kind, int n, int cost, glm::vec3 at) {
        Customer* c = makeCharacter<Customer>("Shopper" + std::to_string(++shoppers_), at, 3);
        giveBubble(c);
        c->ItemCapacity = n;
        engine.step();
        for (int i = 0; i < n; ++i) {
            Item* item = kind == ItemType::GameCard ? static_cast<Item*>(makeItem<GameCard>(kind))
                                                    : static_cast<Item*>(makeItem<ComicBook>(kind));
            item->Cost = cost;
            c->AddItemList(item);
        }
        engine.runFor(1.1);
        return c;
    }

    /// Queues `c` and waits until it stands idle at its spot.
    void queueUp(CashRegister* reg, Customer* c) {
        reg->AddCustomers(c);
        for (int i = 0; i < 600 && mainType(c) != CharacterMainStateType::Idle; ++i) physicsStep();
        ASSERT_EQ(mainType(c), CharacterMainStateType::Idle) << c->gameObject()->name() << " never got there";
    }

    /// An active poker table at (6, 0, 0) with `seats` seats, `taken` of them taken.
    GameTable* makeTable(int seats, int taken) {
        GameObject* obj = engine.createObject("GameTable", nullptr, false);
        obj->setPosition({6.0f, 0.0f, 0.0f});
        auto* table = obj->addComponent<GameTable>();
        table->CurrentState = InteractableState::Active;
        for (int i = 0; i < seats; ++i) {
            GameObject* seat = engine.createObject("Seat" + std::to_string(i), obj);
            seat->setLocalPosition({-1.0f + static_cast<float>(i), 0.0f, -1.0f});
            auto* placer = seat->addComponent<ItemPlacer>();
            placer->IsItFull = i < taken;
            table->CustomerPlacers.emplace_back(placer);
        }
        obj->setActive(true);
        engine.step();
        return table;
    }

    int billsOut() const {
        int n = 0;
        for (auto& b : pools->MoneyPool)
            if (b && b->gameObject()->activeInHierarchy()) ++n;
        return n;
    }
    static std::string bubble(const Customer* c) { return c->CharacterCanvas->ImgItem->sprite; }
    static glm::vec3 at(const Character* c) { return c->gameObject()->position(); }

private:
    int shoppers_ = 0;
};

TEST_F(CashRegisterTest, PaysOneBillPerFullTenOfTheItemsTotal) {
    struct Case {
        int items, cost, bills;
    };
    for (const Case k : {Case{3, 7, 2}, Case{1, 5, 0}, Case{2, 10, 2}, Case{4, 25, 10}}) {
        SCOPED_TRACE(std::to_string(k.items) + " x " + std::to_string(k.cost));
        Engine& e = engine;
        CashRegister* reg = makeRegister(12);
        Customer* c = shopper(ItemType::ComicBook, k.items, k.cost, {3, 0, 3});
        c->Payment(reg);
        EXPECT_EQ(billsOut(), k.bills) << "one bill from the pool for each, at once";
        EXPECT_EQ(reg->billsLying(), 0) << "in the air";
        e.runFor(1.05);
        EXPECT_EQ(reg->billsLying(), k.bills);
        EXPECT_EQ(c->Items.size(), static_cast<std::size_t>(k.items)) << "the items leave with the customer";
        for (int i = 0; i < k.bills; ++i) {
            Money* m = reg->Moneys[static_cast<std::size_t>(i)].get();
            EXPECT_EQ(m->ItemPlacer.get(), reg->_moneyPlacer[static_cast<std::size_t>(i)].get()) << "slots in order";
            EXPECT_EQ(m->gameObject()->localPosition(), glm::vec3(0.0f));
            EXPECT_EQ(m->gameObject()->localScale(), glm::vec3(1.0f));
            EXPECT_EQ(m->CashRegister.get(), reg);
        }
        EXPECT_EQ(durable(kBillKey), k.bills) << "landed bills are saved as they land";

        // Collected, they are worth 10 each.
        const int before = money();
        Player* p = makePlayer();
        const std::vector<WeakRef<Money>> lying = reg->Moneys;
        for (const WeakRef<Money>& m : lying) m->Interaction(p);
        e.runFor(1.05);
        EXPECT_EQ(money() - before, 10 * k.bills);
        EXPECT_EQ(durable(kBillKey), 0);
        EXPECT_EQ(billsOut(), 0);

        e.destroy(reg->gameObject());
        e.destroy(c->gameObject());
        e.destroy(p->gameObject());
        e.step();
    }
}

TEST_F(CashRegisterTest, BillsBeyondTheFreeSlotsAreDroppedAndTheSignSaysFull) {
    CashRegister* reg = makeRegister(3);
    EXPECT_FALSE(signUp(reg->Canvas));
    Customer* first = shopper(ItemType::ComicBook, 1, 10, {3, 0, 3});
    first->Payment(reg);
    engine.runFor(1.05);
    ASSERT_EQ(reg->billsLying(), 1);

    // Two slots free, four bills to pay.
    Customer* c = shopper(ItemType::ComicBook, 4, 10, {3, 0, 4});
    c->Payment(reg);
    EXPECT_EQ(billsOut(), 3) << "no bill taken from the pool for the slots that are not there";
    EXPECT_TRUE(signUp(reg->Canvas));
    engine.runFor(1.05);
    EXPECT_EQ(reg->billsLying(), 3);
    EXPECT_TRUE(signUp(reg->Canvas));
    EXPECT_EQ(durable(kBillKey), 3);

    // Nobody is served while the register is full.
    Customer* next = shopper(ItemType::ComicBook, 1, 10, {3, 0, 5});
    queueUp(reg, next);
    Player* p = makePlayer();
    reg->Interaction(p);
    engine.runFor(2.5);
    EXPECT_EQ(reg->Customers.size(), 1u);

    // One bill collected frees its slot: the sign comes down and the next step serves.
    reg->Moneys.front()->Interaction(p);
    engine.runFor(1.05);
    EXPECT_FALSE(signUp(reg->Canvas));
    engine.runFor(1.0);
    EXPECT_TRUE(reg->Customers.empty());
    engine.runFor(1.05);
    EXPECT_EQ(reg->billsLying(), 3);
    EXPECT_TRUE(signUp(reg->Canvas));
}

TEST_F(CashRegisterTest, ServesOneIdleCustomerASecondAndTheQueueMovesUp) {
    CashRegister* reg = makeRegister(12);
    std::vector<Customer*> queue;
    for (int i = 0; i < 3; ++i) {
        queue.push_back(shopper(ItemType::ComicBook, 2, 10, {5.0f + static_cast<float>(i), 0, 6}));
        queueUp(reg, queue.back());
        EXPECT_EQ(bubble(queue.back()), "CashRegister");
        EXPECT_EQ(queue.back()->LookAtTarget.get(), reg->gameObject()) << "faces the register";
    }
    // The k-th in line stands k units along the queue from its base.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(at(queue[i]).z, 2.0f + static_cast<float>(i), 0.1f);
        EXPECT_NEAR(at(queue[i]).x, 0.0f, 0.1f);
    }

    Player* p = makePlayer();
    int raised = 0;
    reg->OnPlayerIn.add([&] { ++raised; });
    reg->Interaction(p);
    EXPECT_EQ(raised, 1);
    // Served at once: paid, happy, sent out; the others sent to where the one ahead stood.
    ASSERT_EQ(reg->Customers.size(), 2u);
    EXPECT_EQ(bubble(queue[0]), "Happy");
    EXPECT_EQ(queue[0]->Target, pools->AIParent->position());
    EXPECT_NEAR(queue[1]->Target.z, 2.0f, 0.1f);
    EXPECT_NEAR(queue[2]->Target.z, 3.0f, 0.1f);
    EXPECT_NEAR(reg->CustomerPlacer->localPosition().z, 2.0f, 1e-5f) << "the end marker one place back";

    engine.runFor(0.95);
    EXPECT_EQ(reg->Customers.size(), 2u) << "one a second";
    engine.runFor(0.1);
    ASSERT_EQ(reg->Customers.size(), 1u);
    EXPECT_EQ(reg->Customers[0].get(), queue[2]);
    // Where the one ahead stands: each stops up to 0.1 short of its spot, so the line creeps.
    EXPECT_NEAR(queue[2]->Target.z, 2.0f, 0.25f);
    engine.runFor(1.0);
    EXPECT_TRUE(reg->Customers.empty());
    engine.runFor(1.1);
    EXPECT_EQ(reg->billsLying(), 6);

    // A customer queued now goes to the first spot again.
    Customer* late = shopper(ItemType::ComicBook, 1, 10, {5, 0, 6});
    reg->AddCustomers(late);
    EXPECT_NEAR(late->Target.z, 2.0f, 1e-4f);
}

TEST_F(CashRegisterTest, ACustomerDestroyedInTheQueueIsGoneFromItAtTheNextStep) {
    // The first in line, or one further back: either way the next step serves the first one
    // alive, and the one behind is sent to where the one now ahead of it stands.
    for (const std::size_t gone : {std::size_t{0}, std::size_t{1}}) {
        SCOPED_TRACE("destroyed: #" + std::to_string(gone));
        CashRegister* reg = makeRegister(12);
        // The desk was served before the queue formed: the register has looked at the queue.
        Player* p = makePlayer();
        reg->Interaction(p);
        reg->EndInteraction(p);
        std::vector<Customer*> queue;
        for (int i = 0; i < 3; ++i) {
            queue.push_back(shopper(ItemType::ComicBook, 1, 10, {5.0f + static_cast<float>(i), 0, 6}));
            queueUp(reg, queue.back());
        }
        Customer* served = queue[gone == 0 ? 1 : 0];
        const glm::vec3 ahead = at(served);
        engine.destroy(queue[gone]->gameObject());
        engine.step();

        reg->Interaction(p);
        ASSERT_EQ(reg->Customers.size(), 1u);
        EXPECT_EQ(reg->Customers[0].get(), queue[2]);
        EXPECT_EQ(bubble(served), "Happy");
        EXPECT_EQ(queue[2]->Target, ahead);

        engine.destroy(reg->gameObject());
        for (Customer* c : {queue[(gone + 1) % 2], queue[2]}) engine.destroy(c->gameObject());
        engine.destroy(p->gameObject());
        engine.step();
    }
}

TEST_F(CashRegisterTest, NobodyIsServedWhileTheFirstIsStillWalkingToItsSpot) {
    CashRegister* reg = makeRegister(12);
    Player* p = makePlayer();
    reg->Interaction(p);
    Customer* c = shopper(ItemType::ComicBook, 1, 10, {12, 0, 12});
    reg->AddCustomers(c);
    engine.runFor(2.05);
    ASSERT_EQ(mainType(c), CharacterMainStateType::Move) << "a long way to go at speed 3";
    EXPECT_EQ(reg->Customers.size(), 1u);
    EXPECT_EQ(billsOut(), 0);
    for (int i = 0; i < 600 && mainType(c) != CharacterMainStateType::Idle; ++i) physicsStep();
    ASSERT_EQ(mainType(c), CharacterMainStateType::Idle);
    engine.runFor(1.0);
    EXPECT_TRUE(reg->Customers.empty()) << "served at the first step after it arrived";
    EXPECT_EQ(billsOut(), 1);

    // A customer holding nothing that has landed is not served either.
    Customer* empty = shopper(ItemType::ComicBook, 0, 10, {2, 0, 3});
    queueUp(reg, empty);
    engine.runFor(2.0);
    EXPECT_EQ(reg->Customers.size(), 1u);
}

TEST_F(CashRegisterTest, ACardBuyerWaitsFirstInLineUntilASeatIsFree) {
    CashRegister* reg = makeRegister(12);
    Customer* card = shopper(ItemType::GameCard, 2, 10, {4, 0, 4});
    Customer* comic = shopper(ItemType::ComicBook, 1, 10, {5, 0, 6});
    queueUp(reg, card);
    queueUp(reg, comic);
    Player* p = makePlayer();
    reg->Interaction(p);
    engine.runFor(2.5);
    EXPECT_EQ(reg->Customers.size(), 2u) << "no table at all: nobody is served";

    GameTable* table = makeTable(2, 2);
    engine.runFor(2.0);
    EXPECT_EQ(reg->Customers.size(), 2u) << "every seat taken: still nobody";
    EXPECT_EQ(billsOut(), 0);

    table->CustomerPlacers[1]->IsItFull = false;
    engine.runFor(1.0);
    ASSERT_EQ(reg->Customers.size(), 1u) << "the next step serves the card buyer";
    EXPECT_EQ(reg->Customers[0].get(), comic);
    EXPECT_EQ(bubble(card), "GameTable");
    EXPECT_EQ(card->Placer.get(), table->CustomerPlacers[1].get());
    EXPECT_EQ(card->GameTable.get(), table);
    EXPECT_TRUE(table->CustomerPlacers[1]->IsItFull) << "taken from the moment it is assigned";
    EXPECT_EQ(card->Target, table->CustomerPlacers[1]->gameObject()->position());
    EXPECT_EQ(card->LookAtTarget.get(), table->gameObject());
    EXPECT_EQ(billsOut(), 2);
    engine.runFor(1.0);
    EXPECT_TRUE(reg->Customers.empty()) << "and the one behind it a second later";
}

TEST_F(CashRegisterTest, OnlyThePlayerAndTheCashierServeAndTheCashierServesAlone) {
    CashRegister* reg = makeRegister(12);
    Customer* c = shopper(ItemType::ComicBook, 1, 10, {4, 0, 4});
    reg->Interaction(c);
    EXPECT_TRUE(reg->Characters.empty()) << "customers are no servers";

    // Entering again while listed neither raises OnPlayerIn nor runs another step.
    Player* p = makePlayer();
    int raised = 0;
    reg->OnPlayerIn.add([&] { ++raised; });
    reg->Interaction(p);
    reg->Interaction(p);
    EXPECT_EQ(raised, 1);
    queueUp(reg, c);
    engine.runFor(1.05);
    EXPECT_TRUE(reg->Customers.empty());
    EXPECT_EQ(billsOut(), 1) << "one schedule, one customer";
    reg->EndInteraction(p);

    // The cashier at the desk and the player arriving: raised, a step at once, and that step
    // leaves the cashier as the only server; the player's leaving later changes nothing.
    auto* casier = makeCharacter<Casier>("Casier", {-3, 0, 0});
    engine.step();
    reg->Interaction(casier);
    reg->Interaction(p);
    EXPECT_EQ(raised, 2);
    ASSERT_EQ(reg->Characters.size(), 1u);
    EXPECT_EQ(reg->Characters[0].get(), casier);
    reg->EndInteraction(p);
    EXPECT_EQ(reg->Characters.size(), 1u);
    Customer* next = shopper(ItemType::ComicBook, 1, 10, {4, 0, 4});
    queueUp(reg, next);
    engine.runFor(1.05);
    EXPECT_TRUE(reg->Customers.empty()) << "the cashier serves";

    // With nobody left the step stops.
    reg->EndInteraction(casier);
    const json scheduled = StateDump(engine)["scheduled"];
    for (const auto& call : scheduled) EXPECT_NE(call["step"], "Interaction") << call.dump();
}

// The cashier never leaves the desk: if every entry started a schedule of its own, each visit of
// the player would add one for good, and the desk would serve one customer a second more for
// every visit. An entry gets its pass at once and joins the one schedule.
TEST_F(CashRegisterTest, ThePlayersVisitsWhileTheCashierStaysKeepOneServingStep) {
    CashRegister* reg = makeRegister(12);
    auto* casier = makeCharacter<Casier>("Casier", {-3, 0, 0});
    Player* p = makePlayer();
    engine.step();
    reg->Interaction(casier);
    for (int visit = 0; visit < 5; ++visit) {
        engine.runFor(0.3);
        reg->Interaction(p);
        reg->EndInteraction(p);
    }
    const json scheduled = StateDump(engine)["scheduled"];
    int steps = 0;
    for (const auto& call : scheduled)
        if (call["step"] == "Interaction") ++steps;
    EXPECT_EQ(steps, 1) << scheduled.dump();

    std::vector<Customer*> queue;
    for (int i = 0; i < 3; ++i) {
        queue.push_back(shopper(ItemType::ComicBook, 1, 10, {5.0f + static_cast<float>(i), 0, 6}));
        queueUp(reg, queue.back());
    }
    // Queued up by now: the next step serves the first, and the one after it the second.
    const std::size_t before = reg->Customers.size();
    engine.runFor(1.0);
    EXPECT_EQ(reg->Customers.size() + 1, before) << "one customer a second";
}

TEST_F(CashRegisterTest, ASavedBillCountComesBackOnlyIntoFreeSlots) {
    struct Case {
        int saved;
        int lying;
    };
    for (const Case k : {Case{10, 10}, Case{15, 12}, Case{-4, 0}}) {
        SCOPED_TRACE(k.saved);
        prefs->setInt(kBillKey, k.saved);
        prefs->flush();
        CashRegister* reg = makeRegister(12);
        EXPECT_EQ(reg->billsLying(), k.lying);
        EXPECT_EQ(billsOut(), k.lying) << "no bill out of the pool with nowhere to go";
        for (int i = 0; i < 12; ++i) {
            const bool full = reg->_moneyPlacer[static_cast<std::size_t>(i)]->IsItFull;
            EXPECT_EQ(full, i < k.lying) << "the first slots, slot " << i;
        }
        for (const WeakRef<Money>& m : reg->Moneys) {
            EXPECT_EQ(m->gameObject()->localPosition(), glm::vec3(0.0f)) << "snapped, no flight";
            EXPECT_EQ(m->CashRegister.get(), reg);
        }
        EXPECT_EQ(durable(kBillKey), k.lying) << "what is saved is what lies there";
        EXPECT_EQ(signUp(reg->Canvas), k.lying == 12);
        engine.destroy(reg->gameObject());
        engine.step();
        EXPECT_EQ(durable(kBillKey), k.lying) << "saved again as it goes";
        for (auto& b : pools->MoneyPool)
            if (b) pools->ReturnObjectToPool(b->gameObject());
    }
}

TEST_F(CashRegisterTest, WalkingOverFiveBillsShakesEachAndAddsFifty) {
    prefs->setInt(kBillKey, 5);
    prefs->flush();
    CashRegister* reg = makeRegister(12);
    ASSERT_EQ(reg->billsLying(), 5);
    setMoney(7);

    Player* p = makePlayer();
    p->gameObject()->setPosition({-3.0f, 0.0f, -2.0f});
    engine.step();
    std::vector<int> durableSums;  // bills saved + bills' worth in the balance, at every frame
    bool shook = false;
    stick->setInput(1.0f, 0.0f);
    for (int f = 0; f < 150; ++f) {
        engine.step();
        if (f == 60) stick->release();
        for (const WeakRef<Money>& m : reg->Moneys)
            shook |= m->pickingUp() && m->gameObject()->localRotation() != glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        durableSums.push_back(durable(kBillKey) + (durable("CurrencyInt") - 7) / 10);
    }
    EXPECT_TRUE(shook) << "a bill being picked up shakes";
    EXPECT_EQ(money(), 57);
    EXPECT_EQ(reg->billsLying(), 0);
    EXPECT_EQ(billsOut(), 0);
    for (const WeakRef<ItemPlacer>& slot : reg->_moneyPlacer) EXPECT_FALSE(slot->IsItFull);
    for (std::size_t f = 0; f < durableSums.size(); ++f)
        ASSERT_EQ(durableSums[f], 5) << "a kill at frame " << f << " would find the money counted once";
}

TEST_F(CashRegisterTest, ABillPlacedInTheSceneIsCollectedWithoutARegister) {
    GameObject* obj = engine.createObject("StartingPile", nullptr, false);
    obj->setPosition({2.0f, 0.0f, 2.0f});
    auto* volume = obj->addComponent<BoxCollider>();
    volume->isTrigger = true;
    auto* bill = obj->addComponent<Money>();
    bill->PickupVolume = volume;
    obj->setActive(true);
    Player* p = makePlayer();
    engine.step();

    Customer* c = shopper(ItemType::ComicBook, 0, 0, {4, 0, 4});
    bill->Interaction(c);
    EXPECT_FALSE(bill->pickingUp()) << "only the player picks up";
    bill->Interaction(p);
    bill->Interaction(p);
    EXPECT_FALSE(volume->enabled()) << "switched off at once";
    engine.runFor(1.05);
    EXPECT_EQ(money(), 10) << "picked up once";
    EXPECT_FALSE(obj->activeSelf());
    EXPECT_EQ(obj->localScale(), glm::vec3(1.0f));
}

// The dump names what it shows by the registered types, so this store is scene data.
TEST_F(CashRegisterTest, TheDumpShowsTheRegisterAndACustomerStuckWithoutAPath) {
    const json doc = json::parse(R"({"objects": [
        {"id": "reg", "name": "CashRegister", "components": [{"type": "CashRegister",
          "CustomerPlacer": {"ref": "marker"}, "Canvas": {"ref": "sign"},
          "_moneyPlacer": [{"ref": "slot0"}, {"ref": "slot1"}, {"ref": "slot2"}]}],
         "children": [
           {"name": "Queue", "position": [0, 0, 1], "children": [{"id": "marker", "name": "CustomerPlacer"}]},
           {"id": "slot0", "name": "MoneySlot0", "position": [-2, 0.9, -2], "components": [{"type": "ItemPlacer"}]},
           {"id": "slot1", "name": "MoneySlot1", "position": [-1.5, 0.9, -2], "components": [{"type": "ItemPlacer"}]},
           {"id": "slot2", "name": "MoneySlot2", "position": [-1, 0.9, -2], "components": [{"type": "ItemPlacer"}]},
           {"id": "sign", "name": "Canvas", "components": [{"type": "UIShelfCanvas", "TxtFull": {"ref": "full"}}],
            "children": [{"id": "full", "name": "TxtFull", "components": [{"type": "UiText"}]}]}]},
        {"id": "walker", "name": "Walker", "position": [4, 0, 4], "components": [{"type": "Rigidbody"},
          {"type": "CircleCollider", "radius": 0.3}, {"type": "Customer", "Body": {"ref": "walker"}, "MoveSpeed": 3,
          "ItemCapacity": 2, "ItemParent": {"ref": "walkerItems"}, "ItemRefPos": {"ref": "walkerTop"}}],
         "children": [{"id": "walkerItems", "name": "ItemParent", "position": [0, 1, -0.4],
                       "children": [{"id": "walkerTop", "name": "ItemRefPos"}]}]},
        {"id": "stuck", "name": "Stuck", "position": [2, 0, 6], "components": [{"type": "Rigidbody"},
          {"type": "CircleCollider", "radius": 0.3}, {"type": "Customer", "Body": {"ref": "stuck"}, "MoveSpeed": 3,
          "ItemCapacity": 1, "ItemParent": {"ref": "stuckItems"}, "ItemRefPos": {"ref": "stuckTop"}}],
         "children": [{"id": "stuckItems", "name": "ItemParent", "position": [0, 1, -0.4],
                       "children": [{"id": "stuckTop", "name": "ItemRefPos"}]}]}]})");
    engine.goLive(SceneFile::buildFromJson(engine, doc, "checkout.json", "Checkout"));
    engine.step();
    auto* reg = engine.findObjectOfType<CashRegister>();
    ASSERT_NE(reg, nullptr);
    Customer* walker = engine.findByName("Walker")->getComponent<Customer>();
    Customer* stuck = engine.findByName("Stuck")->getComponent<Customer>();
    for (int i = 0; i < 2; ++i) walker->AddItemList(makeItem<ComicBook>(ItemType::ComicBook));
    stuck->AddItemList(makeItem<ComicBook>(ItemType::ComicBook));
    engine.runFor(1.1);
    for (auto& item : walker->Items) item->Cost = 15;

    auto component = [](const json& dump, const std::string& object, const std::string& type) {
        for (const auto& o : dump["objects"])
            if (o["name"] == object)
                for (const auto& comp : o["components"])
                    if (comp["type"] == type) return comp;
        ADD_FAILURE() << "no " << type << " on " << object;
        return json::object();
    };

    reg->AddCustomers(walker);
    stuck->SetTarget({100.0f, 0.0f, 100.0f}, nullptr);  // off the floor: no path
    engine.runFor(0.5);
    const glm::vec3 stood = at(stuck);
    Player* p = makePlayer();
    reg->Interaction(p);
    json dump = StateDump(engine);
    json r = component(dump, "CashRegister", "CashRegister");
    EXPECT_EQ(r["Customers"], json::array({"Walker"}));
    EXPECT_EQ(r["Characters"], json::array({"Player"}));
    EXPECT_EQ(r["Moneys"], 0);
    const json w = component(dump, "Walker", "Customer");
    EXPECT_EQ(w["CurrentState"], "Move");
    EXPECT_EQ(w["Path"], "Complete");
    const json s = component(dump, "Stuck", "Customer");
    EXPECT_EQ(s["CurrentState"], "Move");
    EXPECT_EQ(s["Path"], "Invalid") << s.dump();
    EXPECT_EQ(s["ItemCapacity"], 1);
    EXPECT_EQ(s["Items"], 1);
    EXPECT_EQ(s["CurrentItem"], "ComicBook");
    EXPECT_EQ(at(stuck), stood) << "standing still in its walking state";

    for (int i = 0; i < 600 && mainType(walker) != CharacterMainStateType::Idle; ++i) physicsStep();
    engine.runFor(2.1);
    dump = StateDump(engine);
    r = component(dump, "CashRegister", "CashRegister");
    EXPECT_EQ(r["Customers"], json::array());
    EXPECT_EQ(r["Moneys"], 3) << "30 paid in 3 bills";
    EXPECT_EQ(r["SlotsTaken"], 3);
    EXPECT_EQ(r["FULL"], "FULL");
    EXPECT_EQ(component(dump, "Walker", "Customer")["Path"], "Complete") << "walking out";
    EXPECT_EQ(dump["prefs"][kBillKey], 3);
}

}  // namespace

TEST_F(CashRegisterTest, TheCashierWalksToTheDeskHalfASecondAfterPurchaseAndServesTheQueueAlone) {
    CashRegister* reg = makeRegister(12);
    // The desk's volume in front of the register, the cashier's spot inside it.
    auto* desk = reg->gameObject()->addComponent<BoxCollider>();
    desk->isTrigger = true;
    desk->center = {0.0f, 0.0f, -1.0f};
    desk->size = {4.0f, 1.0f, 1.2f};
    desk->refresh();
    GameObject* spot = engine.createObject("CasierPlacer", reg->gameObject());
    spot->setLocalPosition({-1.5f, 0.0f, -1.0f});
    reg->CasierPlacer = spot;

    // Three customers wait in the queue; nobody serves.
    std::vector<Customer*> queue;
    for (int i = 0; i < 3; ++i) {
        queue.push_back(shopper(ItemType::ComicBook, 1, 10, {4.0f + static_cast<float>(i), 0.0f, 4.0f}));
        queueUp(reg, queue.back());
    }
    Player* p = makePlayer();
    engine.runFor(1.0);
    EXPECT_EQ(reg->Customers.size(), 3u) << "nobody at the desk";

    // The cashier, switched off in the level until its pad is bought.
    auto* casier = makeCharacter<Casier>("Casier", {-5, 0, -5});
    casier->gameObject()->setActive(false);
    pools->Casier = casier->gameObject();
    engine.runFor(1.0);
    EXPECT_EQ(at(casier), glm::vec3(-5, 0, -5)) << "switched off, it schedules nothing";

    // Bought: switched on, and half a second later on its way.
    ASSERT_EQ(pools->GetCasier(), casier);
    const glm::vec3 start = at(casier);
    engine.runFor(0.45);
    EXPECT_NE(mainType(casier), CharacterMainStateType::Move);
    EXPECT_EQ(at(casier), start) << "not at once";
    engine.runFor(0.1);
    EXPECT_EQ(mainType(casier), CharacterMainStateType::Move);
    EXPECT_EQ(casier->LookAtTarget.get(), reg->gameObject()) << "it will face the register";

    // At the desk it serves at once; a game-state change leaves it alone.
    for (int i = 0; i < 600 && reg->Characters.empty(); ++i) physicsStep();
    ASSERT_EQ(reg->Characters.size(), 1u) << "it walked into the desk's volume";
    EXPECT_EQ(reg->Characters[0].get(), casier);
    EXPECT_EQ(reg->Customers.size(), 2u) << "the first served as it arrives";
    gm->SetState(GameState::Pause);
    gm->SetState(GameState::InGame);

    // The player stepping in is dropped by the step its entry runs; its leaving changes nothing.
    int playerIn = 0;
    reg->OnPlayerIn.add([&] { ++playerIn; });
    reg->Interaction(p);
    EXPECT_EQ(playerIn, 1);
    ASSERT_EQ(reg->Characters.size(), 1u);
    EXPECT_EQ(reg->Characters[0].get(), casier);
    EXPECT_EQ(reg->Customers.size(), 2u) << "that step is the cashier's: one customer a step";
    reg->EndInteraction(p);

    // One customer per serving step, with the player away.
    engine.runFor(1.0);
    EXPECT_EQ(reg->Customers.size(), 1u);
    engine.runFor(1.0);
    EXPECT_TRUE(reg->Customers.empty());
    EXPECT_EQ(billsOut(), 3) << "a bill each";

    // It arrives, faces the register and stays: idle at its spot for good.
    engine.runFor(5.0);
    EXPECT_EQ(mainType(casier), CharacterMainStateType::Idle);
    EXPECT_NEAR(at(casier).x, spot->position().x, 0.1f);
    EXPECT_NEAR(at(casier).z, spot->position().z, 0.1f);
    EXPECT_EQ(reg->Characters.size(), 1u) << "it never leaves the desk";
    EXPECT_TRUE(reg->isInvoking("Interaction")) << "so the serving step keeps running";
}

TEST_F(CashRegisterTest, ACashierSwitchedOffBeforeItsWalkStaysWhereItIs) {
    makeRegister(12);
    auto* casier = makeCharacter<Casier>("Casier", {-5, 0, -5});
    engine.runFor(0.3);
    casier->gameObject()->setActive(false);
    engine.runFor(1.0);
    casier->gameObject()->setActive(true);
    engine.runFor(0.3);
    EXPECT_EQ(at(casier), glm::vec3(-5, 0, -5));
    EXPECT_NE(mainType(casier), CharacterMainStateType::Move) << "the walk begins half a second after the last switch-on";
}
