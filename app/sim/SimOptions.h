#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sp::sim {

/// The headless runner's command line:
///   stackshop-sim [--levels DIR] [--save PATH | --fresh] [--seed N] [--seconds S]
///                 [--script FILE | --replay FILE] [--record FILE] [--dump-state FILE]
///                 [--report text|json] [--plot FILE.svg] [--autoplay]
///   stackshop-sim --check-levels [DIR]
struct SimOptions {
    std::string levels;          ///< folder of the scene files
    std::string save;            ///< SQLite prefs file; empty with --fresh
    bool fresh = true;           ///< an empty in-memory store (the default when no --save)
    bool freshGiven = false;     ///< --fresh was on the command line
    std::uint32_t seed = 1;
    bool seedGiven = false;      ///< --seed was on the command line
    double seconds = 10;         ///< game seconds to run (a script's quit or kill may end sooner)
    bool secondsGiven = false;   ///< --seconds was on the command line (else a script extends the run)
    std::string script;
    bool autoplay = false;       ///< the bot plays (AutoPlayer)
    std::string dumpState;       ///< final state dump, written before the orderly quit
    std::string record;          ///< write the run's input here (Recording)
    std::string replay;          ///< play this record's input instead of a script
    enum class ReportFormat { Text, Json };
    ReportFormat report = ReportFormat::Text;
    std::string plot;            ///< the economy over time as SVG
    bool checkLevels = false;    ///< check the scene files and exit instead of running
    std::string checkDir;        ///< the folder --check-levels checks; empty: the levels folder
    bool help = false;

    /// Parses the arguments (without the program name). On a bad argument returns nullopt and
    /// sets `error` to a message naming it.
    static std::optional<SimOptions> parse(const std::vector<std::string>& args, std::string& error);
    /// The --help text: every option with its default.
    static const char* usage();
};

}  // namespace sp::sim
