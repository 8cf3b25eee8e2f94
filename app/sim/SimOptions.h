#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sp::sim {

/// The headless runner's command line:
///   stackshop-sim [--levels DIR] [--save PATH | --fresh] [--seed N] [--seconds S]
///                 [--script FILE] [--dump-state FILE]
struct SimOptions {
    std::string levels;          ///< folder of the scene files
    std::string save;            ///< SQLite prefs file; empty with --fresh
    bool fresh = true;           ///< an empty in-memory store (the default when no --save)
    bool freshGiven = false;     ///< --fresh was on the command line
    std::uint32_t seed = 1;
    double seconds = 10;         ///< game seconds to run (a script's quit or kill may end sooner)
    bool secondsGiven = false;   ///< --seconds was on the command line (else a script extends the run)
    std::string script;
    std::string dumpState;       ///< final state dump, written before the orderly quit
    bool help = false;

    /// Parses the arguments (without the program name). On a bad argument returns nullopt and
    /// sets `error` to a message naming it.
    static std::optional<SimOptions> parse(const std::vector<std::string>& args, std::string& error);
    /// The --help text: every option with its default.
    static const char* usage();
};

}  // namespace sp::sim
