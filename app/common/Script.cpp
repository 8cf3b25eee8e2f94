#include "app/common/Script.h"

#include <cmath>
#include <cstdlib>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "game/StateDump.h"
#include "platform/Engine.h"
#include "platform/Ui.h"

namespace sp::app {

std::optional<Script> Script::load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot read the script";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), path, error);
}

std::optional<Script> Script::parse(const std::string& text, const std::string& name, std::string& error) {
    Script s;
    std::istringstream lines(text);
    std::string raw;
    int lineNo = 0;
    double last = 0;
    auto fail = [&](const std::string& why) {
        error = name + ":" + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(lines, raw)) {
        ++lineNo;
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream in(raw);
        std::string timeText, cmd;
        if (!(in >> timeText)) continue;  // blank line
        ScriptCommand c;
        c.line = lineNo;
        try {
            std::size_t used = 0;
            c.time = std::stod(timeText, &used);
            if (used != timeText.size()) throw std::invalid_argument("trailing");
        } catch (const std::exception&) {
            return fail("expected a time in game seconds, got \"" + timeText + "\"");
        }
        if (!std::isfinite(c.time) || c.time < 0) return fail("the time must be a number of seconds, 0 or more");
        if (c.time < last) return fail("times may not go back (" + timeText + " after " + std::to_string(last) + ")");
        last = c.time;
        if (!(in >> cmd)) return fail("expected a command after the time");
        std::string extra;
        if (cmd == "tap") {
            c.kind = ScriptCommand::Kind::Tap;
            if (!(in >> c.arg)) return fail("tap needs an object name");
        } else if (cmd == "stick") {
            c.kind = ScriptCommand::Kind::Stick;
            if (!(in >> c.h >> c.v)) return fail("stick needs two numbers, horizontal and vertical");
            if (!std::isfinite(c.h) || !std::isfinite(c.v) || std::abs(c.h) > 1 || std::abs(c.v) > 1)
                return fail("stick values go from -1 to 1");
        } else if (cmd == "dump") {
            c.kind = ScriptCommand::Kind::Dump;
            if (!(in >> c.arg)) return fail("dump needs a file name");
        } else if (cmd == "quit") {
            c.kind = ScriptCommand::Kind::Quit;
        } else if (cmd == "kill") {
            c.kind = ScriptCommand::Kind::Kill;
        } else {
            return fail("unknown command \"" + cmd + "\" (tap, stick, dump, quit or kill)");
        }
        if (in >> extra) return fail("unexpected \"" + extra + "\" after the command");
        s.commands_.push_back(c);
    }
    return s;
}

bool Script::apply(Engine& engine, const Actions& actions) {
    if (ended_) return false;
    const double now = engine.clock().frameTime;
    while (next_ < commands_.size() && commands_[next_].time <= now + 1e-9) {
        const ScriptCommand& c = commands_[next_++];
        switch (c.kind) {
            case ScriptCommand::Kind::Tap: {
                bool clicked = false;
                for (UiButton* b : engine.findObjectsOfType<UiButton>())
                    if (b->gameObject()->name() == c.arg && b->click()) {
                        clicked = true;
                        break;
                    }
                if (!clicked && actions.warn) actions.warn(c, "no visible button named \"" + c.arg + "\"");
                break;
            }
            case ScriptCommand::Kind::Stick:
                stickH_ = c.h;
                stickV_ = c.v;
                stickSet_ = true;
                break;
            case ScriptCommand::Kind::Dump:
                if (actions.dump) actions.dump(engine, c.arg);
                break;
            case ScriptCommand::Kind::Quit:
                ended_ = true;
                if (actions.quit) actions.quit();
                return false;
            case ScriptCommand::Kind::Kill:
                ended_ = true;
                if (actions.kill) actions.kill();
                return false;
        }
    }
    if (stickSet_)
        for (UiJoystick* j : engine.findObjectsOfType<UiJoystick>(true)) j->setInput(stickH_, stickV_);
    return true;
}

Script::Actions Script::Actions::standard(std::string program, std::string scriptPath, std::function<void()> quit) {
    Actions a;
    a.dump = [program](Engine& engine, const std::string& file) { writeStateDump(engine, file, program); };
    a.quit = std::move(quit);
    a.kill = [] { killNow(); };
    a.warn = [program, scriptPath](const ScriptCommand& c, const std::string& why) {
        std::fprintf(stderr, "%s: %s:%d: %s\n", program.c_str(), scriptPath.c_str(), c.line, why.c_str());
    };
    return a;
}

bool writeStateDump(Engine& engine, const std::string& file, const std::string& program) {
    std::ofstream out(file);
    out << game::StateDump(engine).dump(2) << "\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write the state dump %s\n", program.c_str(), file.c_str());
        return false;
    }
    return true;
}

void killNow() {
    std::fflush(stdout);
    std::fflush(stderr);
    std::raise(SIGKILL);
    std::abort();  // SIGKILL cannot be caught; this only tells the compiler
}

}  // namespace sp::app
