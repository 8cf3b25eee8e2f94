/*
 * Turns the argument words of the headless runner into one SimOptions value, or into one error
 * message and no value. parse first walks the words from left to right, filling fields and noting
 * which options were given. Once that loop is done it tests how the options combine, so these
 * tests do not depend on the order of the words. The file comparison comes before the replay and
 * level-check tests, and the first test that fails decides the message.
 */
#include "app/sim/SimOptions.h"

#include <cmath>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace sp::sim {

// Returns a string literal, so the caller frees nothing and the pointer stays good for the whole
// run. The ranges and defaults in the text are typed by hand: a change to the limits in parse or
// to the initial values in the struct has to be made here too.
const char* SimOptions::usage() {
    return "usage: stackshop-sim [--levels DIR] [--save PATH | --fresh] [--seed N] [--seconds S]\n"
           "                     [--script FILE | --replay FILE] [--record FILE] [--dump-state FILE]\n"
           "                     [--report text|json] [--plot FILE.svg] [--autoplay]\n"
           "       stackshop-sim --check-levels [DIR]\n"
           "  --levels DIR       the folder of scene files (default: the source tree's levels, else ./levels)\n"
           "  --save PATH        play on this SQLite save, created when missing (default: an in-memory save,\n"
           "                     empty at the start and gone at the end)\n"
           "  --fresh            the in-memory save, said explicitly (the default; not with --save)\n"
           "  --seed N           random seed, 0 to 4294967295 (default 1)\n"
           "  --seconds S        game seconds to run, 0 to 10000000 (default 10, or up to the script's last\n"
           "                     command when that comes later)\n"
           "  --script FILE      play a script: one \"<game seconds> <command> [args]\" per line, commands\n"
           "                     tap NAME, stick H V, dump FILE, quit, kill (default: no script, nobody plays)\n"
           "  --record FILE      write every frame's input (joystick, taps) with the seed and the save it\n"
           "                     started from, for --replay (default: none)\n"
           "  --replay FILE      play a record's input, from its seed and save, for as many frames as it\n"
           "                     ran: the same run again (not with --script, --autoplay, --seed, --seconds\n"
           "                     or --save)\n"
           "  --autoplay         a bot plays, through the joystick and the buttons only (default: off); with\n"
           "                     --script, the script's taps, dumps, quit and kill still run\n"
           "  --dump-state FILE  write the final state as JSON before the orderly quit (default: none)\n"
           "  --report FORMAT    the report at the end as text or json (default text)\n"
           "  --plot FILE.svg    draw the balance, the income per minute and the purchases over game time\n"
           "                     (default: none)\n"
           "  --check-levels [DIR]  check every scene file of DIR and exit instead of playing: each problem\n"
           "                     with its file and object, exit 0 when there are none, 1 when there are\n"
           "                     (default DIR: the --levels folder)\n"
           "  -h, --help         this text\n";
}

// A repeated option keeps its last value: "--seed 1 --seed 2" runs with 2. --help does not end the
// walk, so a bad word after it still makes the whole parse fail.
std::optional<SimOptions> SimOptions::parse(const std::vector<std::string>& args, std::string& error) {
    SimOptions o;
    // --report needs its own flag because "--report text" leaves the same field value as no
    // --report at all, and the level check below has to tell them apart.
    bool sawSave = false, sawReport = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the word after the current option and moves i onto it, so the loop's own increment
        // then steps past it. An empty word counts as missing, which is why an empty path can mean
        // "not given" in the checks below. A leading dash is accepted, so "--seed -1" gets the
        // range message rather than "needs a value".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--levels") {
            if (!value(o.levels)) return std::nullopt;
        } else if (a == "--save") {
            if (!value(o.save)) return std::nullopt;
            sawSave = true;
            // main opens the SQLite save only when fresh is false. --fresh does not set it back to
            // true; the pair is refused through freshGiven after the loop.
            o.fresh = false;
        } else if (a == "--fresh") {
            o.freshGiven = true;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            try {
                std::size_t used = 0;
                // stoll stops at the first character that is no digit and reports how many it
                // used: "12x" gives 12 with used 2 against a size of 3, and is refused. The wide
                // type holds -1 and 4294967296 as they are, so the range check sees them before
                // the cast could wrap them.
                const long long n = std::stoll(v, &used);
                // Thrown only to reach the handler below, which also gets stoll's own exceptions
                // for "abc" or a number too long, so all bad seeds share one message.
                if (used != v.size() || n < 0 || n > 0xffffffffLL) throw std::out_of_range("seed");
                o.seed = static_cast<std::uint32_t>(n);
                o.seedGiven = true;
            } catch (const std::exception&) {
                error = "--seed expects a whole number from 0 to 4294967295, got \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            try {
                std::size_t used = 0;
                o.seconds = std::stod(v, &used);
                // stod also reads "nan" and "inf". A NaN compares false with both bounds, so only
                // isfinite stops it. Exponents are fine: "1e3" is 1000 seconds.
                if (used != v.size() || !std::isfinite(o.seconds) || o.seconds < 0 || o.seconds > 1e7)
                    throw std::out_of_range("seconds");
                o.secondsGiven = true;
            } catch (const std::exception&) {
                error = "--seconds expects a number of game seconds from 0 to 10000000, got \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--script") {
            if (!value(o.script)) return std::nullopt;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--dump-state") {
            if (!value(o.dumpState)) return std::nullopt;
        } else if (a == "--record") {
            if (!value(o.record)) return std::nullopt;
        } else if (a == "--replay") {
            if (!value(o.replay)) return std::nullopt;
        } else if (a == "--plot") {
            if (!value(o.plot)) return std::nullopt;
        } else if (a == "--report") {
            if (!value(v)) return std::nullopt;
            sawReport = true;
            if (v == "text") o.report = ReportFormat::Text;
            else if (v == "json") o.report = ReportFormat::Json;
            else {
                error = "--report expects text or json, got \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--check-levels") {
            o.checkLevels = true;
            // The folder is optional: the next word is it unless it is another option.
            if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-') o.checkDir = args[++i];
        } else {
            error = "unknown argument \"" + a + "\"";
            return std::nullopt;
        }
    }
    if (sawSave && o.freshGiven) {
        error = "--save and --fresh exclude each other";
        return std::nullopt;
    }
    // A file the run writes must not be one it reads: the save, the record it replays, or each
    // other. Writing one over the save would lose it.
    {
        // Unset paths are empty and must not match, or two options left out would count as one
        // file. weakly_canonical also works for files not created yet: "/tmp/./run.svg" and
        // "/tmp/run.svg" come out equal. With the error_code, a filesystem failure gives an empty
        // path instead of an exception.
        const auto same = [](const std::string& a, const std::string& b) {
            std::error_code ec;
            return !a.empty() && !b.empty() &&
                   std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
        };
        // Each option name is paired with a pointer to its field, so the messages can name both
        // sides. A new option that writes a file belongs in this table, one that reads a file in
        // the next.
        const std::pair<const char*, const std::string*> outputs[] = {
            {"--record", &o.record}, {"--plot", &o.plot}, {"--dump-state", &o.dumpState}};
        const std::pair<const char*, const std::string*> inputs[] = {
            {"--save", &o.save}, {"--replay", &o.replay}, {"--script", &o.script}};
        // Each output is compared with the three inputs, then only with the outputs after it, so
        // the pairs 0-1, 0-2 and 1-2 are each tested once.
        for (std::size_t i = 0; i < std::size(outputs); ++i) {
            const auto& [out, outPath] = outputs[i];
            for (const auto& [in, inPath] : inputs)
                if (same(*outPath, *inPath)) {
                    error = std::string(out) + " and " + in + " name the same file " + *outPath + ": it would be written over";
                    return std::nullopt;
                }
            for (std::size_t j = i + 1; j < std::size(outputs); ++j)
                if (same(*outPath, *outputs[j].second)) {
                    error = std::string(out) + " and " + outputs[j].first + " name the same file " + *outPath;
                    return std::nullopt;
                }
        }
    }
    // A replay brings its own input, seed, length and save.
    if (!o.replay.empty()) {
        // Picks the first clash in this fixed order, not in command line order: "--replay r --seed
        // 3 --autoplay" names --autoplay. --fresh is let through, since main uses the record's
        // save before it looks at fresh.
        const char* clash = !o.script.empty() ? "--script"
                            : o.autoplay    ? "--autoplay"
                            : o.seedGiven   ? "--seed"
                            : o.secondsGiven ? "--seconds"
                            : sawSave       ? "--save"
                                            : nullptr;
        if (clash) {
            error = std::string("--replay and ") + clash + " exclude each other (the record holds its input, seed, length and save)";
            return std::nullopt;
        }
    }
    // --levels is left out of this list because it still has a use here: main checks that folder
    // when --check-levels has none of its own.
    if (o.checkLevels && (sawSave || o.freshGiven || o.seedGiven || o.secondsGiven || !o.script.empty() ||
                          !o.dumpState.empty() || !o.record.empty() || !o.replay.empty() || !o.plot.empty() ||
                          sawReport)) {
        error = "--check-levels only checks the scene files: it takes none of the options of a run";
        return std::nullopt;
    }
    return o;
}

}  // namespace sp::sim
