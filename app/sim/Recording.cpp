/*
 * Turns a player's input into a text record, reads it back and plays it into a running engine.
 * Recorder goes from open() with the header, through listen() and sample() with taps and stick
 * changes, to finish() with the end line. parse() takes the same lines in the same order into a
 * Recording, and Replayer::apply feeds that to the engine through an index that only moves
 * forward. Both sides number buttons with buttonsAt and find the joystick with JoystickRef, so a
 * replay matches only while they share them.
 */
#include "app/sim/Recording.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>

#include "app/common/Script.h"
#include "platform/Engine.h"
#include "platform/Ui.h"

namespace sp::sim {

using app::inQuotes;

namespace {

constexpr const char* kMagic = "stackshop-record";

// parse compares against these same words, so the two must change together.
const char* endingName(Recording::Ending e) {
    switch (e) {
        case Recording::Ending::Quit: return "quit";
        case Recording::Ending::Kill: return "kill";
        case Recording::Ending::Time: break;
    }
    return "time";
}

// Names and keys as one word: bytes that would split or garble a line, and '%' itself, as %XX.
std::string escape(const std::string& text) {
    std::string out;
    // "Buy 50%" becomes "Buy%2050%25". Escaping '%' itself keeps a literal "%20" in a name from
    // being read back as a space. The unsigned type matters: as negative chars, UTF-8 bytes would
    // pass the c <= ' ' test.
    for (unsigned char c : text) {
        if (c <= ' ' || c == '%' || c == 0x7f) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool unescape(const std::string& word, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%') {
            out += word[i];
            continue;
        }
        // Both digits must lie inside the word: for "%2", i + 2 and the size are both 2, so it is
        // refused. The isxdigit tests are needed because strtol would also take a sign, as in
        // "%+5".
        if (i + 2 >= word.size() || !std::isxdigit(static_cast<unsigned char>(word[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(word[i + 2])))
            return false;
        out += static_cast<char>(std::strtol(word.substr(i + 1, 2).c_str(), nullptr, 16));
        i += 2;
    }
    return true;
}

std::string fmtFloat(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
    return buf;
}

// A whole word as an unsigned number.
bool readCount(const std::string& word, std::uint64_t max, std::uint64_t& out) {
    // Only digits get through, since strtoull accepts "-1" and wraps it to a huge value. The
    // largest 64-bit number has 20 digits; a word of that length can still overflow, which ERANGE
    // catches.
    if (word.empty() || word.size() > 20 || !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    errno = 0;
    const unsigned long long n = std::strtoull(word.c_str(), nullptr, 10);
    if (errno == ERANGE || n > max) return false;
    out = n;
    return true;
}

bool readInt32(const std::string& word, std::int32_t& out) {
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(word.c_str(), &end, 10);
    // The range is tested on 64 bits, before the cast could turn 2147483648 into a negative
    // number. The end test refuses a word such as "12x".
    if (end != word.c_str() + word.size() || errno == ERANGE || n < INT32_MIN || n > INT32_MAX) return false;
    out = static_cast<std::int32_t>(n);
    return true;
}

bool readAxis(const std::string& word, float& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    const float f = std::strtof(word.c_str(), &end);
    // isfinite is needed besides the range test: strtof reads "nan", for which abs(f) > 1 is
    // false.
    if (end != word.c_str() + word.size() || !std::isfinite(f) || std::abs(f) > 1.0f) return false;
    out = f;
    return true;
}

// A blank line gives no words; parse skips it among the inputs but refuses it in the header and
// the save.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

}  // namespace

// ---- the file ----------------------------------------------------------------------------------

std::string Recording::headerText() const {
    // parse reads these lines by position, so their order is part of the format. The count comes
    // before the saved keys because it alone tells the reader where the inputs begin.
    std::string s = std::string(kMagic) + " " + std::to_string(kVersion) + "\n";
    s += "seed " + std::to_string(seed) + "\n";
    s += "levels " + levels + "\n";
    s += "save " + std::to_string(save.size()) + "\n";
    for (const auto& [key, value] : save) s += std::to_string(value) + " " + escape(key) + "\n";
    return s;
}

std::string Recording::inputText(const Input& in) {
    if (in.kind == Input::Kind::Stick) return std::to_string(in.frame) + " stick " + fmtFloat(in.h) + " " + fmtFloat(in.v) + "\n";
    return std::to_string(in.frame) + " tap " + std::to_string(in.ordinal) + " " + escape(in.path) + "\n";
}

std::string Recording::endText(std::uint64_t frames, Ending ending) {
    return std::to_string(frames) + " end " + endingName(ending) + "\n";
}

std::optional<Recording> Recording::load(const std::string& path, std::string& error) {
    const std::optional<std::string> text = app::readFile(path);
    if (!text) {
        error = app::printable(path) + ": cannot read the record";
        return std::nullopt;
    }
    return parse(*text, path, error);
}

// One forward pass: next() fetches lines, and the first bad one ends the read through fail(),
// which stamps the message with the number of the line last fetched.
std::optional<Recording> Recording::parse(const std::string& text, const std::string& name, std::string& error) {
    Recording rec;
    int lineNo = 0;
    std::size_t pos = 0;
    auto fail = [&](const std::string& why) {
        error = app::printable(name) + ":" + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    // Lines end in LF; a line that holds a NUL or a CR was not written by the recorder.
    auto nextLine = [&](std::string& line) {
        if (pos >= text.size()) return false;
        const std::size_t nl = text.find('\n', pos);
        line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? text.size() : nl + 1;
        ++lineNo;
        return true;
    };
    // The next line that is not a comment, split in words.
    std::vector<std::string> w;
    std::string line;
    // Returns 0 at the end of the text, 1 with the words in w, and 2 for a line with a NUL or CR.
    // w is renewed only on 1, so callers test the result before they use w.
    auto next = [&]() {
        while (nextLine(line)) {
            if (line.find('\0') != std::string::npos || line.find('\r') != std::string::npos) return 2;
            if (!line.empty() && line[0] == '#') continue;
            w = words(line);
            return 1;
        }
        return 0;
    };
    auto garbled = [&] { return fail("a control character in the line (is this a record file?)"); };

    int got = next();
    const std::string start = line.substr(0, 40);
    if (got == 0) return fail("empty: not a stackshop record");
    if (got == 2 || w.size() != 2 || w[0] != kMagic)
        return fail("not a stackshop record (it starts with " + inQuotes(start) + ", not \"" + kMagic + " 1\")");
    std::uint64_t version = 0;
    if (!readCount(w[1], 1000000, version) || version == 0) return fail("bad record version " + inQuotes(w[1]));
    if (version > static_cast<std::uint64_t>(kVersion))
        return fail("record version " + w[1] + " is newer than this program reads (" + std::to_string(kVersion) + ")");

    // The header, in its order.
    auto header = [&](const char* key, std::string& value) -> bool {
        const int g = next();
        if (g == 2) return false;
        if (g == 0 || w.size() != 2 || w[0] != key) return false;
        value = w[1];
        return true;
    };
    std::string value;
    if (!header("seed", value)) return fail("expected \"seed N\"");
    std::uint64_t n = 0;
    if (!readCount(value, 0xffffffffULL, n)) return fail("the seed must be a whole number from 0 to 4294967295, got " + inQuotes(value));
    rec.seed = static_cast<std::uint32_t>(n);
    if (!header("levels", rec.levels)) return fail("expected \"levels DIGEST\"");
    // Taken at once, since lineNo moves on with the next line read.
    rec.levelsLine = lineNo;
    if (!header("save", value)) return fail("expected \"save N\" (the number of saved keys that follow)");
    std::uint64_t keys = 0;
    if (!readCount(value, 1000000, keys)) return fail("expected a number of saved keys, got " + inQuotes(value));
    // The count alone ends the save. If "save 1" stood before two keys, the second, "3 Tutorial",
    // would be read as an input of frame 3 and refused as unknown.
    for (std::uint64_t k = 0; k < keys; ++k) {
        const int g = next();
        if (g == 0) return fail("the save ends after " + std::to_string(k) + " of its " + value + " keys");
        if (g == 2) return garbled();
        std::int32_t v = 0;
        std::string key;
        if (w.size() != 2 || !readInt32(w[0], v) || !unescape(w[1], key))
            return fail("expected a saved key as \"<32-bit value> <key>\", got " + inQuotes(line));
        rec.save.emplace_back(key, v);
    }

    // The input, to the end line.
    std::uint64_t lastFrame = 0;
    for (;;) {
        const int g = next();
        if (g == 0) return fail("the record stops before its end line (was the run cut short?)");
        if (g == 2) return garbled();
        if (w.empty()) continue;
        std::uint64_t frame = 0;
        if (!readCount(w[0], UINT64_MAX / 2, frame)) return fail("expected a frame number, got " + inQuotes(w[0]));
        // Equal frames pass, as one frame can hold a stick and several taps. Replayer::apply stops
        // at the first input of a later frame, so it relies on this order. The end line is tested
        // too: a run can't end before its last input.
        if (frame < lastFrame) return fail("frames may not go back (" + w[0] + " after " + std::to_string(lastFrame) + ")");
        lastFrame = frame;
        if (w.size() < 2) return fail("expected stick, tap or end after the frame");
        Input in;
        in.frame = frame;
        in.line = lineNo;
        if (w[1] == "stick") {
            if (w.size() != 4 || !readAxis(w[2], in.h) || !readAxis(w[3], in.v))
                return fail("stick needs two numbers from -1 to 1, got " + inQuotes(line));
            in.kind = Input::Kind::Stick;
        } else if (w[1] == "tap") {
            std::uint64_t ord = 0;
            if (w.size() != 4 || !readCount(w[2], 1000000, ord)) return fail("tap needs an ordinal and a button path, got " + inQuotes(line));
            if (!unescape(w[3], in.path)) return fail("a broken %XX escape in " + inQuotes(w[3]));
            in.kind = Input::Kind::Tap;
            in.ordinal = static_cast<int>(ord);
        } else if (w[1] == "end") {
            if (w.size() != 3) return fail("expected \"FRAMES end time|quit|kill\", got " + inQuotes(line));
            if (w[2] == "time") rec.ending = Ending::Time;
            else if (w[2] == "quit") rec.ending = Ending::Quit;
            else if (w[2] == "kill") rec.ending = Ending::Kill;
            else return fail("a run ends by time, quit or kill, not " + inQuotes(w[2]));
            // The break leaves before push_back, so the end line sets the run's length without
            // becoming an input.
            rec.frames = frame;
            break;
        } else {
            return fail("unknown input " + inQuotes(w[1]) + " (stick, tap or end)");
        }
        rec.inputs.push_back(std::move(in));
    }
    while (const int g = next()) {
        if (g == 2) return garbled();
        if (!w.empty()) return fail("nothing may follow the end line, got " + inQuotes(line));
    }
    return rec;
}

std::string levelsDigest(const std::string& dir) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec) return {};
    // Directory order is unspecified and the hash depends on the order of its bytes. The paths
    // share one folder, so sorting them sorts the names.
    std::sort(files.begin(), files.end());
    std::uint64_t h = 14695981039346656037ULL;
    auto mix = [&h](const std::string& bytes) {
        for (unsigned char c : bytes) {
            h ^= c;
            h *= 1099511628211ULL;
        }
    };
    for (const auto& f : files) {
        mix(f.filename().string());
        // The zero byte marks where the name stops and the content starts.
        mix(std::string(1, '\0'));
        mix(app::readFile(f.string()).value_or(""));
    }
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

namespace {

// The buttons whose object has this path, in scene order, hidden ones too. A path can only be
// one that ends in the object's name, which is cheaper to compare than to build every path.
std::vector<UiButton*> buttonsAt(Engine& engine, const std::string& path) {
    // Recorder::listen stores a button's place in this list and Replayer::apply looks it up again,
    // so a change to the order or to which buttons are included makes existing records point at
    // other buttons.
    std::vector<UiButton*> out;
    for (UiButton* b : engine.findObjectsOfType<UiButton>(true))
        if (std::string_view(path).ends_with(b->gameObject()->name()) && b->gameObject()->path() == path)
            out.push_back(b);
    return out;
}

}  // namespace

UiJoystick* JoystickRef::get(Engine& engine) {
    // While the scene has no joystick, each call searches again and returns null, which sample and
    // apply both test for.
    if (UiJoystick* j = ref_.get()) return j;
    const auto sticks = engine.findObjectsOfType<UiJoystick>(true);
    ref_.reset(sticks.empty() ? nullptr : sticks.front());
    return ref_.get();
}

// ---- recording ---------------------------------------------------------------------------------

bool Recorder::open(const std::string& file, const Recording& header, std::string& why) {
    file_ = file;
    errno = 0;
    // Binary mode keeps LF from becoming CR LF on Windows, which parse would refuse. An existing
    // file is emptied.
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (out_) out_ << header.headerText();
    if (!out_) {
        why = app::cannotWrite("record", file);
        return false;
    }
    return true;
}

// A stream that has failed stays failed and ignores later output, so finish() still notices a
// write that went wrong here.
void Recorder::write(const std::string& line) { out_ << line; }

void Recorder::listen(Engine& engine) {
    // The handler refers to this Recorder and the engine, so both must stay alive until finish()
    // or the destructor drops the subscription.
    clicks_ = UiClicks::Of(engine).OnClicked.subscribe([this, &engine](UiButton& b) {
        Recording::Input in;
        in.kind = Recording::Input::Kind::Tap;
        in.frame = engine.clock().frame;
        in.path = b.gameObject()->path();
        const auto same = buttonsAt(engine, in.path);
        // The second of three buttons that share a path gets ordinal 1.
        in.ordinal = static_cast<int>(std::find(same.begin(), same.end(), &b) - same.begin());
        write(Recording::inputText(in));
    });
}

void Recorder::sample(Engine& engine) {
    const UiJoystick* stick = stick_.get(engine);
    if (!stick) return;
    const float h = stick->horizontal(), v = stick->vertical();
    // The comparison is exact because a replay has to give back the same floats. h_ and v_ start
    // at 0, so a stick at rest writes nothing: h read as 0, 0, 0.5, 0.5 gives a single line, for
    // the third frame.
    if (h == h_ && v == v_) return;
    h_ = h;
    v_ = v;
    Recording::Input in;
    in.frame = engine.clock().frame;
    in.h = h;
    in.v = v;
    write(Recording::inputText(in));
}

bool Recorder::finish(std::uint64_t frames, Recording::Ending ending, std::string& why) {
    // Clicks stop first: a tap written after the end line would make parse refuse the file.
    clicks_.reset();
    write(Recording::endText(frames, ending));
    errno = 0;
    // Buffered text may reach the file only now, so the stream is tested after close().
    out_.close();
    if (!out_) {
        why = app::cannotWrite("record", file_);
        return false;
    }
    return true;
}

// ---- replaying ---------------------------------------------------------------------------------

bool Replayer::apply(Engine& engine) {
    if (!error_.empty()) return false;
    const std::uint64_t frame = engine.clock().frame;
    // Takes every input due by now, those of a skipped frame included. With inputs at frames 60,
    // 60 and 61, the call at frame 60 handles two and leaves next_ on the third.
    while (next_ < rec_.inputs.size() && rec_.inputs[next_].frame <= frame) {
        const Recording::Input& in = rec_.inputs[next_++];
        if (in.kind == Recording::Input::Kind::Stick) {
            // Only remembered here: the last stick of the frame wins, and it is set once the
            // frame's clicks are done.
            h_ = in.h;
            v_ = in.v;
            stickSet_ = true;
            continue;
        }
        // Looked up anew for each tap, since an earlier click in the same frame may have changed
        // the scene.
        const auto buttons = buttonsAt(engine, in.path);
        const bool found = in.ordinal < static_cast<int>(buttons.size());
        if (!found || !buttons[static_cast<std::size_t>(in.ordinal)]->click()) {
            error_ = app::printable(file_) + ":" + std::to_string(in.line) + ": the replay went another way than the recorded run: at frame " +
                     std::to_string(frame) + " the button " + inQuotes(in.path) + (found ? " refused the click" : " is not there");
            return false;
        }
    }
    // Set on each call, not only on a change, so a joystick that replaced a lost one also gets the
    // current values. Without a stick line so far, the joystick is left alone.
    if (stickSet_)
        if (UiJoystick* j = stick_.get(engine)) j->setInput(h_, v_);
    return true;
}

}  // namespace sp::sim
