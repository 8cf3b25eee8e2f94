// Command line of the desktop game: what is accepted, and that every refusal names its argument.
#include <gtest/gtest.h>

#include "app/desktop/Options.h"

using sp::desktop::Options;

namespace {

// Taking the list by value lets a test pass its arguments in braces. A refusal comes back as an
// empty optional, with the reason in `error`.
std::optional<Options> parse(std::vector<std::string> args, std::string& error) { return Options::parse(args, error); }

}  // namespace

TEST(DesktopOptions, ReadsEveryOptionInBothSpellings) {
    std::string error;
    // The list mixes "--name value" with "--name=value", so a value may be the next argument or
    // the rest of the same one. The numbers must also agree with each other: a warmup of 5 fits
    // into 12 frames.
    auto o = parse({"--save", "/tmp/a.sqlite", "--levels=/lv", "--size", "800x600", "--screenshot", "s.png",
                    "--frames=12", "--warmup", "5", "--script", "play.txt", "--scene", "Store"},
                   error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->savePath, "/tmp/a.sqlite");
    EXPECT_EQ(o->levelsDir, "/lv");
    EXPECT_EQ(o->width, 800);
    EXPECT_EQ(o->height, 600);
    EXPECT_EQ(o->screenshot, "s.png");
    EXPECT_EQ(o->frames, 12);
    EXPECT_EQ(o->warmup, 5);
    EXPECT_EQ(o->script, "play.txt");
    EXPECT_EQ(o->scene, "Store");
    EXPECT_TRUE(o->fixedRun());
}

TEST(DesktopOptions, DefaultsArePortraitAndInteractive) {
    std::string error;
    auto o = parse({}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->width, 540);
    EXPECT_EQ(o->height, 960);
    EXPECT_FALSE(o->fixedRun());
    // Checked only for being set, so the test doesn't pin the default directory.
    EXPECT_FALSE(o->levelsDir.empty());
    EXPECT_TRUE(o->savePath.empty());  // resolved from the environment later
}

TEST(DesktopOptions, BadCommandLinesAreRefusedNamingTheArgument) {
    struct Case {
        std::vector<std::string> args;
        // Text the error must contain. When an option lacks a partner, this is the missing
        // partner: a lone "--warmup 5" must mention --frames.
        const char* mentions;
    };
    const Case cases[] = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"stray"}, "stray"},
        {{"--save"}, "--save"},
        {{"--save="}, "--save"},
        {{"--levels"}, "--levels"},
        {{"--size", "800"}, "--size"},
        {{"--size", "800x"}, "--size"},
        {{"--size", "axb"}, "--size"},
        {{"--size", "10x10"}, "--size"},
        {{"--size", "99999x600"}, "--size"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "-3"}, "--frames"},
        {{"--frames", "12abc"}, "--frames"},
        {{"--screenshot", "a.png"}, "--frames"},  // a screenshot needs a frame count
        {{"--script"}, "--script"},
        {{"--warmup", "-1", "--frames", "9"}, "--warmup"},
        {{"--warmup", "9", "--frames", "9"}, "--warmup"},  // nothing left to measure
        {{"--warmup", "5"}, "--frames"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by an earlier refusal can't satisfy the search
        // below.
        std::string error;
        EXPECT_FALSE(parse(c.args, error)) << c.args[0];
        EXPECT_NE(error.find(c.mentions), std::string::npos) << "message \"" << error << "\" should name " << c.mentions;
    }
}

TEST(DesktopOptions, DefaultSavePathFollowsXdgThenHome) {
    struct Case {
        // Null stands for a variable that is not set, "" for one that is set but empty. Both count
        // as absent, for XDG and for home alike.
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An absolute XDG directory wins even when home is given. Anything else falls back to home,
    // and with neither the path is empty.
    const Case cases[] = {
        {"/data", "/home/u", "/data/stackshop/save.sqlite"},
        {nullptr, "/home/u", "/home/u/.local/share/stackshop/save.sqlite"},
        {"", "/home/u", "/home/u/.local/share/stackshop/save.sqlite"},
        {"relative/dir", "/home/u", "/home/u/.local/share/stackshop/save.sqlite"},  // XDG wants absolute paths
        {nullptr, nullptr, ""},
        {"", "", ""},
    };
    // A null prints as "(unset)" in the message, to tell it from an empty string.
    for (const Case& c : cases)
        EXPECT_EQ(Options::defaultSavePath(c.xdg, c.home), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)");
}
