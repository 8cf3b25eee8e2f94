// The bot of `stackshop-sim --autoplay` playing from a fresh save, through the runner: it follows
// the tutorial to its end by what the screen shows, and goes on selling.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SimRunFixture.h"

using nlohmann::json;

namespace {

class AutoplayEndToEndTest : public sp::game::testing::SimRunFixture {};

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

}  // namespace
