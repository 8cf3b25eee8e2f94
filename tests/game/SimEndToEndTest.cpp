// End to end through the headless runner: boot, main menu, tap start, walk, dump; saves that
// survive an orderly quit, and money spent on a pad that survives a kill with what it paid for;
// refusals of bad input.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "SimRunFixture.h"
#include "platform/SqlitePrefs.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class SimEndToEndTest : public sp::game::testing::SimRunFixture {};

TEST_F(SimEndToEndTest, TapStartThenOneSecondOfFullStickWalksMoveSpeedUnits) {
    write("walk.txt",
          "0.9 dump " + path("menu.json") + "\n"
          "1   tap BtnTapToStart\n"
          "1.2 dump " + path("start.json") + "\n"
          "1.5 stick 0 1\n"
          "2.5 stick 0 0\n"
          "3   dump " + path("end.json") + "\n"
          "3   quit\n");
    ASSERT_EQ(run("--fresh --script " + path("walk.txt")), 0);
    const json menu = read("menu.json"), start = read("start.json"), end = read("end.json");
    EXPECT_EQ(menu["gameState"], "MainMenu");
    EXPECT_EQ(menu["scene"], "Store");
    EXPECT_EQ(start["gameState"], "InGame");
    EXPECT_EQ(end["player"]["CurrentState"], "Idle");

    const double speed = end["player"]["MoveSpeed"].get<double>();
    const double moved = end["player"]["position"][2].get<double>() - start["player"]["position"][2].get<double>();
    // One second of stick is 50 physics steps; the first only switches idle to walking.
    EXPECT_NEAR(moved, speed * 49 * 0.02, 1e-3);
    EXPECT_NEAR(end["player"]["position"][0].get<double>(), start["player"]["position"][0].get<double>(), 1e-4);
}

TEST_F(SimEndToEndTest, TheReportTellsWhatTheGameAnnounced) {
    // The second tap finds the menu gone: no press.
    write("tap.txt", "1 tap BtnTapToStart\n1.5 tap BtnTapToStart\n2 quit\n");
    std::string out, err;
    ASSERT_EQ(run("--fresh --script " + path("tap.txt"), &err, &out), 0);
    EXPECT_NE(err.find("stackshop-sim: " + path("tap.txt") + ":2: the button \"BtnTapToStart\" is hidden"),
              std::string::npos)
        << err;
    for (const char* line : {"scene          Store, InGame, level 1\n", "money          +0 earned, -0 spent, balance 0\n",
                             "purchases      0\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "in\n" << out;
}

TEST_F(SimEndToEndTest, OrderlyQuitSavesAndKillLosesOnlyWhatWasNeverFlushed) {
    write("quit.txt", "1 tap BtnTapToStart\n2 quit\n");
    ASSERT_EQ(run("--save " + path("save.sqlite") + " --script " + path("quit.txt")), 0);
    write("kill.txt", "1 tap BtnTapToStart\n1.5 dump " + path("before-kill.json") + "\n2 kill\n");
    EXPECT_EQ(run("--save " + path("save.sqlite") + " --script " + path("kill.txt")), 128 + SIGKILL);
    write("look.txt", "0.5 dump " + path("after.json") + "\n0.5 quit\n");
    ASSERT_EQ(run("--save " + path("save.sqlite") + " --script " + path("look.txt")), 0);
    const json after = read("after.json");
    EXPECT_EQ(after["prefs"]["CurrencyInt"], 0) << "the money display's first-frame save was flushed";
}

// A level with one priced machine pad straight ahead of the player and one machine already at
// work, for the money and piles that must survive a kill.
constexpr const char* kPadStore = R"({"objects": [
  {"name": "Floor", "position": [0, -0.1, 0], "components": [{"type": "NavSurface", "size": [20, 0.2, 20]}]},
  {"id": "items", "name": "PooledItems"},
  {"id": "exit", "name": "Exit", "position": [0, 0, 9]},
  {"name": "Pools", "components": [{"type": "ObjectPoolingManager",
    "Items": [{"template": "comic"}], "ComicBookTemplate": {"template": "comic"},
    "NonInteractableMoneyTemplate": {"template": "note"},
    "ItemParent": {"ref": "items"}, "AIParent": {"ref": "exit"}, "ItemCount": 2}]},
  {"name": "LevelManager", "components": [{"type": "LevelManager"}]},
  {"id": "player", "name": "Player", "tag": "Player", "position": [0, 0, -2],
   "components": [{"type": "Rigidbody"}, {"type": "CircleCollider", "radius": 0.35},
     {"type": "Player", "Body": {"ref": "player"}, "MoveSpeed": 5, "ItemCapacity": 5,
      "ItemParent": {"ref": "playerItems"}, "ItemRefPos": {"ref": "playerItemTop"}}],
   "children": [{"id": "playerItems", "name": "ItemParent", "position": [0, 0.95, -0.42],
                 "children": [{"id": "playerItemTop", "name": "ItemRefPos"}]}]},
  {"name": "PricedMachine", "position": [0, 0, 1.5],
   "components": [{"type": "BoxCollider", "size": [2, 1, 2], "isTrigger": true},
     {"type": "Machine", "Cost": 100, "CurrentState": "Passive", "Type": "ComicBook", "ID": 5,
      "Passive": {"ref": "padPassive"}, "Active": {"ref": "padActive"}, "_capacity": 5, "_produceItemDuration": 1}],
   "children": [{"id": "padPassive", "name": "Passive"}, {"id": "padActive", "name": "Active"}]},
  {"name": "WorkingMachine", "position": [6, 0, 0],
   "components": [{"type": "Machine", "CurrentState": "Active", "Type": "ComicBook", "ID": 6,
      "ItemPlacer": {"ref": "pile"}, "_capacity": 5, "_produceItemDuration": 1}],
   "children": [{"id": "pile", "name": "Pile", "position": [0, 1, 0]}]}],
 "templates": [
  {"id": "comic", "name": "Comic", "components": [{"type": "ComicBook", "ItemType": "ComicBook"}]},
  {"id": "note", "name": "Note", "components": [{"type": "Money"}]}]})";

TEST_F(SimEndToEndTest, MoneySpentOnAPadAndAPileSurviveAKillTogetherWithWhatTheyPaidFor) {
    levelsWith(kPadStore);
    {
        auto save = sp::SqlitePrefs::open(path("save.sqlite"));
        save->setInt("CurrencyInt", 150);
        ASSERT_TRUE(save->flush());
    }
    // Onto the pad (it counts for 2 s from about 2 s) and killed before the end. The pile is
    // looked at a second before the kill too: its changes may take that long to be durable.
    const std::string walkOn = "1 tap BtnTapToStart\n1.5 stick 0 1\n2.3 stick 0 0\n";
    const std::string look = "0.5 dump " + path("after.json") + "\n0.5 quit\n";
    ASSERT_EQ(play(walkOn + "2.5 dump " + path("before.json") + "\n3.5 dump " + path("mid.json") + "\n3.5 kill\n"),
              128 + SIGKILL);
    ASSERT_EQ(play(look), 0);
    const auto machineIn = [](const json& dump, const std::string& name) { return component(dump, name, "Machine"); };
    const json before = read("before.json"), mid = read("mid.json"), after = read("after.json");
    const int left = machineIn(after, "PricedMachine")["Cost"];
    EXPECT_GT(left, 0);
    EXPECT_LT(left, 100);
    EXPECT_EQ(left, machineIn(mid, "PricedMachine")["Cost"]) << "the price shown when killed";
    EXPECT_EQ(after["currency"].get<int>() + (100 - left), 150) << "balance + price paid";
    EXPECT_GE(machineIn(mid, "WorkingMachine")["Items"], 1);
    // Nobody takes from the pile here, so it only grows: what comes back is the pile shown a
    // second before the kill, or a later one.
    const int pile = machineIn(after, "WorkingMachine")["Items"];
    EXPECT_GE(pile, machineIn(before, "WorkingMachine")["Items"].get<int>()) << "the pile of a second before the kill comes back";
    EXPECT_LE(pile, machineIn(mid, "WorkingMachine")["Items"].get<int>());

    // Back on the pad to the end of the count-down, and killed once it has bought the machine.
    ASSERT_EQ(play(walkOn + "5 kill\n"), 128 + SIGKILL);
    ASSERT_EQ(play(look), 0);
    const json bought = read("after.json");
    EXPECT_EQ(machineIn(bought, "PricedMachine")["CurrentState"], "Active");
    EXPECT_EQ(machineIn(bought, "PricedMachine")["Cost"], 0);
    EXPECT_EQ(bought["currency"], 50);
}

// A save that takes no writes (a trigger refuses every new key): the run says so at once, plays
// on, and the report and the exit code say the save failed.
TEST_F(SimEndToEndTest, ASaveThatCannotBeWrittenIsReportedAtOnceAndAtTheEnd) {
    sp::SqlitePrefs::open(path("save.sqlite")).reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path("save.sqlite").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TRIGGER poison BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'disk says no'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    write("play.txt", "1 tap BtnTapToStart\n2 dump " + path("state.json") + "\n3 quit\n");
    std::string err;
    EXPECT_EQ(run("--save " + path("save.sqlite") + " --script " + path("play.txt"), &err), 1);
    EXPECT_NE(err.find("the save could not be written"), std::string::npos) << err;
    EXPECT_NE(err.find("disk says no"), std::string::npos) << err;
    EXPECT_EQ(err.find("the save could not be written"), err.rfind("the save could not be written")) << "said once: " << err;
    EXPECT_EQ(read("state.json")["gameState"], "InGame") << "play went on";
}

// The store's pools show in the dump; saved staff are hired back when play starts, and the
// count they leave in the save brings the same staff back at the next start.
TEST_F(SimEndToEndTest, SavedStaffComeBackAtEveryStartAndThePoolsShowInTheDump) {
    {
        auto save = sp::SqlitePrefs::open(path("save.sqlite"));
        save->setInt("EmployeeCount", 2);
        ASSERT_TRUE(save->flush());
    }
    write("play.txt", "0.5 dump " + path("menu.json") + "\n1 tap BtnTapToStart\n1.5 dump " + path("play.json") +
                          "\n2 quit\n");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_EQ(this->run("--save " + path("save.sqlite") + " --script " + path("play.txt")), 0);
        const json menu = read("menu.json"), play = read("play.json");
        const json before = component(menu, "Pools", "ObjectPoolingManager");
        const json after = component(play, "Pools", "ObjectPoolingManager");
        ASSERT_FALSE(before.empty() || after.empty());
        EXPECT_EQ(before["EmployeePool"]["active"], 0) << "nobody before play";
        EXPECT_EQ(after["EmployeePool"]["active"], 2);
        EXPECT_EQ(after["CustomerPool"]["count"], after["ItemCount"]);
        EXPECT_EQ(play["prefs"]["EmployeeCount"], 2);
    }
}

// Without --seconds a script runs to its last command; the clock counts whole frames, so a
// dump stamped 3 says 3; a dump that can't be written fails the run.
TEST_F(SimEndToEndTest, TheScriptSetsTheRunsLengthAndTheClockCountsFrames) {
    write("long.txt", "3 dump " + path("three.json") + "\n15 dump " + path("late.json") + "\n");
    std::string out;
    ASSERT_EQ(run("--script " + path("long.txt"), nullptr, &out), 0);
    EXPECT_EQ(read("three.json")["time"].get<double>(), 3.0);
    EXPECT_EQ(read("late.json")["time"].get<double>(), 15.0) << "the default 10 s grew to the script's end";
    EXPECT_NE(out.find("  save           in memory\n"), std::string::npos) << "no --fresh was given:\n" << out;
    ASSERT_EQ(run("--fresh --seconds 1", nullptr, &out), 0);
    EXPECT_NE(out.find("  save           in memory (--fresh)\n"), std::string::npos) << out;

    write("nowhere.txt", "1 dump " + path("no/such/dir/state.json") + "\n2 quit\n");
    std::string err;
    EXPECT_EQ(run("--script " + path("nowhere.txt"), &err), 1);
    EXPECT_NE(err.find("nowhere.txt:1: cannot write the state dump"), std::string::npos) << err;
}

TEST_F(SimEndToEndTest, CheckLevelsListsEachProblemWithItsFileAndObject) {
    levelsWithTestLevel("CheckedStore.json");
    std::string out;
    EXPECT_EQ(run("--check-levels " + path("levels"), nullptr, &out), 0);
    EXPECT_NE(out.find("are clean"), std::string::npos) << out;

    // Without a folder it checks the --levels one.
    std::string store = text("levels/Store.json");
    const std::size_t at = store.find("\"ID\": 2");  // the card shelf's
    ASSERT_NE(at, std::string::npos);
    write("levels/Store.json", store.replace(at, 7, "\"ID\": 1"));
    EXPECT_EQ(run("--levels " + path("levels") + " --check-levels", nullptr, &out), 1);
    EXPECT_NE(out.find(path("levels") + "/Store.json: CardShelf: Shelf ID 1 is also the ID of ComicShelf"), std::string::npos)
        << out;
    EXPECT_NE(out.find("1 problem in"), std::string::npos) << out;
}

TEST_F(SimEndToEndTest, HelpListsEveryOptionWithItsDefault) {
    std::string out;
    ASSERT_EQ(run("--help", nullptr, &out), 0);
    for (const char* words : {"--levels DIR", "--save PATH", "in-memory save", "--fresh", "--seed N", "(default 1)",
                              "--seconds S", "(default 10", "--script FILE", "--dump-state FILE", "--record FILE",
                              "--replay FILE", "--report FORMAT", "(default text)", "--plot FILE.svg",
                              "--check-levels [DIR]", "--help"})
        EXPECT_NE(out.find(words), std::string::npos) << words << " in\n" << out;
}

TEST_F(SimEndToEndTest, BadInputIsRefusedWithExitCode2AndAMessage) {
    write("bad.txt", "1 tap BtnTapToStart\nsoon quit\n");
    write("late.txt", "1 tap BtnTapToStart\n8 dump " + path("never.json") + "\n");
    write("ghost.txt", "1 tap BtnGhost\n2 quit\n");
    write("notadb.sqlite", "this is not a database, and must stay exactly as it is\n");
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"--seconds -3", "--seconds"},
        {"--seed banana", "--seed"},
        {"--frobnicate", "--frobnicate"},
        {"--save x --fresh", "--fresh"},
        {"--levels " + path("nowhere"), "--levels"},
        {"--script " + path("bad.txt"), "bad.txt:2"},
        {"--script " + path("missing.txt"), "missing.txt"},
        {"--save " + path("notadb.sqlite"), "notadb.sqlite"},
        {"--seconds 5 --script " + path("late.txt"), "late.txt:2: at 8 s this command comes after the run ends (--seconds 5)"},
        {"--script " + path("ghost.txt"), "ghost.txt:1: tap: no object is named \"BtnGhost\""},
        {"--report xml", "--report expects text or json, got \"xml\""},
        {"--replay " + path("missing.rec"), "missing.rec: cannot read the record"},
        {"--replay x --script " + path("bad.txt"), "--replay and --script exclude each other"},
        {"--replay x --autoplay", "--replay and --autoplay exclude each other"},
        {"--save " + path("notadb.sqlite") + " --record " + path("notadb.sqlite"),
         "--record and --save name the same file " + path("notadb.sqlite") + ": it would be written over"},
        {"--save " + path("notadb.sqlite") + " --dump-state " + path("x/../notadb.sqlite"), "--dump-state and --save name the same file"},
        {"--plot " + path("p.svg") + " --record " + path("p.svg"), "--record and --plot name the same file"},
        {"--check-levels " + path("nowhere"), "--check-levels " + path("nowhere") + ": no such folder"},
        {"--check-levels --seconds 3", "--check-levels only checks the scene files"},
        {"--check-levels --plot p.svg", "--check-levels only checks the scene files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        std::string err;
        EXPECT_EQ(run(c.args, &err), 2);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
    std::ifstream in(dir / "notadb.sqlite");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "this is not a database, and must stay exactly as it is\n");

    // Broken scene files: named with the object's location, exit 2 (a number too large for a
    // double once aborted the process).
    fs::create_directories(dir / "levels");
    const std::pair<const char*, const char*> scenes[] = {
        {R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})",
         "Main.json: /objects/0/components/0/type: unknown component type"},
        {R"({"objects": [{"name": "X", "position": [0, 0, 1e400]}]})", "Main.json: /objects/0/position/2: number 1e400"},
    };
    for (const auto& [scene, message] : scenes) {
        std::ofstream(dir / "levels" / "Main.json") << scene;
        std::string err;
        EXPECT_EQ(run("--levels " + path("levels"), &err), 2);
        EXPECT_NE(err.find(message), std::string::npos) << err;
    }
}

}  // namespace
