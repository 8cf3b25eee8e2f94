// The machine upgrade pad: the four purchases with their changes to the machine and their
// prices, partial payments, the labels, what the pad and the machine come back with after a
// restart, every frame of a count-down durable with what it paid for, and an interval that two
// upgrades never take to nothing.
#include <string>

#include "StationFixture.h"
#include "game/stations/UpgradeMachine.h"

using namespace sp;
using namespace sp::game;

namespace {

class UpgradeMachineTest : public sp::game::testing::StationFixture {
protected:
    /// An active machine (interval `interval`, capacity 5) with its upgrade pad at base price 350
    /// beside it, both with their first frame run; the player and `balance` in money.
    UpgradeMachine* padFor(int balance, int interval = 8, int id = 1) {
        setMoney(balance);
        machine = makeMachine(0, InteractableState::Active, id);
        machine->_produceItemDuration = interval;
        pad = makePad(machine, id);
        if (!player) player = makePlayer();
        engine.step();
        return pad;
    }
    UpgradeMachine* makePad(Machine* m, int id = 1) {
        GameObject* obj = engine.createObject("UpgradePad" + std::to_string(id), nullptr, false);
        obj->setPosition({3, 0, 0});
        auto* u = obj->addComponent<UpgradeMachine>();
        u->Machine = m;
        u->ID = id;
        u->AnimController = obj->addComponent<Animator>();
        u->TxtCost = engine.createObject("TxtCost", obj)->addComponent<UiText>();
        u->TxtLevel = engine.createObject("TxtLevel", obj)->addComponent<UiText>();
        obj->setActive(true);
        return u;
    }
    /// The player stands on the pad until the count-down has ended, then leaves.
    void buyOnce() {
        pad->Interaction(player);
        frames(125);
        pad->EndInteraction(player);
    }
    /// Throws the machine and its pad away and builds them again from the save, as a restart
    /// does: the pad is enabled first, then the machine loads on its first frame.
    void restart(int interval = 8) {
        engine.destroy(pad->gameObject());
        engine.destroy(machine->gameObject());
        engine.step();
        machine = makeMachine(0, InteractableState::Active);
        machine->_produceItemDuration = interval;
        pad = makePad(machine);
        engine.step();
    }

    Machine* machine = nullptr;
    UpgradeMachine* pad = nullptr;
    Player* player = nullptr;
};

TEST_F(UpgradeMachineTest, TheFirstUpgradeTakes350OverTwoSecondsShortensTheIntervalAndShows600) {
    padFor(1000);
    EXPECT_EQ(pad->TxtCost->text, "350");
    EXPECT_EQ(pad->TxtLevel->text, "LV 1");
    pad->Interaction(player);
    EXPECT_EQ(pad->AnimController->currentState(), "KucukAnim");
    frames(60);
    EXPECT_GT(pad->Cost, 0);
    EXPECT_LT(pad->Cost, 350);
    EXPECT_EQ(money(), 1000 - (350 - pad->Cost));
    frames(59);
    EXPECT_EQ(pad->UpgradeCount, 1) << "not a frame early";
    frames(1);
    EXPECT_EQ(pad->UpgradeCount, 2);
    EXPECT_EQ(machine->_produceItemDuration, 6);
    EXPECT_EQ(machine->_capacity, 5);
    EXPECT_EQ(pad->Cost, 600);
    EXPECT_EQ(pad->TxtCost->text, "600");
    EXPECT_EQ(pad->TxtLevel->text, "LV 2");
    EXPECT_EQ(money(), 650);
    EXPECT_FALSE(pad->AnimController->getBool("isTrue"));
    EXPECT_EQ(durable("1machineupgradecount"), 2);
    EXPECT_EQ(durable("1Machineupgradecost"), 600);
    EXPECT_EQ(durable("1MachinehnouhuhukProduceItemInt"), 6);
}

TEST_F(UpgradeMachineTest, FourPurchasesChangeTheMachineInTurnAndTheFourthShowsMax) {
    padFor(5000);
    struct Row {
        int level, interval, capacity;
        const char* label;
        int paid;  // what this purchase cost
    };
    const Row rows[] = {{2, 6, 5, "600", 350}, {3, 6, 10, "850", 600}, {4, 4, 10, "1.10K", 850}, {5, 4, 10, "MAX", 1100}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.level);
        const int before = money();
        if (r.level == 5) {
            // The last price counts down as a plain integer.
            pad->Interaction(player);
            frames(60);
            EXPECT_EQ(pad->TxtCost->text, std::to_string(pad->Cost));
            frames(65);
            pad->EndInteraction(player);
        } else {
            buyOnce();
        }
        EXPECT_EQ(pad->UpgradeCount, r.level);
        EXPECT_EQ(machine->_produceItemDuration, r.interval);
        EXPECT_EQ(machine->_capacity, r.capacity);
        EXPECT_EQ(pad->TxtCost->text, r.label);
        EXPECT_EQ(before - money(), r.paid);
        EXPECT_EQ(durable("1machineupgradecount"), r.level);
        EXPECT_EQ(durable("1MachinehnouhuhukProduceItemInt"), r.interval);
        EXPECT_EQ(durable("1MachinkoklokleCapacityInt"), r.capacity);
    }
    // At the top the pad takes nothing more.
    pad->AnimController->play("Idle");
    const int left = money();
    buyOnce();
    EXPECT_EQ(money(), left);
    EXPECT_EQ(pad->UpgradeCount, 5);
    EXPECT_EQ(pad->AnimController->currentState(), "Idle") << "no count-down starts";
}

TEST_F(UpgradeMachineTest, TooLittleMoneyPaysPartOfThePriceAndNoMoneyNothing) {
    padFor(350);
    buyOnce();
    ASSERT_EQ(pad->Cost, 600);
    setMoney(200);
    pad->Interaction(player);
    frames(125);
    EXPECT_EQ(pad->Cost, 400);
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(pad->UpgradeCount, 2) << "the level stays";
    EXPECT_EQ(pad->TxtCost->text, "400");
    EXPECT_EQ(durable("1Machineupgradecost"), 400) << "the part paid is durable with the payment";
    pad->EndInteraction(player);

    pad->AnimController->play("Idle");
    pad->Interaction(player);
    frames(125);
    EXPECT_EQ(pad->AnimController->currentState(), "Idle") << "no money: no count-down";
    EXPECT_EQ(pad->Cost, 400);
}

TEST_F(UpgradeMachineTest, OnlyThePlayerLeavingWithMoreThanThreeLeftStopsTheCountDown) {
    padFor(1000);
    Character* other = makeCharacter<Customer>("Customer", {5, 0, 5});
    pad->Interaction(player);
    frames(30);
    pad->EndInteraction(other);
    frames(10);
    const int before = pad->Cost;
    pad->EndInteraction(player);
    frames(120);
    EXPECT_GT(before, 3);
    EXPECT_LT(before, 350) << "a customer leaving stopped nothing";
    EXPECT_EQ(pad->Cost, before) << "stopped where it stood";
    EXPECT_EQ(pad->UpgradeCount, 1);
    EXPECT_EQ(money(), 1000 - (350 - pad->Cost));
}

// At every frame of a purchase what a killed game would find is consistent: the balance plus
// what was bought (levels and the part of a price paid) is the money there was, a price paid in
// full is the next level (the count-down shows 0 a frame before it ends), and the machine's saved
// interval matches the saved level.
TEST_F(UpgradeMachineTest, AKillAtAnyFrameOfAPurchaseLeavesMoneyAndLevelsConsistent) {
    padFor(1000);
    const int priceOf[] = {0, 0, 350, 600};  // the price of reaching level L
    pad->Interaction(player);
    for (int f = 0; f < 200; ++f) {
        frames(1);
        const int level = durable("1machineupgradecount", 1);
        const int left = durable("1Machineupgradecost", 350);
        int paid = 0;
        for (int l = 2; l <= level; ++l) paid += priceOf[l];
        paid += priceOf[level + 1] - left;
        ASSERT_EQ(durable("CurrencyInt") + paid, 1000) << "frame " << f;
        ASSERT_GT(left, 0) << "frame " << f << ": a price paid in full is a level bought";
        ASSERT_EQ(durable("1MachinehnouhuhukProduceItemInt", 8), level >= 2 ? 6 : 8) << "frame " << f;
    }
    EXPECT_EQ(pad->UpgradeCount, 2);
}

TEST_F(UpgradeMachineTest, ARestartedPadAndMachineRunAtTheLevelPaidFor) {
    padFor(2000);
    buyOnce();
    buyOnce();
    ASSERT_EQ(pad->UpgradeCount, 3);
    restart();
    EXPECT_EQ(pad->UpgradeCount, 3);
    EXPECT_EQ(pad->Cost, 850);
    EXPECT_EQ(pad->TxtCost->text, "850") << "below 1000: plain";
    EXPECT_EQ(pad->TxtLevel->text, "LV 3");
    EXPECT_EQ(machine->_produceItemDuration, 6) << "the machine's own saved interval";
    EXPECT_EQ(machine->_capacity, 10);
    buyOnce();
    EXPECT_EQ(pad->UpgradeCount, 4);
    EXPECT_EQ(machine->_produceItemDuration, 4);
    EXPECT_EQ(pad->TxtCost->text, "1.10K");
}

// Two interval upgrades of a machine that starts at 4 s or less would leave it producing every
// frame: shortening stops at one second.
TEST_F(UpgradeMachineTest, TwoIntervalUpgradesNeverTakeTheIntervalBelowOneSecond) {
    struct Case {
        int start, afterFirst, afterSecond;
    };
    int id = 10;
    for (const Case& c : {Case{8, 6, 4}, Case{4, 2, 1}, Case{3, 1, 1}, Case{2, 1, 1}}) {
        SCOPED_TRACE(c.start);
        padFor(5000, c.start, ++id);
        buyOnce();
        EXPECT_EQ(machine->_produceItemDuration, c.afterFirst);
        buyOnce();
        buyOnce();
        EXPECT_EQ(machine->_produceItemDuration, c.afterSecond);
        EXPECT_EQ(durable(std::to_string(id) + "MachinehnouhuhukProduceItemInt"), c.afterSecond);
        engine.destroy(pad->gameObject());
        engine.destroy(machine->gameObject());
        engine.step();
    }
}

TEST_F(UpgradeMachineTest, AMachineTheSceneGivesNoIntervalMakesAtMostOneItemAPhysicsStep) {
    Machine* m = makeMachine(0, InteractableState::Active);
    m->_produceItemDuration = 0;
    m->_capacity = 1000;
    engine.step();
    gm->SetState(GameState::InGame);
    engine.runFor(1.0);
    EXPECT_GT(m->Items.size(), 0u);
    EXPECT_LE(m->Items.size(), 51u) << "not one every frame";
}

}  // namespace
