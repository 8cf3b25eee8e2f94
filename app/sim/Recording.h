#pragma once
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Event.h"
#include "platform/WeakRef.h"

namespace sp {
class Engine;
class UiJoystick;
}  // namespace sp

namespace sp::sim {

/// What a run's player did, frame by frame, and what the run started from: enough to play the
/// same run again, bit for bit. Written by Recorder (--record), played by Replayer (--replay).
///
/// The file is text, one item a line, LF line ends:
///
///     stackshop-record 1             the format and its version (this program reads 1)
///     seed 1                         the random seed
///     levels 1f0c55e9a1b2c3d4        digest of the levels folder's scene files (levelsDigest)
///     save 2                         the save as the run found it: that many lines follow,
///     150 CurrencyInt                  "<value> <key>"
///     3 Tutorial
///     60 stick 0.707106769 0.707106769   from frame 60 on, the joystick reads (h, v)
///     61 tap 0 UI/MainMenuGroup/BtnTapToStart     frame 61: a click on that button
///     3600 end time                  the run's frames, and how it ended: time, quit or kill
///
/// Input lines come in frame order; within a frame, clicks in the order they came. A frame's
/// input is what the player did before the engine stepped it (frame N's is applied after N
/// frames ran; the end frame's, after the last). The joystick keeps its last "stick" until the
/// next one: a run that never moved it has none. Stick values are written with 9 significant
/// digits, so a float reads back exactly. A clicked button is named by its object's path from
/// the scene root (GameObject::path) and its ordinal among the buttons of that path in scene
/// order (0 for the first). Paths and keys write bytes below '!', '%' and DEL as %XX. A line
/// starting with '#' is a comment.
struct Recording {
    static constexpr int kVersion = 1;

    struct Input {
        enum class Kind { Stick, Tap };
        std::uint64_t frame = 0;
        Kind kind = Kind::Stick;
        float h = 0, v = 0;  ///< stick
        int ordinal = 0;     ///< tap: which of the buttons with this path
        std::string path;    ///< tap: names from the root, '/'-separated, unescaped
        int line = 0;        ///< where it was read (0 when recorded)
    };
    enum class Ending { Time, Quit, Kill };

    std::uint32_t seed = 1;
    std::string levels;  ///< levelsDigest of the folder recorded on
    int levelsLine = 0;  ///< where it was read
    std::vector<std::pair<std::string, std::int32_t>> save;
    std::vector<Input> inputs;
    std::uint64_t frames = 0;
    Ending ending = Ending::Time;

    /// Reads a record file. On failure (unreadable, not a record, a newer version, a broken
    /// line, cut short before its end line) returns nullopt with `error` = "FILE:LINE: why".
    static std::optional<Recording> load(const std::string& path, std::string& error);
    static std::optional<Recording> parse(const std::string& text, const std::string& name, std::string& error);

    /// The header lines (format, seed, levels, save).
    std::string headerText() const;
    static std::string inputText(const Input& in);
    static std::string endText(std::uint64_t frames, Ending ending);
};

/// A digest (FNV-1a, 64 bits, in hex) of the scene files (*.json) of a levels folder: their
/// names and bytes, in name order. Empty when the folder can't be read.
std::string levelsDigest(const std::string& dir);

/// The joystick a record is about: the scene's first (hidden ones too), found once and again only
/// when it is gone, since looking through the scene every frame would cost more than the frame.
class JoystickRef {
public:
    UiJoystick* get(Engine& engine);

private:
    WeakRef<UiJoystick> ref_;
};

/// Writes a record as the run goes: the header at once, each frame's input as it comes, the end
/// line at finish(). What is written is flushed at finish() and before a kill, so even a killed
/// run leaves a whole record.
class Recorder {
public:
    /// Opens `file` for writing and writes the header; false with `why` when it can't.
    bool open(const std::string& file, const Recording& header, std::string& why);
    /// From now on, clicks on `engine`'s buttons are recorded.
    void listen(Engine& engine);
    /// The joystick as the engine is about to step the frame it is on (or, at the end, as the
    /// run leaves it): a "stick" line when it changed.
    void sample(Engine& engine);
    /// Writes the end line and closes the file; false with `why` when the file could not be
    /// written whole.
    bool finish(std::uint64_t frames, Recording::Ending ending, std::string& why);

private:
    void write(const std::string& line);

    std::string file_;
    std::ofstream out_;
    float h_ = 0, v_ = 0;
    JoystickRef stick_;
    ScopedSubscription clicks_;
};

/// Plays a record: before each frame, the clicks of that frame and the joystick it had (set on
/// the joystick the record read).
class Replayer {
public:
    explicit Replayer(Recording rec, std::string file) : rec_(std::move(rec)), file_(std::move(file)) {}

    const Recording& recording() const { return rec_; }
    /// Applies the input recorded for the frame the engine is on. False, with error(), when the
    /// run went another way: a recorded click finds no such button or the button refuses it.
    bool apply(Engine& engine);
    const std::string& error() const { return error_; }

private:
    Recording rec_;
    std::string file_;
    std::size_t next_ = 0;
    float h_ = 0, v_ = 0;
    bool stickSet_ = false;
    JoystickRef stick_;
    std::string error_;
};

}  // namespace sp::sim
