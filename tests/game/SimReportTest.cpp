// What the runner's report and plot say about a short run: the money, the customers and their
// waits, the purchases with their times, the tutorial's end, the staff hired; and that the plot
// draws the balance, the income and a marker for each purchase.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "SimRunFixture.h"
#include "TutorialRoute.h"
#include "platform/SqlitePrefs.h"

using nlohmann::json;

namespace {

class SimReportTest : public sp::game::testing::SimRunFixture {
protected:
    /// Plays `script` on the levels here and returns the JSON report.
    json report(const std::string& script, const std::string& more = "") {
        write("script.txt", script);
        std::string out, err;
        EXPECT_EQ(run("--levels " + path("levels") + " --fresh --script " + path("script.txt") + " --report json " + more, &err, &out),
                  0)
            << err;
        return json::parse(out);
    }
};

TEST_F(SimReportTest, TheTutorialRoundIsToldInMoneyCustomersPurchasesAndTheTutorialsEnd) {
    levelsWithTestLevel("Tutorial.json");
    // After the round the player steps away from the desk: the next customer in the queue is
    // left waiting to the end of the run.
    std::string script = sp::game::testing::tutorialRoute();
    const double roundEnd = std::stod(script.substr(script.rfind('\n', script.size() - 2) + 1));
    script += std::to_string(roundEnd) + " stick 0 -1\n" + std::to_string(roundEnd + 0.6) + " stick 0 0\n" +
              std::to_string(roundEnd + 60) + " stick 0 0\n";
    const json r = report(script);

    EXPECT_NEAR(r["gameTime"].get<double>(), roundEnd + 60, 1.0 / 60);
    EXPECT_EQ(r["frames"].get<double>(), std::round(r["gameTime"].get<double>() * 60));
    EXPECT_GT(r["speed"].get<double>(), 0);
    // The 15 bills of the starting pile, spent on the shelf (100) and the machine (50); the bills
    // customers paid lie on the register, not collected.
    EXPECT_EQ(r["money"], json({{"earned", 150}, {"spent", 150}, {"balance", 0}}));

    ASSERT_EQ(r["purchases"].size(), 2u) << r["purchases"];
    EXPECT_EQ(r["purchases"][0]["name"], "ComicShelf");
    EXPECT_EQ(r["purchases"][1]["name"], "ComicMachine");
    const double shelf = r["purchases"][0]["time"], machine = r["purchases"][1]["time"];
    EXPECT_GT(shelf, 2.5) << "after the pile was collected";
    EXPECT_GT(machine, shelf);
    EXPECT_LT(machine, 16) << "on the machine's pad";

    // The first customer to queue ends the tutorial: after the shelf was stocked, well before
    // the round is over.
    ASSERT_TRUE(r["tutorialFinished"].is_number()) << r;
    EXPECT_GT(r["tutorialFinished"].get<double>(), machine);
    EXPECT_LT(r["tutorialFinished"].get<double>(), roundEnd);

    const json c = r["customers"];
    EXPECT_GE(c["served"].get<int>(), 1);
    EXPECT_GT(c["spawned"].get<int>(), c["served"].get<int>()) << "one is still queueing at the end";
    EXPECT_EQ(c["longestWait"]["for"], "checkout");
    EXPECT_GT(c["longestWait"]["seconds"].get<double>(), 55) << "the unserved queue, counted to the end";
    EXPECT_LT(c["longestWait"]["seconds"].get<double>(), 62);
    EXPECT_EQ(r["staffHired"], json::array());

    // The text report tells the same.
    std::string out;
    ASSERT_EQ(run("--levels " + path("levels") + " --fresh --script " + path("script.txt"), nullptr, &out), 0);
    for (const std::string& line : {std::string("  money          +150 earned, -150 spent, balance 0\n"),
                                    "customers      " + std::to_string(c["spawned"].get<int>()) + " spawned, " +
                                        std::to_string(c["served"].get<int>()) + " served, longest wait ",
                                    std::string("  tutorial       finished at "), std::string("  purchases      2\n")})
        EXPECT_NE(out.find(line), std::string::npos) << line << " in\n" << out;
}

TEST_F(SimReportTest, AHireAndAStaffUpgradeAreStaffHiredAndPurchases) {
    levelsWithTestLevel("Staff.json");
    {
        auto save = sp::SqlitePrefs::open(path("save.sqlite"));
        save->setInt("CurrencyInt", 1000);
        ASSERT_TRUE(save->flush());
    }
    write("hire.txt", "1 tap BtnTapToStart\n1.2 stick 0 1\n1.5 stick 0 0\n1.6 tap BtnBuyEmployee\n1.8 tap BtnBuyCapacity\n2 quit\n");
    std::string out;
    ASSERT_EQ(run("--levels " + path("levels") + " --save " + path("save.sqlite") + " --script " + path("hire.txt") +
                      " --report json",
                  nullptr, &out),
              0);
    const json r = json::parse(out);
    ASSERT_EQ(r["staffHired"].size(), 1u) << r;
    EXPECT_EQ(r["staffHired"][0]["kind"], "employee");
    EXPECT_NEAR(r["staffHired"][0]["time"].get<double>(), 1.6, 0.02);
    ASSERT_EQ(r["purchases"].size(), 2u) << r;
    EXPECT_EQ(r["purchases"][0]["name"], "Employee");
    EXPECT_EQ(r["purchases"][1]["name"], "EmployeeCapacity 1");
    EXPECT_NEAR(r["purchases"][1]["time"].get<double>(), 1.8, 0.02);
    EXPECT_EQ(r["money"], json({{"earned", 0}, {"spent", 250}, {"balance", 750}})) << "100 for the hire, 150 for the level";

    // Brought back from the save at the next start, the employee is no new hire.
    write("again.txt", "1 tap BtnTapToStart\n2 quit\n");
    ASSERT_EQ(run("--levels " + path("levels") + " --save " + path("save.sqlite") + " --script " + path("again.txt") +
                      " --report json",
                  nullptr, &out),
              0);
    EXPECT_EQ(json::parse(out)["staffHired"], json::array());
}

TEST_F(SimReportTest, ThePlotDrawsTheBalanceAndAMarkerForEachPurchase) {
    levelsWithTestLevel("Tutorial.json");
    const json r = report(sp::game::testing::tutorialRoute(), "--plot " + path("economy.svg"));
    const std::string svg = text("economy.svg");
    ASSERT_EQ(svg.rfind("<svg ", 0), 0u) << svg.substr(0, 200);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    for (const char* label : {">balance<", ">income per minute<", "game time (seconds)"})
        EXPECT_NE(svg.find(label), std::string::npos) << label;
    for (const json& p : r["purchases"])
        EXPECT_NE(svg.find(std::string(">").append(p["name"].get<std::string>()).append("</text>")), std::string::npos) << p;

    // The balance line starts at 0 and ends at 0 (all of it spent), and rises to 150 between:
    // its ends lie on one height, and its top above them.
    const std::size_t line = svg.find("<polyline");
    ASSERT_NE(line, std::string::npos) << "no balance line";
    const std::size_t from = svg.find("points=\"", line) + 8;
    std::istringstream points(svg.substr(from, svg.find('"', from) - from));
    std::vector<double> ys;
    for (std::string pair; points >> pair;) ys.push_back(std::stod(pair.substr(pair.find(',') + 1)));
    ASSERT_GE(ys.size(), 4u);
    EXPECT_EQ(ys.front(), ys.back());
    EXPECT_LT(*std::min_element(ys.begin(), ys.end()), ys.front() - 100) << "the 150 drawn well above the 0";
    // Income came in: at least one bar.
    EXPECT_NE(svg.find("fill=\"#5cb85c\" fill-opacity"), std::string::npos);
}

}  // namespace
