// The price pad count-down: how long a price takes, what is spent and saved on the way, the
// bills that fly, leaving the pad, and a station that comes back from its saved state.
#include <string>
#include <vector>

#include "StationFixture.h"
#include "game/frame/GameEvents.h"
#include "platform/TweenSystem.h"

using namespace sp;
using namespace sp::game;

namespace {

class PaidUnlockTest : public sp::game::testing::StationFixture {
protected:
    void SetUp() override {
        StationFixture::SetUp();
        GameEvents& events = GameEvents::Of(engine);
        events.OnPadCountingDown.add([this](int left) { countDown.push_back(left); });
        events.OnPurchaseCompleted.add([this](const std::string& name) { purchases.push_back(name); });
    }

    /// A passive machine at `price` with its first frame run, and a player with `balance`.
    Machine* padAt(int price, int balance) {
        setMoney(balance);
        Machine* m = makeMachine(price, InteractableState::Passive);
        player = makePlayer();
        engine.step();
        return m;
    }

    Player* player = nullptr;
    std::vector<int> countDown;
    std::vector<std::string> purchases;
};

struct Timing {
    int price, balance;
    int frames;  // frames from the entry until the count-down has ended
    int costLeft, balanceLeft;
    bool bought;
};

class PaidUnlockTimingTest : public PaidUnlockTest, public ::testing::WithParamInterface<Timing> {};

TEST_P(PaidUnlockTimingTest, ThePriceSetsHowLongTheCountDownTakesAndWhatItBuys) {
    const Timing& k = GetParam();
    Machine* m = padAt(k.price, k.balance);
    m->Interaction(player);
    EXPECT_EQ(m->AnimController->currentState(), "Anim");
    frames(k.frames - 1);
    EXPECT_EQ(m->CurrentState, InteractableState::Passive) << "not bought a frame early";
    frames(1);
    EXPECT_EQ(m->CurrentState, k.bought ? InteractableState::Active : InteractableState::Passive);
    EXPECT_EQ(m->Cost, k.costLeft);
    EXPECT_EQ(money(), k.balanceLeft);
    EXPECT_EQ(m->TxtCost->text, std::to_string(k.costLeft));
    EXPECT_FALSE(m->AnimController->getBool("isTrue"));
    EXPECT_EQ(purchases, k.bought ? std::vector<std::string>{"Machine1"} : std::vector<std::string>{});

    // One bill per frame in which the price moved, each announced with the price left.
    const int spent = k.balance - k.balanceLeft;
    EXPECT_EQ(countDown.empty(), spent == 0);
    if (!countDown.empty()) {
        EXPECT_EQ(countDown.back(), k.costLeft);
    }
    EXPECT_EQ(pools->NonInteractableMoneyPool.empty(), spent == 0) << "a bill flies only for money spent";
    engine.runFor(0.35);
    EXPECT_EQ(billsFlying(), 0) << "every bill has landed and gone back to its pool";
    EXPECT_EQ(m->Cost, k.costLeft) << "nothing more happens";
}

INSTANTIATE_TEST_SUITE_P(Prices, PaidUnlockTimingTest,
                         ::testing::Values(Timing{0, 0, 1, 0, 0, true},         // free: at once, nothing spent
                                           Timing{9, 50, 30, 0, 41, true},      // 1 to 9: half a second
                                           Timing{10, 50, 1, 0, 40, true},      // exactly 10 is taken at once
                                           Timing{11, 50, 120, 0, 39, true},    // above 10: two seconds
                                           Timing{100, 30, 120, 70, 0, false},  // the whole balance, the rest stays
                                           Timing{100, 0, 120, 100, 0, false}));  // no money: nothing moves

TEST_F(PaidUnlockTest, EverySpendIsDurableTogetherWithThePriceItPaid) {
    // A kill at any frame of the count-down: the save holds as much money plus price paid as
    // there was money before.
    Machine* m = padAt(100, 150);
    m->Interaction(player);
    for (int f = 0; f < 125; ++f) {
        engine.step();
        const int balance = durable(UserData::_currencyKey);
        const int price = durable(m->_costInt, 100);
        ASSERT_EQ(balance + (100 - price), 150) << "frame " << f;
    }
    EXPECT_EQ(durable(m->_currentstateInt), 1) << "the purchase itself is saved at once";
    EXPECT_EQ(durable(UserData::_currencyKey), 50);
}

class PaidUnlockLeaveTest : public PaidUnlockTest, public ::testing::WithParamInterface<int> {};

TEST_P(PaidUnlockLeaveTest, LeavingWithMoreThanThreeLeftStopsTheCountDownAndThreeOrLessDoesNot) {
    const int price = GetParam();
    const bool runsOn = price <= 3;
    Machine* m = padAt(price, 50);
    m->Interaction(player);
    m->EndInteraction(player);
    EXPECT_FALSE(m->AnimController->getBool("isTrue"));
    engine.runFor(1.0);
    EXPECT_EQ(m->CurrentState, runsOn ? InteractableState::Active : InteractableState::Passive)
        << "with 3 or less the run buys the station although the player has gone";
    EXPECT_EQ(m->Cost, runsOn ? 0 : price);
    EXPECT_EQ(money(), runsOn ? 50 - price : 50);
}

INSTANTIATE_TEST_SUITE_P(PriceLeft, PaidUnlockLeaveTest, ::testing::Values(4, 3));

TEST_F(PaidUnlockTest, APartlyPaidPadIsFinishedOnTheNextVisitAndComingBackEarlyNeverChargesTwice) {
    Machine* m = padAt(100, 30);
    m->Interaction(player);
    engine.runFor(2.1);
    EXPECT_EQ(m->Cost, 70);
    m->EndInteraction(player);
    UserData::UpdateCurrency(engine, 80, false);  // bills picked up meanwhile
    m->Interaction(player);
    engine.runFor(2.1);
    EXPECT_EQ(m->CurrentState, InteractableState::Active);
    EXPECT_EQ(money(), 10);

    // A player back on the pad before a run of 3 or less has ended: the new run takes over the
    // old one's rest, and the price is paid once.
    Machine* cheap = makeMachine(3, InteractableState::Passive, 2);
    engine.step();
    cheap->Interaction(player);
    engine.step();
    cheap->EndInteraction(player);
    engine.step();
    cheap->Interaction(player);
    engine.runFor(1.0);
    EXPECT_EQ(cheap->CurrentState, InteractableState::Active);
    EXPECT_EQ(money(), 7);
}

TEST_F(PaidUnlockTest, OnlyThePlayerPaysAndTheFillShowsThePartPaid) {
    Machine* m = padAt(100, 500);
    Customer* passer = makeCharacter<Customer>("Passer", {0, 0, 0});
    engine.step();
    m->Interaction(passer);
    engine.runFor(0.5);
    EXPECT_EQ(m->Cost, 100) << "a customer on the pad starts nothing";
    EXPECT_TRUE(m->_characters.empty());
    EXPECT_FALSE(m->PadFill->activeSelf()) << "nothing paid, no fill";

    m->Interaction(player);
    engine.runFor(1.0);
    ASSERT_GT(m->Cost, 0);
    ASSERT_LT(m->Cost, 100);
    EXPECT_TRUE(m->PadFill->activeSelf());
    EXPECT_NEAR(m->PadFill->localScale().x, 1.0f - static_cast<float>(m->Cost) / 100.0f, 1e-5f);
    EXPECT_EQ(m->TxtCost->text, std::to_string(m->Cost));
}

TEST_F(PaidUnlockTest, ABuyPopsTheStationUpButLoadingItBoughtDoesNot) {
    // Bought now: NextObject on, the scale pop from 0 and the purchase effect.
    Machine* m = padAt(10, 10);
    GameObject* next = engine.createObject("NextPad", nullptr, false);
    m->NextObject.emplace_back(next);
    int raised = 0;
    m->OnActiveChanged.add([&] { ++raised; });
    m->Interaction(player);
    engine.step();
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(next->activeSelf());
    EXPECT_FALSE(m->Passive->activeSelf());
    EXPECT_EQ(m->Active->localScale(), glm::vec3(0.0f)) << "the pop starts from nothing";
    EXPECT_EQ(m->MoneyVfx->playCount(), 1);
    engine.runFor(0.25);
    EXPECT_EQ(m->Active->localScale(), glm::vec3(1.0f));

    // Loaded bought: the same objects, OnActiveChanged still raised, no pop and no effect.
    prefs->setInt("7MachinebhhCurrentState", 1);
    prefs->setInt("7MachinekhbgkgfCostInt", 0);
    Machine* saved = makeMachine(500, InteractableState::Passive, 7);
    int savedRaised = 0;
    saved->OnActiveChanged.add([&] { ++savedRaised; });
    engine.step();
    EXPECT_EQ(saved->CurrentState, InteractableState::Active);
    EXPECT_EQ(saved->Cost, 0);
    EXPECT_EQ(savedRaised, 1);
    EXPECT_EQ(saved->Active->localScale(), glm::vec3(1.0f));
    EXPECT_EQ(saved->MoneyVfx->playCount(), 0);
    EXPECT_FALSE(saved->Passive->activeSelf());
    EXPECT_EQ(purchases, std::vector<std::string>{"Machine1"}) << "a loaded station was not bought";
}

TEST_F(PaidUnlockTest, TheStaffAndTableRulesSwapTheDurationsWhenMoneyIsShort) {
    struct Case {
        int price;
        bool moneyShort, slowWhenShort;
        float seconds;
    };
    const Case cases[] = {
        {11, false, true, 2.0f}, {11, true, true, 0.5f}, {9, true, true, 2.0f}, {9, false, true, 0.5f},
        {10, true, true, 0.0f},  {0, true, true, 0.0f},  {11, true, false, 2.0f}, {9, true, false, 0.5f},
        {-4, false, false, 0.0f},
    };
    for (const Case& k : cases)
        EXPECT_EQ(PaidUnlock::Duration(k.price, k.moneyShort, k.slowWhenShort), k.seconds)
            << k.price << (k.moneyShort ? " short" : " covered") << (k.slowWhenShort ? " swapped" : "");
}

}  // namespace
