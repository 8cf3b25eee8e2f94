// The staff panels: hiring at the HR price steps, the capacity and speed levels of both panels
// with their prices, values and bars, purchases that are durable with their payment, and saved
// levels applied again at each level's first frame from the scene's price.
#include <string>
#include <vector>

#include "StaffFixture.h"
#include "game/agents/Employee.h"

using namespace sp;
using namespace sp::game;

namespace {

class StaffPanelTest : public sp::game::testing::StaffFixture {
protected:
    /// Every employee of the pool, hired or not.
    std::vector<AICharacter*> staff() {
        std::vector<AICharacter*> out;
        for (auto& e : pools->EmployeePool) out.push_back(e.get());
        return out;
    }
    /// Makes the pools hold `n` employees, none hired.
    void poolOf(int n) {
        for (int i = 0; i < n; ++i) pools->GetEmployeeFromPool();
        for (AICharacter* e : staff()) e->gameObject()->setActive(false);
        prefs->setInt("EmployeeCount", 0);
        prefs->flush();
    }
    static bool click(const WeakRef<UiButton>& b) { return b->click(); }
};

TEST_F(StaffPanelTest, HiringCostsTheStepsOfEmployeeCostUpToThreeThenShowsMax) {
    UIHROfficePanel* hr = makeHRPanel();
    setMoney(5000);
    engine.step();
    play();
    hr->Activate(true);
    struct Step {
        const char* shown;  // the next employee's price on the panel
        int hired;
        int money;
    };
    const Step steps[] = {{"100", 0, 5000}, {"500", 1, 4900}, {"1.00K", 2, 4400}, {"MAX", 3, 3400}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.shown);
        EXPECT_EQ(hr->TxtEmploteeCost->text, s.shown);
        EXPECT_EQ(pools->GetActiveEmployeeCount(), s.hired);
        EXPECT_EQ(greenBars(hr->employeeBars()), s.hired);
        EXPECT_EQ(money(), s.money);
        EXPECT_EQ(durable("EmployeeCount", 0), s.hired) << "each hire is durable with its payment";
        EXPECT_TRUE(click(hr->BtnBuyEmployee));
    }
    EXPECT_EQ(pools->GetActiveEmployeeCount(), 3) << "no fourth";
    EXPECT_EQ(money(), 3400);

    // Reopened, the panel shows the same.
    hr->FunClose();
    EXPECT_FALSE(shown(hr));
    hr->Activate(true);
    EXPECT_EQ(hr->TxtEmploteeCost->text, "MAX");
    EXPECT_EQ(greenBars(hr->employeeBars()), 3);
}

TEST_F(StaffPanelTest, TooLittleMoneyHiresNobodyAndAnExactPriceLeavesNothing) {
    UIHROfficePanel* hr = makeHRPanel();
    engine.step();
    setMoney(99);
    play();
    hr->Activate(true);
    click(hr->BtnBuyEmployee);
    EXPECT_EQ(pools->GetActiveEmployeeCount(), 0);
    EXPECT_EQ(money(), 99);
    EXPECT_EQ(hr->TxtEmploteeCost->text, "100");
    setMoney(100);
    click(hr->BtnBuyEmployee);
    EXPECT_EQ(pools->GetActiveEmployeeCount(), 1);
    EXPECT_EQ(money(), 0);
}

// One upgrade of one panel bought three times from a fresh game, at scene price P.
struct Track {
    const char* name;
    bool hr;        // the HR panel (employees) or the manager panel (the player)
    bool capacity;  // capacity or speed
    int values[3];  // the value of levels 1 to 3
    int step;       // a purchase of level L adds L x step to the price
    const char* shown[3];  // the price shown after levels 1, 2 and 3, from P = 200
};

class StaffUpgradeTrackTest : public StaffPanelTest, public ::testing::WithParamInterface<Track> {
protected:
    // What the upgrade reaches: an employee's (hired or not) or the player's value.
    int value(AICharacter* employee) const {
        const Track& t = GetParam();
        Character* c = t.hr ? static_cast<Character*>(employee) : static_cast<Character*>(player);
        return t.capacity ? c->ItemCapacity : c->MoveSpeed;
    }
    Player* player = nullptr;
};

TEST_P(StaffUpgradeTrackTest, ThreeLevelsAtTheirPricesWithTheirValuesThenMax) {
    const Track& t = GetParam();
    constexpr int P = 200;
    UIHROfficePanel* hr = makeHRPanel(P, P);
    UIUManagerPanel* manager = makeManagerPanel(P, P);
    player = makePlayer(4);
    player->MoveSpeed = 4;
    level->Player = player;
    poolOf(2);
    pools->GetEmployeeFromPool();  // one hired, one not
    engine.step();
    play();
    UIBase* panel = t.hr ? static_cast<UIBase*>(hr) : manager;
    panel->Activate(true);
    const WeakRef<UiButton>& buy = t.hr ? (t.capacity ? hr->BtnBuyCapacity : hr->BtnBuyMoveSpeed)
                                        : (t.capacity ? manager->BtnBuyCapacity : manager->BtnBuyMoveSpeed);
    const WeakRef<UiText>& price = t.hr ? (t.capacity ? hr->TxtCapacityCost : hr->TxtMovespeedCost)
                                        : (t.capacity ? manager->TxtCapacityCost : manager->TxtMovespeedCost);
    const auto bars = t.hr ? (t.capacity ? hr->capacityBars() : hr->moveSpeedBars())
                           : (t.capacity ? manager->capacityBars() : manager->moveSpeedBars());
    const std::string key = t.hr ? (t.capacity ? "EmployeeCapacityInt" : "EmployeeMoveSpeedInt")
                                 : (t.capacity ? "PlayeCapacityInt" : "PlayerMoveSpeedInt");
    const int prices[3] = {P, P + t.step, P + 3 * t.step};

    setMoney(prices[0] + prices[1] + prices[2]);
    for (int l = 0; l < 3; ++l) {
        SCOPED_TRACE(l + 1);
        const int before = money();
        EXPECT_TRUE(click(buy));
        EXPECT_EQ(before - money(), prices[l]);
        EXPECT_EQ(value(staff()[0]), t.values[l]);
        if (t.hr) {
            EXPECT_EQ(value(staff()[1]), t.values[l]) << "staff not hired yet get it too";
        }
        EXPECT_EQ(greenBars(bars), l + 1);
        EXPECT_EQ(price->text, t.shown[l]);
        EXPECT_EQ(durable(key, 0), l + 1) << "the level is durable with its payment";
        EXPECT_EQ(durable("CurrencyInt"), money());
    }
    EXPECT_EQ(money(), 0) << "exactly the price leaves nothing";
    setMoney(10000);
    click(buy);
    EXPECT_EQ(money(), 10000) << "nothing above level 3";
    EXPECT_EQ(price->text, "MAX");
}

INSTANTIATE_TEST_SUITE_P(
    Panels, StaffUpgradeTrackTest,
    ::testing::Values(Track{"StaffCapacity", true, true, {5, 7, 10}, 500, {"700", "1.70K", "MAX"}},
                      Track{"StaffSpeed", true, false, {5, 7, 10}, 550, {"750", "1.85K", "MAX"}},
                      Track{"PlayerCapacity", false, true, {5, 7, 10}, 500, {"700", "1.70K", "MAX"}},
                      Track{"PlayerSpeed", false, false, {6, 7, 8}, 550, {"750", "1.85K", "MAX"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StaffPanelTest, StaffUpgradesNeedSomebodyHired) {
    UIHROfficePanel* hr = makeHRPanel();
    poolOf(1);
    engine.step();
    setMoney(5000);
    play();
    hr->Activate(true);
    click(hr->BtnBuyCapacity);
    click(hr->BtnBuyMoveSpeed);
    EXPECT_EQ(money(), 5000);
    EXPECT_EQ(hr->_capacityUpgradeTime, 0);
    EXPECT_EQ(hr->_moveSpeedUpgradeTime, 0);
    EXPECT_EQ(staff()[0]->ItemCapacity, 3);
}

// Saved levels come back at each level's first frame: values, bars, and the price rebuilt from
// the scene's P however many levels were loaded before, as a fresh start shows it.
TEST_F(StaffPanelTest, SavedLevelsApplyAtEveryLevelStartFromTheScenesPrice) {
    constexpr int P = 200;
    prefs->setInt("EmployeeMoveSpeedInt", 2);
    prefs->setInt("EmployeeCapacityInt", 1);
    prefs->setInt("PlayerMoveSpeedInt", 2);
    prefs->setInt("PlayeCapacityInt", 3);
    prefs->flush();
    UIHROfficePanel* hr = makeHRPanel(P, P);
    UIUManagerPanel* manager = makeManagerPanel(P, P);
    poolOf(2);
    for (int load = 0; load < 3; ++load) {
        SCOPED_TRACE(load);
        // A level: its player, its pools' staff and its level manager, whose first frame applies.
        Player* player = makePlayer(4);
        level = engine.createObject("LevelManager" + std::to_string(load))->addComponent<LevelManager>();
        level->Player = player;
        engine.step();
        for (AICharacter* e : staff()) {
            EXPECT_EQ(e->MoveSpeed, 7);
            EXPECT_EQ(e->ItemCapacity, 5);
        }
        EXPECT_EQ(player->MoveSpeed, 7);
        EXPECT_EQ(player->ItemCapacity, 10);
        EXPECT_EQ(hr->MoveSpeedCost, P + 1000);
        EXPECT_EQ(hr->TxtMovespeedCost->text, "1.20K");
        EXPECT_EQ(hr->CapacityCost, P + 500);
        EXPECT_EQ(manager->MoveSpeedCost, P + 1000);
        EXPECT_EQ(manager->TxtCapacityCost->text, "MAX");
        EXPECT_EQ(greenBars(hr->moveSpeedBars()), 2);
        EXPECT_EQ(greenBars(hr->capacityBars()), 1);
        EXPECT_EQ(greenBars(manager->capacityBars()), 3);
        engine.destroy(level->gameObject());
        engine.destroy(player->gameObject());
        engine.step();
    }
}

TEST_F(StaffPanelTest, LevelsOutsideZeroToThreeChangeNothingAndSellNothing) {
    prefs->setInt("PlayeCapacityInt", 7);
    prefs->setInt("PlayerMoveSpeedInt", -1);
    prefs->flush();
    UIUManagerPanel* manager = makeManagerPanel(200, 300);
    Player* p = makePlayer(4);
    p->MoveSpeed = 4;
    level->Player = p;
    engine.step();
    EXPECT_EQ(p->ItemCapacity, 4);
    EXPECT_EQ(p->MoveSpeed, 4);
    setMoney(5000);
    play();
    manager->Activate(true);
    manager->FunBuyCapacity();
    manager->FunBuyMovespeed();
    EXPECT_EQ(money(), 5000);
    EXPECT_EQ(durable("PlayeCapacityInt"), 7) << "kept as it was";
}

TEST_F(StaffPanelTest, CloseButtonsCloseTheirPanel) {
    UIHROfficePanel* hr = makeHRPanel();
    UIUManagerPanel* manager = makeManagerPanel();
    engine.step();
    play();
    hr->Activate(true);
    manager->Activate(true);
    EXPECT_TRUE(click(hr->BtnClose));
    EXPECT_FALSE(shown(hr));
    EXPECT_TRUE(shown(manager));
    EXPECT_TRUE(click(manager->BtnClose));
    EXPECT_FALSE(shown(manager));
}

}  // namespace
