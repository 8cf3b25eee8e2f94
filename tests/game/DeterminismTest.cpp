// The game is the same game for a seed, a save and the input: two runs dump the same state, and
// a run's record played back dumps the same state again, bit for bit. Records that are broken or
// not records at all are refused, naming the file and the line; a replay that goes another way
// than its run stops and says where.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "SimRunFixture.h"
#include "TutorialRoute.h"
#include "platform/SqlitePrefs.h"

namespace {

class DeterminismTest : public sp::game::testing::SimRunFixture {
protected:
    /// The tutorial round on the tutorial level: customers come, want random amounts, pay.
    std::string tutorialArgs() {
        levelsWithTestLevel("Tutorial.json");
        write("route.txt", sp::game::testing::tutorialRoute());
        return "--levels " + path("levels") + " --script " + path("route.txt");
    }
};

TEST_F(DeterminismTest, TwoRunsWithOneSeedDumpTheSameStateAndAnotherSeedAnother) {
    // The store level with a walk about, and the tutorial level with its round.
    write("walk.txt", "1 tap BtnTapToStart\n1.5 stick 1 0.3\n4 stick -0.5 1\n8 stick 0 -1\n12 stick 0.7 0.7\n20 stick 0 0\n");
    const std::string store = "--script " + path("walk.txt") + " --seconds 40";
    const std::string tutorial = tutorialArgs();
    for (const std::string& args : {store, tutorial}) {
        SCOPED_TRACE(args);
        ASSERT_EQ(run(args + " --seed 7 --dump-state " + path("a.json")), 0);
        ASSERT_EQ(run(args + " --seed 7 --dump-state " + path("b.json")), 0);
        EXPECT_TRUE(text("a.json") == text("b.json")) << "the dumps differ";
    }
    // The seed is what changes the customers' wants: the same round with another one differs.
    ASSERT_EQ(run(tutorial + " --seed 8 --dump-state " + path("c.json")), 0);
    EXPECT_FALSE(text("a.json") == text("c.json"));
}

TEST_F(DeterminismTest, ARecordPlayedBackDumpsTheSameStateAndRecordsItselfAgain) {
    // From a save with progress of its own: the replay starts from the save the run found.
    {
        auto save = sp::SqlitePrefs::open(path("save.sqlite"));
        save->setInt("CurrencyInt", 40);
        ASSERT_TRUE(save->flush());
    }
    const std::string args = tutorialArgs();
    ASSERT_EQ(run(args + " --seed 3 --save " + path("save.sqlite") + " --record " + path("run.rec") + " --dump-state " +
                  path("run.json")),
              0);
    std::string out, err;
    ASSERT_EQ(run("--levels " + path("levels") + " --replay " + path("run.rec") + " --record " + path("again.rec") +
                      " --dump-state " + path("replay.json"),
                  &err, &out),
              0)
        << err;
    EXPECT_TRUE(text("run.json") == text("replay.json")) << "the replay's dump differs";
    EXPECT_EQ(text("again.rec"), text("run.rec")) << "the replay's input is the run's";
    EXPECT_NE(text("run.rec").find("\n40 CurrencyInt\n"), std::string::npos) << text("run.rec");
    EXPECT_NE(out.find("tutorial       finished"), std::string::npos) << out;

    // A run cut short by a kill leaves a whole record too, and it plays back.
    write("kill.txt", "1 tap BtnTapToStart\n1.5 stick 1 0\n2.5 kill\n");
    EXPECT_EQ(run("--fresh --script " + path("kill.txt") + " --record " + path("killed.rec")), 128 + SIGKILL);
    EXPECT_NE(text("killed.rec").find("\n150 end kill\n"), std::string::npos) << text("killed.rec");
    EXPECT_EQ(run("--replay " + path("killed.rec")), 0);

    // A button whose name holds a '/' is found again: its path is not cut at the name's '/'.
    std::string menu = fileText(std::filesystem::path(STACKSHOP_SOURCE_DIR) / "levels" / "Main.json");
    const std::size_t button = menu.find("\"name\": \"BtnTapToStart\"");
    ASSERT_NE(button, std::string::npos);
    write("levels/Main.json", menu.replace(button, 23, "\"name\": \"Btn/TapToStart\""));
    write("slash.txt", "1 tap Btn/TapToStart\n2 quit\n");
    ASSERT_EQ(run("--levels " + path("levels") + " --script " + path("slash.txt") + " --record " + path("slash.rec")), 0);
    EXPECT_NE(text("slash.rec").find("/Btn/TapToStart\n"), std::string::npos) << text("slash.rec");
    EXPECT_EQ(run("--levels " + path("levels") + " --replay " + path("slash.rec"), &err), 0) << err;
}

// The bot on the store the game ships: what it does depends on nothing but what it sees, so its
// runs are the same for a seed, and its record plays back.
TEST_F(DeterminismTest, TheBotsRunsAreTheSameForASeedAndItsRecordPlaysBack) {
    const std::string args = "--fresh --autoplay --seconds 240 --seed 11";
    ASSERT_EQ(run(args + " --dump-state " + path("a.json") + " --record " + path("bot.rec")), 0);
    ASSERT_EQ(run(args + " --dump-state " + path("b.json")), 0);
    EXPECT_TRUE(text("a.json") == text("b.json")) << "the dumps differ";
    std::string err;
    ASSERT_EQ(run("--replay " + path("bot.rec") + " --dump-state " + path("replay.json"), &err), 0) << err;
    EXPECT_TRUE(text("a.json") == text("replay.json")) << "the replay's dump differs";
    EXPECT_GT(read("a.json")["prefs"].value("Tutorial", 0), 4) << "the bot got somewhere";
}

TEST_F(DeterminismTest, ABrokenOrForeignRecordIsRefusedNamingTheFileAndLine) {
    const std::string head = "stackshop-record 1\nseed 1\nlevels 0\nsave 1\n5 CurrencyInt\n";
    struct Case {
        const char* what;
        std::string text;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"a play script", "1 tap BtnTapToStart\n", ":1: not a stackshop record (it starts with \"1 tap BtnTapToStart\""},
        {"binary", std::string("\x7f" "ELF\x02\x01\x01\0\0", 9), ":1: not a stackshop record"},
        {"empty", "", ":0: empty: not a stackshop record"},
        {"a newer version", "stackshop-record 2\n", ":1: record version 2 is newer than this program reads (1)"},
        {"no seed", "stackshop-record 1\nlevels 0\n", ":2: expected \"seed N\""},
        {"a seed too large", "stackshop-record 1\nseed 4294967296\n", ":2: the seed must be a whole number"},
        {"a short save", "stackshop-record 1\nseed 1\nlevels 0\nsave 2\n5 CurrencyInt\n", ":5: the save ends after 1 of its 2 keys"},
        {"a saved value too large", "stackshop-record 1\nseed 1\nlevels 0\nsave 1\n2147483648 CurrencyInt\n",
         ":5: expected a saved key as \"<32-bit value> <key>\""},
        {"a stick out of range", head + "3 stick 1.5 0\n9 end time\n", ":6: stick needs two numbers from -1 to 1"},
        {"frames going back", head + "3 stick 1 0\n2 stick 0 0\n9 end time\n", ":7: frames may not go back (2 after 3)"},
        {"a broken escape", head + "3 tap 0 UI/Btn%4\n9 end time\n", ":6: a broken %XX escape in \"UI/Btn%4\""},
        {"an unknown input", head + "3 jump\n9 end time\n", ":6: unknown input \"jump\" (stick, tap or end)"},
        {"a CR LF line", head + "3 stick 1 0\r\n9 end time\n", ":6: a control character in the line"},
        {"no end line", head + "3 stick 1 0\n", ":6: the record stops before its end line"},
        {"an odd ending", head + "9 end crash\n", ":6: a run ends by time, quit or kill, not \"crash\""},
        {"input after the end", head + "9 end time\n10 stick 0 0\n", ":7: nothing may follow the end line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("bad.rec", c.text);
        std::string err;
        EXPECT_EQ(run("--replay " + path("bad.rec"), &err), 2);
        EXPECT_NE(err.find("stackshop-sim: " + path("bad.rec") + c.says), std::string::npos) << err;
    }

    // A whole record, made on other scene files: its levels line says so.
    write("other.rec", head + "9 end time\n");
    std::string err;
    EXPECT_EQ(run("--replay " + path("other.rec"), &err), 2);
    EXPECT_NE(err.find(path("other.rec") + ":3: recorded on other level files (digest 0)"), std::string::npos) << err;
    // And a replay brings its own input and seed.
    EXPECT_EQ(run("--replay " + path("other.rec") + " --seed 4", &err), 2);
    EXPECT_NE(err.find("--replay and --seed exclude each other"), std::string::npos) << err;
}

TEST_F(DeterminismTest, AReplayThatGoesAnotherWayStopsAndSaysWhere) {
    write("tap.txt", "1 tap BtnTapToStart\n2 quit\n");
    ASSERT_EQ(run("--fresh --script " + path("tap.txt") + " --record " + path("run.rec")), 0);
    std::string rec = text("run.rec");
    EXPECT_NE(rec.find("\n120 end quit\n"), std::string::npos) << rec;
    // The tap moved to a frame before the level is up: there is no such button yet.
    const std::size_t tap = rec.find(" tap 0 ");
    ASSERT_NE(tap, std::string::npos) << rec;
    const std::size_t lineStart = rec.rfind('\n', tap) + 1;
    rec = rec.substr(0, lineStart) + "1" + rec.substr(tap);
    write("early.rec", rec);
    std::string err;
    EXPECT_EQ(run("--replay " + path("early.rec"), &err), 1);
    EXPECT_NE(err.find(path("early.rec") + ":5: the replay went another way than the recorded run: at frame 1 the button"),
              std::string::npos)
        << err;
}

}  // namespace
