// Play scripts: every broken line is refused with its line and a message that fits; the text
// forms editors write (a byte-order mark, CR LF or CR line ends) are read; during the run a tap on
// a name nothing has stops the run, while a button that can't be pressed now is only a warning.
#include <gtest/gtest.h>

#include "app/common/Script.h"
#include "platform/Engine.h"
#include "platform/Ui.h"

using namespace sp;
using app::Script;

namespace {

TEST(Script, BrokenLinesAreRefusedWithTheLineAndWhatIsWrong) {
    const struct {
        const char* text;
        const char* error;  // after "s.txt:", the start of the message
    } cases[] = {
        {"soon quit", "1: expected a time in game seconds, got \"soon\""},
        {"nan quit", "1: expected a time in game seconds, got \"nan\""},
        {"1e400 quit", "1: the time \"1e400\" is too large (at most 10000000 s)"},
        {"2e7 quit", "1: the time \"2e7\" is too large (at most 10000000 s)"},
        {"1e-400 quit", "1: the time \"1e-400\" is too small to tell from 0 (write 0)"},
        {"-1 quit", "1: the time must be 0 seconds or more, got \"-1\""},
        {"2 tap A\n1.5 quit", "2: times may not go back (\"1.5\" after \"2\")"},
        {"1", "1: expected a command after the time"},
        {"1 tap", "1: tap needs an object name"},
        {"1 stick 1", "1: stick needs two numbers, horizontal and vertical"},
        {"1 stick x 0", "1: stick needs two numbers, got \"x\""},
        {"1 stick 0 2", "1: stick values go from -1 to 1, got \"2\""},
        {"1 stick 1e999 0", "1: stick values go from -1 to 1, got \"1e999\""},
        {"1 stick 1e-400 0", "1: the stick value \"1e-400\" is too small to tell from 0 (write 0)"},
        {"1 dance", "1: unknown command \"dance\" (tap, stick, dump, quit or kill)"},
        {"1 quit now", "1: unexpected \"now\" after the command"},
        {"1 dump", "1: dump needs a file name"},
        // Raw control characters are never echoed.
        {"1 \x1b[2Jdance", "1: unknown command \"\\x1b[2Jdance\""},
        {"\x07 quit", "1: expected a time in game seconds, got \"\\x07\""},
        // Lines are counted at every kind of line end.
        {"1 tap A\r2 dance", "2: unknown command \"dance\""},
        {"1 tap A\r\n\r\n3 dance", "3: unknown command \"dance\""},
    };
    for (const auto& c : cases) {
        // PrintToString quotes the text and escapes CR, LF and control bytes, so a failing row can
        // be read in the test log.
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        std::string error;
        EXPECT_FALSE(Script::parse(c.text, "s.txt", error));
        // rfind with position 0 can match only at index 0, which makes this a prefix test:
        // whatever follows the expected text is accepted.
        EXPECT_EQ(error.rfind(std::string("s.txt:") + c.error, 0), 0u) << error;
    }
}

TEST(Script, ByteOrderMarksAndEveryLineEndAreRead) {
    // The first literal is split after the byte-order mark because a hex escape takes in every hex
    // digit that follows; unsplit, the 1 of the time would become part of \xBF.
    for (const char* text : {"\xEF\xBB\xBF" "1 tap Start\n2 quit\n", "1 tap Start\r\n2 quit\r\n", "1 tap Start\r2 quit",
                             "# made on another machine\r\n1 tap Start # go\r\n\r\n2 quit"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        std::string error;
        const auto s = Script::parse(text, "s.txt", error);
        ASSERT_TRUE(s) << error;
        // The blank and comment-only lines of the last text must add no command. This has to be an
        // ASSERT, since the lines below index both entries.
        ASSERT_EQ(s->commands().size(), 2u);
        // In the last text the trailing "# go" and the space before it must be gone from the name
        // as well.
        EXPECT_EQ(s->commands()[0].arg, "Start") << "no CR left on the name";
        EXPECT_EQ(s->commands()[1].kind, app::ScriptCommand::Kind::Quit);
        EXPECT_DOUBLE_EQ(s->lastTime(), 2.0);
    }
}

TEST(Script, ACommandAfterTheRunsEndIsNamed) {
    std::string error;
    const auto s = Script::parse("1 tap A\n12.5 dump end.json\n", "s.txt", error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->firstCommandAfter(12.5, "--seconds 12.5"), "");
    EXPECT_EQ(s->firstCommandAfter(10, "--seconds 10"),
              "s.txt:2: at 12.5 s this command comes after the run ends (--seconds 10)");
}

// Sets up one object for each way a tap on an existing name can end: a click, a hidden button, a
// button that is not interactable, and an object without a button. Clicks and warnings are
// recorded in the order they happen, so the tests can compare whole lists.
class ScriptRun : public testing::Test {
protected:
    void SetUp() override {
        button("Shown");
        button("Hidden")->gameObject()->setActive(false);
        button("Stuck")->interactable = false;
        engine.createObject("Plain");
        // Only warn and quit are set here; a test that needs tap or dump sets it before calling
        // apply. The recorded warning starts with the line number alone, without the "s.txt:" that
        // error() carries.
        actions.warn = [this](const app::ScriptCommand& c, const std::string& why) {
            warnings.push_back(std::to_string(c.line) + ": " + why);
        };
        actions.quit = [this] { quit = true; };
    }
    UiButton* button(const char* name) {
        auto* b = engine.createObject(name)->addComponent<UiButton>();
        // The lambda keeps the pointer, not a copy of the text, so name must outlive the button;
        // the string literals passed in SetUp do.
        b->onClick.add([this, name] { clicks.push_back(name); });
        return b;
    }
    // For valid scripts only: the result is dereferenced even when the expectation fails.
    Script script(const std::string& text) {
        std::string error;
        auto s = Script::parse(text, "s.txt", error);
        EXPECT_TRUE(s) << error;
        return *s;
    }

    Engine engine;
    Script::Actions actions;
    std::vector<std::string> warnings, clicks;
    bool quit = false;
};

TEST_F(ScriptRun, TapsThatMissAButtonWarnAndANameNothingHasStopsTheRun) {
    Script s = script("0 tap Shown\n0 tap Hidden\n0 tap Stuck\n0 tap Plain\n0 tap Nobody\n0 quit\n");
    EXPECT_FALSE(s.apply(engine, actions));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Shown"}));
    EXPECT_EQ(warnings, (std::vector<std::string>{"2: the button \"Hidden\" is hidden",
                                                  "3: the button \"Stuck\" is not interactable",
                                                  "4: \"Plain\" has no button"}));
    EXPECT_EQ(s.error(), "s.txt:5: tap: no object is named \"Nobody\"");
    // A name nothing has gives 2, while the dump that cannot be written gives 1 in the next test,
    // so the two failures can be told apart.
    EXPECT_EQ(s.exitCode(), 2);
    EXPECT_FALSE(quit) << "the run stopped at the error";
    EXPECT_FALSE(s.apply(engine, actions));
}

TEST_F(ScriptRun, ADumpThatCannotBeWrittenStopsTheRun) {
    // This callback touches no file. It supplies the reason through why, and the script puts its
    // own file name and line in front to form error().
    actions.dump = [](Engine&, const std::string& file, std::string& why) {
        why = "cannot write the state dump " + file + ": No such file or directory";
        return false;
    };
    Script s = script("0 dump /nowhere/x.json\n0 quit\n");
    EXPECT_FALSE(s.apply(engine, actions));
    EXPECT_EQ(s.error(), "s.txt:1: cannot write the state dump /nowhere/x.json: No such file or directory");
    EXPECT_EQ(s.exitCode(), 1);
    EXPECT_FALSE(quit);
}

TEST_F(ScriptRun, TheFrontEndAnswersItsOwnTapsFirst) {
    // The answer has three forms: nullopt leaves the tap to the engine's objects, an empty string
    // means it was handled, and any other text is passed on as a warning.
    actions.tap = [](Engine&, const app::ScriptCommand& c) -> std::optional<std::string> {
        if (c.arg == "Gear") return std::string();
        if (c.arg == "Shown") return std::string("the panel covers the game");
        return std::nullopt;
    };
    Script s = script("0 tap Gear\n0 tap Shown\n0 tap Plain\n0 quit\n");
    // False also ends a run that went well; the quit flag and the empty error() tell it from a
    // failure. "Gear" names no engine object, so it would have stopped the run had the callback
    // not answered, and "Shown" gets no click although its button could be pressed.
    EXPECT_FALSE(s.apply(engine, actions));
    EXPECT_TRUE(quit);
    EXPECT_EQ(s.error(), "");
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(warnings, (std::vector<std::string>{"2: the panel covers the game", "3: \"Plain\" has no button"}));
}

TEST(ScriptDump, AnUnwritableDumpSaysWhy) {
    Engine engine;
    std::string why;
    // The parent directory does not exist, so opening the file fails and the system's own error
    // text ends the message.
    EXPECT_FALSE(app::writeStateDump(engine, "/nonexistent-dir/state.json", why));
    EXPECT_EQ(why, "cannot write the state dump /nonexistent-dir/state.json: No such file or directory");
}

}  // namespace
