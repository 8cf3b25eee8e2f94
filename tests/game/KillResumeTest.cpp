// A run ended abruptly (the script's kill, like kill -9) at random frames, again and again, each
// time restarted from its save and played on: after every restart the balance plus what was
// bought is what it was when the run was killed (once the tutorial's first step is done: before
// it, the game starts that step over with its pile of bills), nothing bought is lost, and the run
// still reaches the tutorial's end. Walked by script on the tutorial's test level, and played by
// the bot on the store the game ships.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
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
    /// Plays on `level` (a file of tests/game/levels, or "" for the store the game ships) and
    /// notes every station that has a price, with its full price.
    void useLevel(const std::string& level) {
        if (level.empty()) {
            levelsWith(fileText(std::filesystem::path(STACKSHOP_SOURCE_DIR) / "levels" / "Store.json"));
        } else {
            levelsWithTestLevel(level);
        }
        const json scene = read("levels/Store.json");
        std::function<void(const json&)> walk = [&](const json& o) {
            for (const json& c : o.value("components", json::array()))
                if (c.contains("Cost") && c["Cost"].get<int>() > 0) prices[o["name"]] = {c["type"], c["Cost"]};
            for (const json& ch : o.value("children", json::array())) walk(ch);
        };
        for (const json& o : scene["objects"]) walk(o);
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
    static bool firstStepDone(const json& dump) { return dump["prefs"].value("Tutorial", 0) > 0; }

    struct Station {
        std::string type;
        int price;
    };
    std::map<std::string, Station> prices;
};

TEST_F(KillResumeTest, KilledAtRandomFramesTheRunKeepsWhatWasPaidForAndStillEndsTheTutorial) {
    useLevel("Tutorial.json");
    // Each run dumps the save as it comes up, before play begins: what the restart found.
    const std::string comeBack = "0.9 dump " + path("back.json") + "\n";
    json killed;
    const auto checkRestart = [&] {
        const json back = read("back.json");
        // Killed before the tutorial's first step was done, the game starts that step again: the
        // balance from 0, the whole pile of bills back where it lay.
        if (!firstStepDone(killed)) {
            EXPECT_EQ(back["currency"], 0) << "the first step again";
        } else {
            EXPECT_EQ(worth(back), worth(killed)) << "balance + prices paid";
        }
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

// The bot plays the store the game ships from a fresh save, killed at random frames of its first
// minutes and started again from the save each time.
TEST_F(KillResumeTest, TheBotKilledAtRandomFramesOnTheStoreComesBackWithAllItBought) {
    useLevel("");
    // Everything money buys, as a dump shows it: the balance, each priced station's state, price
    // still to pay and level, the staff hired and the panels' upgrade levels.
    const auto bought = [&](const json& dump) {
        json b = {{"currency", dump["currency"]}, {"EmployeeCount", dump["prefs"].value("EmployeeCount", 0)}};
        for (const auto& [name, station] : prices) {
            const json c = component(dump, name, station.type);
            b[name] = {c.value("CurrentState", json()), c["Cost"], c.value("UpgradeCount", json())};
        }
        for (const auto& [panel, type] : {std::pair{"HROfficePanel", "UIHROfficePanel"}, {"ManagerOfficePanel", "UIUManagerPanel"}}) {
            const json c = component(dump, panel, type);
            b[panel] = {c["_capacityUpgradeTime"], c["_moveSpeedUpgradeTime"]};
        }
        return b;
    };
    const auto autoplay = [&](const std::string& script) {
        write("script.txt", "0.9 dump " + path("back.json") + "\n" + script);
        return run("--levels " + path("levels") + " --save " + path("save.sqlite") + " --autoplay --script " + path("script.txt"));
    };
    json killed;
    const auto checkRestart = [&] {
        json back = bought(read("back.json")), before = bought(killed);
        if (!firstStepDone(killed)) {
            EXPECT_EQ(back["currency"], 0) << "the tutorial's first step again, from its pile of bills";
            back.erase("currency");
            before.erase("currency");
        }
        EXPECT_EQ(back, before) << "the balance and every purchase as they were when killed";
    };
    std::mt19937 rng(45);
    std::uniform_int_distribution<int> frame(20 * 60, 240 * 60);
    std::size_t mostBought = 0;
    for (int kill = 0; kill < 6; ++kill) {
        const std::string at = std::to_string(frame(rng) / 60.0);
        SCOPED_TRACE("killed at " + at + " s");
        ASSERT_EQ(autoplay(at + " dump " + path("killed.json") + "\n" + at + " kill\n"), 128 + SIGKILL);
        if (kill > 0) checkRestart();
        killed = read("killed.json");
        std::size_t n = 0;
        for (const auto& [name, station] : prices) n += component(killed, name, station.type)["CurrentState"] == "Active";
        mostBought = std::max(mostBought, n);
    }
    EXPECT_GT(mostBought, 2u) << "some kill came once more than the tutorial's shelf and machine were bought";

    ASSERT_EQ(autoplay("300 dump " + path("end.json") + "\n300 quit\n"), 0);
    checkRestart();
    const json end = read("end.json");
    EXPECT_GT(end["prefs"]["Tutorial"].get<int>(), 4) << "the tutorial's end";
    EXPECT_GE(bought(end)["EmployeeCount"], bought(killed)["EmployeeCount"]);
}

}  // namespace
