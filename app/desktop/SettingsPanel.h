#pragma once

namespace sp::desktop {

class Viewport;

/// The settings panel (Dear ImGui): sound on or off, reset progress behind a confirmation, close.
///
/// The panel only reports what was chosen; the caller saves the sound choice (prefs key
/// kSoundKey, 1 on / 0 off) and performs the reset.
class SettingsPanel {
public:
    static constexpr const char* kSoundKey = "DesktopSoundOn";

    struct Result {
        bool soundChanged = false;
        bool resetConfirmed = false;
    };

    void open();
    void close();
    bool isOpen() const { return open_; }
    bool confirming() const { return confirming_; }

    /// Draws the panel when open (between ImGui::NewFrame and ImGui::Render). `soundOn` is the
    /// checkbox's value; it changes when the player clicks it.
    Result draw(const Viewport& viewport, bool& soundOn);

private:
    bool open_ = false;
    bool confirming_ = false;
};

}  // namespace sp::desktop
