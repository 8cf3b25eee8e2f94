// A run ended abruptly (the script's kill, like kill -9) at random frames, again and again, each
// time restarted from its save and walked on: after every restart the balance plus what the
// stations were paid is what it was when the run was killed, no station bought is lost, and the
// run still reaches the tutorial's end.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "SimRunFixture.h"
#include "TutorialRoute.h"

using nlohmann::json;

namespace {

class KillResumeTest : public sp::game::testing::SimRunFixture {
protected:
    void SetUp() override {
        SimRunFixture::SetUp();
        levelsWithTestLevel("Tutorial.json");
        // Every station's full price, from the level as written.
        std::ifstream in(dir / "levels" / "Store.json");
        const json level = json::parse(in);
        for (const json& o : level["objects"])
            for (const json& c : o["components"])
                if (c.contains("Cost") && c["Cost"].get<int>() > 0) prices[o["name"]] = {c["type"], c["Cost"]};
        ASSERT_GE(prices.size(), 2u);
    }

    /// The route's commands up to `t` (game seconds).
    static std::string routeUpTo(double t) {
        std::istringstream in(sp::game::testing::tutorialRoute());
        std::string out;
        for (std::string line; std::getline(in, line);)
            if (std::stod(line) <= t) out += line + "\n";
        return out;
    }
    /// The balance plus what every station was paid so far.
    int worth(const json& dump) const {
        int w = dump["currency"];
        for (const auto& [name, station] : prices) w += station.price - component(dump, name, station.type)["Cost"].get<int>();
        return w;
    }

    struct Station {
        std::string type;
        int price;
    };
    std::map<std::string, Station> prices;
};

TEST_F(KillResumeTest, KilledAtRandomFramesTheRunKeepsWhatWasPaidForAndStillEndsTheTutorial) {
    // Each run dumps the save as it comes up, before play begins: what the restart found.
    const std::string comeBack = "0.9 dump " + path("back.json") + "\n";
    json killed;
    const auto checkRestart = [&] {
        const json back = read("back.json");
        EXPECT_EQ(worth(back), worth(killed)) << "balance + prices paid";
        for (const auto& [name, station] : prices) {
            if (component(killed, name, station.type)["CurrentState"] == "Active") {
                EXPECT_EQ(component(back, name, station.type)["CurrentState"], "Active") << name << " was bought";
            }
        }
    };
    // A random frame in each stretch of the round (collecting the bills, on the shelf's pad, on
    // the machine's pad, taking comics, stocking the shelf, at the register), then anywhere.
    std::mt19937 rng(15);
    const std::vector<std::pair<double, double>> stretches = {{1.6, 2.5},  {4.0, 5.5},   {8.8, 10.4}, {10.5, 14.8},
                                                              {14.8, 18.1}, {18.2, 30.0}, {1.6, 30.0}, {1.6, 30.0}};
    int partlyPaid = 0;
    for (std::size_t kill = 0; kill < stretches.size(); ++kill) {
        std::uniform_int_distribution<int> frame(int(stretches[kill].first * 60), int(stretches[kill].second * 60));
        const double at = frame(rng) / 60.0;
        SCOPED_TRACE("killed at " + std::to_string(at) + " s");
        const std::string stamp = std::to_string(at);
        ASSERT_EQ(play(comeBack + routeUpTo(at) + stamp + " dump " + path("killed.json") + "\n" + stamp + " kill\n"),
                  128 + SIGKILL);
        if (kill > 0) checkRestart();
        killed = read("killed.json");
        for (const auto& [name, station] : prices) {
            const int cost = component(killed, name, station.type)["Cost"];
            if (cost > 0 && cost < station.price) ++partlyPaid;
        }
    }
    EXPECT_GT(partlyPaid, 0) << "some kill came halfway through a purchase";

    // And on from the last save, the whole round without a kill.
    ASSERT_EQ(play(comeBack + sp::game::testing::tutorialRoute() + "40 dump " + path("end.json") + "\n40 quit\n"), 0);
    checkRestart();
    // Finished: a step above 4 is saved (a game that comes back on the last step has done it)
    // and the tutorial has switched itself off.
    const json end = read("end.json");
    EXPECT_GT(end["prefs"]["Tutorial"].get<int>(), 4);
    EXPECT_EQ(component(end, "Player", "TutorialManager")["enabled"], false);
    for (const auto& [name, station] : prices) EXPECT_EQ(component(end, name, station.type)["CurrentState"], "Active") << name;
}

}  // namespace
