/*
 * Reads a play script into a time-ordered command list and runs it against an engine. Loading goes
 * from file bytes through line splitting and number reading to a checked list, or stops at the
 * first bad line with a message naming it. The front end then calls apply before the engine steps;
 * it runs the commands that are due, moves one cursor forward and feeds the last stick position to
 * the joysticks again. Quit, kill and failures set one flag that makes later calls return at once.
 * The file helpers at the end report failures as text.
 */
#include "app/common/Script.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/StateDump.h"
#include "platform/Engine.h"
#include "platform/Ui.h"

namespace sp::app {

std::optional<Script> Script::load(const std::string& path, std::string& error) {
    const std::optional<std::string> text = readFile(path);
    if (!text) {
        error = printable(path) + ": cannot read the script";
        return std::nullopt;
    }
    return parse(*text, path, error);
}

std::string fmtTime(double t) {
    char buf[32];
    // %g keeps six significant digits, so 32 bytes are ample; 1.50 prints as 1.5 and 1234567 as
    // 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%g", t);
    return buf;
}

namespace {

// Goes through an integer because to_string on the double would print 10000000.000000.
const std::string kLongest = std::to_string(static_cast<long long>(Script::kMaxTime));

// A number of the script: the whole word, finite. Words out of a double's range are told apart
// from words that are no number at all, so each gets a message that fits.
enum class Number { Ok, NotANumber, TooLarge, TooSmall };

// Writes `out` only for Number::Ok; on the other results the caller's value stays as it was.
Number readNumber(const std::string& word, double& out) {
    if (word.empty()) return Number::NotANumber;
    // strtod sets errno on a range error but never clears it, so an old ERANGE would condemn a
    // good number.
    errno = 0;
    char* end = nullptr;
    const double d = std::strtod(word.c_str(), &end);
    // strtod stops at the first character it can't use; for "1.5s" that is the s, and the word is
    // refused.
    if (end != word.c_str() + word.size()) return Number::NotANumber;
    // An overflow gives a huge value and an underflow one next to 0, so comparing with 1 separates
    // them: 1e999 is TooLarge, 1e-999 TooSmall.
    if (errno == ERANGE) return std::abs(d) >= 1.0 ? Number::TooLarge : Number::TooSmall;
    // strtod takes these words without an error. A NaN must not get through: its comparisons are
    // false, so it would pass the range and order checks in parse.
    if (!std::isfinite(d)) return Number::NotANumber;  // "inf", "nan"
    out = d;
    return Number::Ok;
}

// The text split into lines at LF, CR LF or CR, without the byte-order mark.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    // Searching backwards from position 0 tests the start of the text only; a mark found there is
    // three bytes long.
    std::size_t i = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    std::string line;
    for (; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\n' || ch == '\r') {
            lines.push_back(std::move(line));
            // A moved-from string has unspecified content, so it is emptied before the next line
            // is gathered.
            line.clear();
            // Skips the LF of a CR LF pair; counted separately, it would add a blank line and
            // throw off the line numbers in messages.
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += ch;
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace

std::string printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Unsigned, so the bytes of UTF-8 letters (0x80 and up) pass unchanged; as a signed char they
    // would be negative and fall under the 0x20 test.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string inQuotes(const std::string& text) { return '"' + printable(text) + '"'; }

std::optional<Script> Script::parse(const std::string& text, const std::string& name, std::string& error) {
    Script s;
    s.name_ = name;
    int lineNo = 0;
    double last = 0;
    std::string lastText = "0";
    auto fail = [&](const std::string& why) {
        error = printable(name) + ":" + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    for (std::string raw : splitLines(text)) {
        ++lineNo;
        // A # starts a comment even inside a word: `tap Box#2` taps Box.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream in(raw);
        std::string timeText, cmd;
        if (!(in >> timeText)) continue;  // blank line
        ScriptCommand c;
        c.line = lineNo;
        switch (readNumber(timeText, c.time)) {
            case Number::Ok: break;
            case Number::NotANumber: return fail("expected a time in game seconds, got " + inQuotes(timeText));
            case Number::TooLarge:
                return fail("the time " + inQuotes(timeText) + " is too large (at most " + kLongest + " s)");
            case Number::TooSmall:
                return fail("the time " + inQuotes(timeText) + " is too small to tell from 0 (write 0)");
        }
        if (c.time < 0) return fail("the time must be 0 seconds or more, got " + inQuotes(timeText));
        if (c.time > kMaxTime) return fail("the time " + inQuotes(timeText) + " is too large (at most " + kLongest + " s)");
        // Equal times are allowed and keep file order. apply() stops at the first command not yet
        // due, so it relies on this order.
        if (c.time < last) return fail("times may not go back (" + inQuotes(timeText) + " after " + inQuotes(lastText) + ")");
        last = c.time;
        lastText = timeText;
        if (!(in >> cmd)) return fail("expected a command after the time");
        std::string extra;
        if (cmd == "tap") {
            c.kind = ScriptCommand::Kind::Tap;
            // A name or file is a single word: `tap Big Button` stores Big and then fails below on
            // the extra word Button.
            if (!(in >> c.arg)) return fail("tap needs an object name");
        } else if (cmd == "stick") {
            c.kind = ScriptCommand::Kind::Stick;
            std::string words[2];
            double axes[2] = {0, 0};
            if (!(in >> words[0] >> words[1])) return fail("stick needs two numbers, horizontal and vertical");
            for (int i = 0; i < 2; ++i) {
                switch (readNumber(words[i], axes[i])) {
                    case Number::Ok:
                        if (std::abs(axes[i]) > 1) return fail("stick values go from -1 to 1, got " + inQuotes(words[i]));
                        break;
                    case Number::NotANumber: return fail("stick needs two numbers, got " + inQuotes(words[i]));
                    case Number::TooLarge: return fail("stick values go from -1 to 1, got " + inQuotes(words[i]));
                    case Number::TooSmall: return fail("the stick value " + inQuotes(words[i]) + " is too small to tell from 0 (write 0)");
                }
            }
            c.h = static_cast<float>(axes[0]);
            c.v = static_cast<float>(axes[1]);
        } else if (cmd == "dump") {
            c.kind = ScriptCommand::Kind::Dump;
            if (!(in >> c.arg)) return fail("dump needs a file name");
        } else if (cmd == "quit") {
            c.kind = ScriptCommand::Kind::Quit;
        } else if (cmd == "kill") {
            c.kind = ScriptCommand::Kind::Kill;
        } else {
            return fail("unknown command " + inQuotes(cmd) + " (tap, stick, dump, quit or kill)");
        }
        if (in >> extra) return fail("unexpected " + inQuotes(extra) + " after the command");
        s.commands_.push_back(c);
    }
    return s;
}

std::string Script::firstCommandAfter(double end, const std::string& runEnd) const {
    // Times never decrease, so the first match is the earliest late command. The tolerance is the
    // one apply() uses, so both agree on a command stamped exactly at the end.
    for (const ScriptCommand& c : commands_)
        if (c.time > end + 1e-9)
            return printable(name_) + ":" + std::to_string(c.line) + ": at " + fmtTime(c.time) +
                   " s this command comes after the run ends (" + runEnd + ")";
    return {};
}

// Records the message and exit status, and returns false so that tap() and apply() can pass it
// straight on.
bool Script::fail(const ScriptCommand& c, const std::string& why, int code) {
    error_ = printable(name_) + ":" + std::to_string(c.line) + ": " + why;
    exitCode_ = code;
    ended_ = true;
    return false;
}

// Asks the front end first, then tries the scene's buttons, and only then works out why nothing
// was clicked. Returns false only when the script must stop.
bool Script::tap(Engine& engine, const Actions& actions, const ScriptCommand& c) {
    if (actions.tap) {
        if (auto answer = actions.tap(engine, c)) {
            if (!answer->empty() && actions.warn) actions.warn(c, *answer);
            return true;
        }
    }
    // Several objects may share the name: one whose click() returns false is passed over and the
    // search goes on to the next.
    for (UiButton* b : engine.findObjectsOfType<UiButton>())
        if (b->gameObject()->name() == c.arg && b->click()) return true;
    // Nothing clicked: a name nothing has is a mistake in the script; a button that is there but
    // can't be pressed now may be just what the test means.
    const std::string name = inQuotes(c.arg);
    if (!engine.findByName(c.arg)) return fail(c, "tap: no object is named " + name, 2);
    const UiButton* button = nullptr;
    for (UiButton* b : engine.findObjectsOfType<UiButton>(true))
        if (b->gameObject()->name() == c.arg) button = b;
    std::string why;
    if (!button) why = name + " has no button";
    else if (!button->visible()) why = "the button " + name + " is hidden";
    else why = "the button " + name + " is not interactable";
    if (actions.warn) actions.warn(c, why);
    return true;
}

bool Script::apply(Engine& engine, const Actions& actions) {
    if (ended_) return false;
    // After a reset at 12 s the offset is 12, so 3 s into the new engine the script stands at 15
    // s.
    const double now = engine.clock().frameTime + clockOffset_;
    // The tolerance lets a command run on its own frame when the summed frame times land a hair
    // below its stamp.
    while (next_ < commands_.size() && commands_[next_].time <= now + 1e-9) {
        // The cursor moves before the command runs, so no command is run twice.
        const ScriptCommand& c = commands_[next_++];
        switch (c.kind) {
            case ScriptCommand::Kind::Tap:
                if (!tap(engine, actions, c)) return false;
                break;
            case ScriptCommand::Kind::Stick:
                // Only stored here and applied after the loop, so when several stick commands fall
                // due together the last one wins.
                stickH_ = c.h;
                stickV_ = c.v;
                stickSet_ = true;
                break;
            case ScriptCommand::Kind::Dump: {
                std::string why;
                if (actions.dump && !actions.dump(engine, c.arg, why)) return fail(c, why, 1);
                break;
            }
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
    // Until the first stick command the joysticks are left alone. After it the value is set at
    // each call, so joysticks that appear later get it too; `stick 0 0` still holds them, at zero.
    if (stickSet_)
        for (UiJoystick* j : engine.findObjectsOfType<UiJoystick>(true)) j->setInput(stickH_, stickV_);
    return true;
}

Script::Actions Script::Actions::standard(std::string program, std::string scriptPath, std::function<void()> quit) {
    Actions a;
    a.dump = [](Engine& engine, const std::string& file, std::string& why) { return writeStateDump(engine, file, why); };
    a.quit = std::move(quit);
    a.kill = [] { killNow(); };
    // Captures copies of both strings, because the action is used long after this call has
    // returned.
    a.warn = [program, scriptPath](const ScriptCommand& c, const std::string& why) {
        std::fprintf(stderr, "%s: %s:%d: %s\n", program.c_str(), printable(scriptPath).c_str(), c.line, why.c_str());
    };
    return a;
}

std::optional<std::string> readFile(const std::string& path) {
    std::error_code ec;
    std::ifstream in(path, std::ios::binary);
    // On Linux a folder can be opened as a stream, hence the separate test; the error_code form
    // keeps that test from throwing.
    if (!in || std::filesystem::is_directory(path, ec)) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string cannotWrite(const std::string& what, const std::string& file) {
    return "cannot write the " + what + " " + printable(file) + (errno ? std::string(": ") + std::strerror(errno) : "");
}

bool writeFile(const std::string& file, const std::string& text, const std::string& what, std::string& why) {
    // Cleared so that cannotWrite() doesn't quote a reason left over from an earlier call.
    errno = 0;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) out << text;
    // Closing writes out what is still buffered, so a full disk may show only here; the stream is
    // therefore tested again afterwards.
    if (out) out.close();
    if (!out) {
        why = cannotWrite(what, file);
        return false;
    }
    return true;
}

bool writeStateDump(Engine& engine, const std::string& file, std::string& why) {
    return writeFile(file, game::StateDump(engine).dump(2) + "\n", "state dump", why);
}

void killNow() {
    // SIGKILL ends the process without the usual flush at exit, so text still buffered, as when
    // output goes to a pipe, would be lost.
    std::fflush(stdout);
    std::fflush(stderr);
    std::raise(SIGKILL);
    std::abort();  // SIGKILL cannot be caught; this only tells the compiler
}

}  // namespace sp::app
