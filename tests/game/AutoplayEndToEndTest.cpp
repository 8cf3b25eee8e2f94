// The bot of `stackshop-sim --autoplay` playing from a fresh save, through the runner: it follows
// the tutorial to its end by what the screen shows, and goes on selling; on the shipped store it
// keeps every customer moving and, with the store's prices, owns all of it within 45 minutes.
#include <gtest/gtest.h>

#include <cstdio>

#include <nlohmann/json.hpp>

#include "AutoplayStoreTest.h"

using nlohmann::json;

namespace {

class AutoplayEndToEndTest : public sp::game::testing::AutoplayStoreFixture {};

TEST_F(AutoplayEndToEndTest, OnTheTutorialLevelItFinishesTheTutorialAndGoesOnSelling) {
    levelsWithTestLevel("Tutorial.json");
    std::string err;
    ASSERT_EQ(run("--levels " + path("levels") + " --fresh --autoplay --seconds 180 --dump-state " + path("end.json"), &err),
              0)
        << err;
    const json end = read("end.json");
    EXPECT_EQ(end["prefs"]["Tutorial"], 6);
    EXPECT_EQ(component(end, "ComicShelf", "Shelf")["CurrentState"], "Active");
    EXPECT_EQ(component(end, "ComicMachine", "Machine")["CurrentState"], "Active");
    // The starting 150 went on the shelf and the machine: what is left was earned.
    EXPECT_GE(end["currency"].get<int>(), 100);
}

TEST_F(AutoplayEndToEndTest, TenMinutesOfTheStoreFinishTheTutorialAndServeCustomersWithNobodyStuck) {
    autoplay(600);
    EXPECT_EQ(end["prefs"]["Tutorial"], 6);
    EXPECT_GE(report["customers"]["served"].get<int>(), 50);
    EXPECT_LE(longestWait(), 120) << report["customers"].dump();
}

// The store's balance: the tutorial within 3 game minutes, every station and upgrade within 45,
// and no customer kept more than 2 minutes on the way.
TEST_F(AutoplayEndToEndTest, FromAFreshSaveTheStoreIsAllBoughtWithinFortyFiveMinutes) {
    autoplay(45 * 60);
    ASSERT_TRUE(report["tutorialFinished"].is_number());
    EXPECT_LE(report["tutorialFinished"].get<double>(), 180);
    EXPECT_EQ(notOwned(), std::vector<std::string>{});
    EXPECT_LE(longestWait(), 120) << report["customers"].dump();
    const json& last = report["purchases"].back();
    std::printf("tutorial finished at %.0f s; all bought at %.0f s (%s); longest wait %.0f s; %.0fx real time\n",
                report["tutorialFinished"].get<double>(), last["time"].get<double>(),
                last["name"].get<std::string>().c_str(), longestWait(), report["speed"].get<double>());
}

}  // namespace
