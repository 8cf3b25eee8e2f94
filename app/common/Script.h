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
/// Commands run in file order once the game clock reaches their time; times may not go back.
class Script {
public:
    /// Parses a script file; on failure returns nullopt and sets `error` to "FILE:LINE: reason".
    static std::optional<Script> load(const std::string& path, std::string& error);
    static std::optional<Script> parse(const std::string& text, const std::string& name, std::string& error);

    const std::vector<ScriptCommand>& commands() const { return commands_; }
    bool finished() const { return next_ >= commands_.size(); }

    /// What the front end does for the commands that are not plain input.
    struct Actions {
        /// With the engine apply() was given.
        std::function<void(Engine&, const std::string& file)> dump;
        std::function<void()> quit;
        std::function<void()> kill;
        /// Tap of a name that has no visible button: reported, the run goes on.
        std::function<void(const ScriptCommand&, const std::string& why)> warn;

        /// What both front ends do, with `quit` their own: dump is writeStateDump, kill is
        /// killNow, warn prints "PROGRAM: SCRIPT:LINE: why" on stderr.
        static Actions standard(std::string program, std::string scriptPath, std::function<void()> quit);
    };

    /// Runs every command whose time has come (before the engine steps the next frame), and
    /// re-applies the last stick to every joystick of the scene. Returns false once quit or
    /// kill has run.
    bool apply(Engine& engine, const Actions& actions);

private:
    std::vector<ScriptCommand> commands_;
    std::size_t next_ = 0;
    float stickH_ = 0, stickV_ = 0;
    bool stickSet_ = false;
    bool ended_ = false;
};

/// Writes the game's state dump (game::StateDump, indented, one JSON document) to `file`.
/// False when it cannot, after saying so on stderr as "PROGRAM: cannot write the state dump FILE".
bool writeStateDump(Engine& engine, const std::string& file, const std::string& program);

/// Ends the process at once, like kill -9: no quit saves, no flush of the save. What was
/// printed so far is flushed first.
[[noreturn]] void killNow();

}  // namespace sp::app
