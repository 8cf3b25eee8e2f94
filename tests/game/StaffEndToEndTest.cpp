// Purchases with the staff and the upgrade pad through the runner, on a small store
// (tests/game/levels/Staff.json): a bought HR office just ahead of the player, and a machine's
// upgrade pad to its left. Killed at any moment of a purchase, the game comes back with the
// balance plus what was bought equal to the money there was, and with the pad, the machine, the
// staff and their upgrades at the level that was paid for.
#include <csignal>
#include <filesystem>
#include <string>

#include "SimRunFixture.h"
#include "platform/SqlitePrefs.h"

using nlohmann::json;

namespace {

constexpr int kMoney = 1000;

class StaffEndToEndTest : public sp::game::testing::SimRunFixture {
protected:
    void SetUp() override {
        SimRunFixture::SetUp();
        levelsWithTestLevel("Staff.json");
    }

    /// A save holding only the money.
    void freshSave() {
        std::filesystem::remove(path("save.sqlite"));
        std::filesystem::remove(path("save.sqlite-wal"));
        std::filesystem::remove(path("save.sqlite-shm"));
        auto save = sp::SqlitePrefs::open(path("save.sqlite"));
        save->setInt("CurrencyInt", kMoney);
        ASSERT_TRUE(save->flush());
    }
    /// Starts the game again and dumps it once play has begun (the saved staff are hired then).
    json restart() {
        EXPECT_EQ(play("0.5 tap BtnTapToStart\n0.7 dump " + path("after.json") + "\n0.7 quit\n"), 0);
        return read("after.json");
    }
};

// Onto the upgrade pad at about 1.4 s; its 2-s count-down of 350 runs to about 3.4 s. Killed at
// every tenth of a second through it and after it.
TEST_F(StaffEndToEndTest, AKillAtAnyMomentOfAnUpgradeLeavesTheMoneyAndTheLevelPaidFor) {
    const std::string walkOn = "1 tap BtnTapToStart\n1.2 stick -1 0\n";
    int bought = 0, partly = 0;
    for (int tenth = 14; tenth <= 44; ++tenth) {
        const double at = tenth / 10.0;
        SCOPED_TRACE(at);
        freshSave();
        const std::string kill = std::to_string(at) + " kill\n";
        ASSERT_EQ(play(walkOn + (at < 1.75 ? kill : "1.75 stick 0 0\n" + kill)), 128 + SIGKILL);
        const json after = restart();
        const json pad = component(after, "MachineUpgrade", "UpgradeMachine");
        const json machine = component(after, "Machine", "Machine");
        const int level = pad["UpgradeCount"], cost = pad["Cost"];
        ASSERT_TRUE(level == 1 || level == 2) << level;
        const int paid = level == 1 ? 350 - cost : 350 + (600 - cost);
        EXPECT_EQ(after["currency"].get<int>() + paid, kMoney) << "balance + what was bought";
        if (level == 1) {
            EXPECT_GT(cost, 0) << "a price paid in full is a level bought";
            EXPECT_EQ(machine["_produceItemDuration"], 8);
            partly += cost < 350 ? 1 : 0;
        } else {
            EXPECT_EQ(cost, 600);
            EXPECT_EQ(pad["Label"], "600");
            EXPECT_EQ(machine["_produceItemDuration"], 6) << "the machine runs at the level paid for";
            ++bought;
        }
    }
    EXPECT_GT(partly, 5) << "killed halfway through several times";
    EXPECT_GT(bought, 5) << "and after the purchase several times";
}

// Into the bought HR office at about 1.4 s, which opens its panel; a hire and a capacity level, each
// killed right after its click.
TEST_F(StaffEndToEndTest, AHireAndAStaffUpgradeKilledRightAfterTheirClickComeBack) {
    const std::string walkIn = "1 tap BtnTapToStart\n1.2 stick 0 1\n1.5 stick 0 0\n1.6 tap BtnBuyEmployee\n";
    freshSave();
    ASSERT_EQ(play(walkIn + "1.6 kill\n"), 128 + SIGKILL);
    json after = restart();
    EXPECT_EQ(after["prefs"]["EmployeeCount"], 1);
    EXPECT_EQ(component(after, "Pools", "ObjectPoolingManager")["EmployeePool"]["active"], 1) << "hired again at the start";
    EXPECT_EQ(after["currency"], kMoney - 100);

    freshSave();
    ASSERT_EQ(play(walkIn + "1.8 tap BtnBuyCapacity\n1.8 kill\n"), 128 + SIGKILL);
    after = restart();
    EXPECT_EQ(after["currency"], kMoney - 100 - 150);
    EXPECT_EQ(after["prefs"]["EmployeeCapacityInt"], 1);
    const json panel = component(after, "HROfficePanel", "UIHROfficePanel");
    EXPECT_EQ(panel["_capacityUpgradeTime"], 1);
    EXPECT_EQ(panel["CapacityCost"], 650) << "rebuilt from the scene's 150";
    EXPECT_EQ(panel["Shows"]["Capacity"]["Price"], "650");
    EXPECT_EQ(panel["Shows"]["Capacity"]["GreenBars"], 1);
    const json employee = component(after, "Employee", "Employee");
    EXPECT_EQ(employee["ItemCapacity"], 5) << "the hired employee carries the level paid for";
}

}  // namespace
