#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sp::desktop {

class Viewport;

/// The settings panel (Dear ImGui): sound on or off, reset progress behind a confirmation, close.
///
/// The panel only reports what was chosen; the caller saves the sound choice (prefs key
/// kSoundKey, 1 on / 0 off) and performs the reset.
///
/// Its buttons have names, as the scene's buttons do, so a play script can press them:
/// kSound toggles the sound, kResetProgress asks for the confirmation, which shows kConfirmReset
/// and kKeepPlaying instead; kClose closes the panel.
class SettingsPanel {
public:
    static constexpr const char* kSoundKey = "DesktopSoundOn";

    static constexpr const char* kSound = "BtnSound";
    static constexpr const char* kResetProgress = "BtnResetProgress";
    static constexpr const char* kConfirmReset = "BtnConfirmReset";
    static constexpr const char* kKeepPlaying = "BtnKeepPlaying";
    static constexpr const char* kClose = "BtnCloseSettings";

    struct Result {
        bool soundChanged = false;
        bool resetConfirmed = false;
    };

    /// Presses the button named `button` as the player's click would (`soundOn` is the sound
    /// checkbox's value). Nullopt when the panel is closed or doesn't show that button now.
    std::optional<Result> press(std::string_view button, bool& soundOn);
    /// The names of the buttons the panel shows now (none while closed).
    std::vector<std::string> buttons() const;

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
