/*
 * Turns the command line into an Options value, or into an error message and nullopt at the first
 * bad argument. Options::parse walks the arguments once, letting each option take its value from
 * the same or the next argument, then checks the rules that span two options and fills in the
 * levels folder. The default save path is worked out separately from values the caller passes in,
 * so parsing never depends on the environment variables.
 */
#include "app/desktop/Options.h"

#include <charconv>
#include <filesystem>

namespace sp::desktop {

namespace {

// Accepts only text that is a number from start to end: "12x" stops early at the x, and empty or
// overflowing text sets ec. `out` may already hold the 12 when "12x" is refused, which does no
// harm here because the callers then give up the whole Options.
bool parseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

// Large enough for any monitor, small enough that a typo can't ask for a gigapixel framebuffer.
constexpr int kMinSide = 64;
constexpr int kMaxSide = 8192;

}  // namespace

const char* Options::usage() {
    return "usage: stackshop [--save PATH] [--levels DIR] [--size WxH] [--frames N [--screenshot FILE]]\n"
           "                 [--warmup N] [--script FILE] [--scene NAME]\n"
           "  --save PATH        the save file (default: $XDG_DATA_HOME/stackshop/save.sqlite, else\n"
           "                     ~/.local/share/stackshop/save.sqlite)\n"
           "  --levels DIR       the folder of scene files (default: the source tree's levels, else ./levels)\n"
           "  --size WxH         window size in pixels, 64 to 8192 a side (default 540x960)\n"
           "  --frames N         run N frames of 1/60 s as fast as possible, then quit; alone it prints the\n"
           "                     frame rate (default: play at the display's pace until the window closes)\n"
           "  --screenshot FILE  with --frames N: write the last frame as PNG (default: none)\n"
           "  --warmup N         with --frames: leave the first N frames out of the frame rate, so it\n"
           "                     measures the store once it has filled up (default 0)\n"
           "  --script FILE      play a script: tap, stick, dump, quit, kill; tap BtnSettings opens the\n"
           "                     settings, whose buttons are BtnSound, BtnResetProgress, BtnConfirmReset,\n"
           "                     BtnKeepPlaying and BtnCloseSettings (default: none)\n"
           "  --scene NAME       show scene NAME of the levels folder without booting the game, for level\n"
           "                     designers (default: boot the game)\n"
           "  -h, --help         this text\n";
}

std::optional<Options> Options::parse(const std::vector<std::string>& args, std::string& error) {
    Options o;
    // Returning nullopt lets every failure be a single return statement; `error` is written on
    // this path only.
    auto fail = [&](std::string msg) {
        error = std::move(msg);
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool inlineValue = false;
        // --name=value works too; it is what people type after years of other tools.
        if (arg.rfind("--", 0) == 0) {
            // Splits at the first '=' so that the value may contain more of them: "--save=a=b"
            // becomes "--save" and "a=b".
            if (auto eq = arg.find('='); eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg.resize(eq);
                inlineValue = true;
            }
        }
        // Moving i on makes the loop skip the argument used as a value. That argument is taken
        // whatever it looks like, so "--warmup -1" reaches its own range message instead of being
        // read as an option. An inline value left empty, as in "--save=", counts as missing.
        auto takeValue = [&]() -> bool {
            if (inlineValue) return !value.empty();
            if (i + 1 >= args.size()) return false;
            value = args[++i];
            return true;
        };
        // By now arg has lost any "=value" part, so the message names the bare option.
        auto needs = [&](const char* what) { return fail(arg + " needs " + what); };

        if (arg == "-h" || arg == "--help") {
            // Only sets a flag. The remaining arguments are still parsed, and a bad one still
            // fails the whole call.
            o.help = true;
        } else if (arg == "--save") {
            if (!takeValue()) return needs("a file path");
            o.savePath = value;
        } else if (arg == "--levels") {
            if (!takeValue()) return needs("a folder");
            o.levelsDir = value;
        } else if (arg == "--script") {
            if (!takeValue()) return needs("a file");
            o.script = value;
        } else if (arg == "--screenshot") {
            if (!takeValue()) return needs("a PNG file name");
            o.screenshot = value;
        } else if (arg == "--scene") {
            if (!takeValue()) return needs("a scene name");
            o.scene = value;
        } else if (arg == "--frames") {
            if (!takeValue()) return needs("a number of frames");
            if (!parseInt(value, o.frames) || o.frames < 1)
                return fail("--frames needs a whole number of frames, 1 or more, got \"" + value + "\"");
        } else if (arg == "--warmup") {
            if (!takeValue()) return needs("a number of frames");
            if (!parseInt(value, o.warmup) || o.warmup < 0)
                return fail("--warmup needs a whole number of frames, 0 or more, got \"" + value + "\"");
        } else if (arg == "--size") {
            if (!takeValue()) return needs("a size like 540x960");
            // Cuts at the first x, so "540x960x2" leaves "960x2" for the height, which parseInt
            // refuses.
            const auto x = value.find('x');
            if (x == std::string::npos || !parseInt(value.substr(0, x), o.width) ||
                !parseInt(value.substr(x + 1), o.height))
                return fail("--size needs WIDTHxHEIGHT in pixels, like 540x960, got \"" + value + "\"");
            // Negative sides parse as numbers and are caught here, with the message about the
            // range rather than the one about the form.
            if (o.width < kMinSide || o.height < kMinSide || o.width > kMaxSide || o.height > kMaxSide)
                return fail("--size " + value + " is out of range (each side " + std::to_string(kMinSide) +
                            " to " + std::to_string(kMaxSide) + ")");
        } else if (arg.rfind("-", 0) == 0) {
            // Has to come after the known names, since they start with a dash too.
            return fail("unknown option \"" + arg + "\" (see --help)");
        } else {
            return fail("unexpected argument \"" + arg + "\" (see --help)");
        }
    }
    // Rules between two options wait until the loop is over, so that the options may come in
    // either order.
    if (!o.screenshot.empty() && o.frames == 0) return fail("--screenshot needs --frames N as well");
    // frames is 0 unless given, so any positive warmup without --frames fails too. With --warmup
    // 60 the smallest run allowed is 61 frames.
    if (o.warmup > 0 && o.warmup >= o.frames)
        return fail("--warmup " + std::to_string(o.warmup) + " needs --frames N with more frames than that");
    if (o.levelsDir.empty()) o.levelsDir = defaultLevelsDir();
    return o;
}

std::string Options::defaultLevelsDir() {
    namespace fs = std::filesystem;
    // Passing ec makes is_directory return false on an error instead of throwing, and the search
    // then falls through to the relative folder.
    std::error_code ec;
#ifdef STACKSHOP_SOURCE_DIR
    const fs::path source = fs::path(STACKSHOP_SOURCE_DIR) / "levels";
    if (fs::is_directory(source, ec)) return source.string();
#endif
    // Relative to the working directory, and returned without checking that it exists.
    return "levels";
}

// Only puts a path together; nothing is looked up or created on disk. Each pointer is tested for
// null before its first character is read, so unset and empty variables are treated alike.
std::string Options::defaultSavePath(const char* xdgDataHome, const char* home) {
    namespace fs = std::filesystem;
    if (xdgDataHome && *xdgDataHome && fs::path(xdgDataHome).is_absolute())
        return (fs::path(xdgDataHome) / "stackshop" / "save.sqlite").string();
    if (home && *home) return (fs::path(home) / ".local" / "share" / "stackshop" / "save.sqlite").string();
    return {};
}

}  // namespace sp::desktop
