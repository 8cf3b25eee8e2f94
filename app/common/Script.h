#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sp {
class Engine;
}

namespace sp::app {

/// One line of a play script: `<game seconds> <command> [args]`.
struct ScriptCommand {
    enum class Kind { Tap, Stick, Dump, Quit, Kill };
    double time = 0;
    Kind kind = Kind::Quit;
    std::string arg;  ///< tap: object name; dump: file
    float h = 0, v = 0;
    int line = 0;
};

/// A play script, shared by the headless runner and the desktop game.
///
///     # comment
///     1.5 tap BtnTapToStart      clicks that button (an object of that name with a UiButton)
///     2   stick 1 0              sets the joystick until the next stick
///     3   dump state.json        writes a state dump
///     4   quit                   orderly quit: quit saves, flush, exit 0
///     4   kill                   ends at once, like kill -9: no quit saves, no flush
///
/// Commands run in file order once the game clock reaches their time; times may not go back and
/// go up to kMaxTime. The file is UTF-8, with or without a byte-order mark, lines ending in LF,
/// CR LF or CR. Messages quote the file's text with control characters escaped.
///
/// During the run, a tap on a name that no object has is an error: the run stops and error()
/// says which line. A tap on an object that exists but has no button, or whose button is hidden
/// or not interactable, is a warning (a test may mean it) and the run goes on. A dump that cannot
/// be written stops the run too.
class Script {
public:
    /// The latest time a command may have, in game seconds: the runner's longest run.
    static constexpr double kMaxTime = 1e7;

    /// Parses a script file; on failure returns nullopt and sets `error` to "FILE:LINE: reason".
    static std::optional<Script> load(const std::string& path, std::string& error);
    static std::optional<Script> parse(const std::string& text, const std::string& name, std::string& error);

    const std::vector<ScriptCommand>& commands() const { return commands_; }
    bool finished() const { return next_ >= commands_.size(); }
    /// The time of the last command; 0 for a script without commands.
    double lastTime() const { return commands_.empty() ? 0.0 : commands_.back().time; }
    /// "FILE:LINE: ..." for the first command stamped after `end` (the last game time at which
    /// the front end still runs commands; `runEnd` names what set it, like "--seconds 10"), or
    /// "" when every command comes in time. Front ends refuse such a script before the run.
    std::string firstCommandAfter(double end, const std::string& runEnd) const;

    /// What the front end does for the commands that are not plain input.
    struct Actions {
        /// With the engine apply() was given. False, with `why`, when the file can't be written.
        std::function<bool(Engine&, const std::string& file, std::string& why)> dump;
        std::function<void()> quit;
        std::function<void()> kill;
        /// A tap that doesn't reach a button: reported, the run goes on.
        std::function<void(const ScriptCommand&, const std::string& why)> warn;
        /// Taps the front end answers itself (a panel of its own, buttons it owns), asked first:
        /// nullopt when the name is none of its business, "" when it took the tap, else a warning.
        std::function<std::optional<std::string>(Engine&, const ScriptCommand&)> tap;

        /// What both front ends do, with `quit` their own: dump is writeStateDump, kill is
        /// killNow, warn prints "PROGRAM: SCRIPT:LINE: why" on stderr.
        static Actions standard(std::string program, std::string scriptPath, std::function<void()> quit);
    };

    /// Runs every command whose time has come (before the engine steps the next frame), and
    /// re-applies the last stick to every joystick of the scene. Returns false once quit or
    /// kill has run, or the script failed (see error()).
    bool apply(Engine& engine, const Actions& actions);

    /// The front end started a new engine (a reset of progress), whose clock starts at 0: the
    /// script's own clock goes on from `seconds`, the old engine's time, so later commands come
    /// as far after the reset as the script says.
    void continueClockFrom(double seconds) { clockOffset_ += seconds; }

    /// Why apply() stopped the run, as "FILE:LINE: why"; empty while it didn't.
    const std::string& error() const { return error_; }
    /// The exit status that error asks for: 2 for a tap on a name no object has (bad input),
    /// 1 for a dump that could not be written; 0 without an error.
    int exitCode() const { return exitCode_; }

private:
    bool fail(const ScriptCommand& c, const std::string& why, int code);
    bool tap(Engine& engine, const Actions& actions, const ScriptCommand& c);

    std::string name_;  // the file, for messages
    std::vector<ScriptCommand> commands_;
    std::size_t next_ = 0;
    float stickH_ = 0, stickV_ = 0;
    bool stickSet_ = false;
    bool ended_ = false;
    std::string error_;
    int exitCode_ = 0;
    double clockOffset_ = 0;
};

/// `text` with control characters (and DEL) written as \xNN, so a message can quote a file
/// without handing the terminal raw control codes.
std::string printable(const std::string& text);
/// printable(text) in double quotes: a word of a file, as a message quotes it.
std::string inQuotes(const std::string& text);
/// A time in game seconds as messages write it: the shortest form ("%g").
std::string fmtTime(double t);

/// The whole of the file `path`, byte for byte; nullopt when it can't be read (or is a folder).
std::optional<std::string> readFile(const std::string& path);
/// "cannot write the WHAT FILE", and the system's reason when errno holds one (clear errno
/// before the writing).
std::string cannotWrite(const std::string& what, const std::string& file);
/// Writes `text` as the whole of `file`. False, with `why` (cannotWrite), when it cannot.
bool writeFile(const std::string& file, const std::string& text, const std::string& what, std::string& why);

/// Writes the game's state dump (game::StateDump, indented, one JSON document) to `file`.
/// False, with `why` ("cannot write the state dump FILE: reason"), when it cannot.
bool writeStateDump(Engine& engine, const std::string& file, std::string& why);

/// Ends the process at once, like kill -9: no quit saves, no flush of the save. What was
/// printed so far is flushed first.
[[noreturn]] void killNow();

}  // namespace sp::app
