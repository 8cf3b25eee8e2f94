#pragma once
#include <optional>
#include <string>
#include <vector>

namespace sp::desktop {

/// What the command line asks of the desktop game.
///
///     stackshop [--save PATH] [--levels DIR] [--size WxH] [--frames N [--screenshot FILE]]
///               [--warmup N] [--script FILE] [--scene NAME]
///
/// usage() lists every option with its default. --scene NAME loads scene NAME from the levels
/// folder instead of booting the game (level designers); --frames N alone runs N frames at the
/// fixed step as fast as possible and prints the rate (benchmarks).
struct Options {
    std::string savePath;    ///< empty until resolved: see resolveSavePath
    std::string levelsDir;
    int width = 540;
    int height = 960;
    std::string screenshot;  ///< PNG of the last frame; needs frames > 0
    int frames = 0;          ///< > 0: a fixed-step run of this many frames, then an orderly quit
    int warmup = 0;          ///< frames of a fixed run left out of its frame rate; < frames
    std::string script;
    std::string scene;
    bool help = false;

    /// Fixed-step, uncapped run (screenshots and timing).
    bool fixedRun() const { return frames > 0; }

    /// Parses the arguments after the program name. Returns nullopt on a bad command line and
    /// sets `error` to a message that names the offending argument. Defaults are filled in
    /// except the save path, which depends on the environment.
    static std::optional<Options> parse(const std::vector<std::string>& args, std::string& error);

    /// The usage text printed for --help.
    static const char* usage();

    /// The default levels folder: the source tree's `levels` when it exists, else ./levels.
    static std::string defaultLevelsDir();

    /// The default save path for this environment: $XDG_DATA_HOME/stackshop/save.sqlite, else
    /// $HOME/.local/share/stackshop/save.sqlite. Empty when neither variable is set (or both are
    /// empty). Relative XDG_DATA_HOME values are ignored, as the XDG rules ask.
    static std::string defaultSavePath(const char* xdgDataHome, const char* home);
};

}  // namespace sp::desktop
