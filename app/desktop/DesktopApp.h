#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "app/common/Script.h"
#include "app/desktop/Audio.h"
#include "app/desktop/DrawList.h"
#include "app/desktop/HudRenderer.h"
#include "app/desktop/JoystickInput.h"
#include "app/desktop/Options.h"
#include "app/desktop/SettingsPanel.h"
#include "app/desktop/SoundCues.h"
#include "app/desktop/UiLayout.h"
#include "platform/WeakRef.h"

union SDL_Event;

namespace sp {
class Engine;
class PrefsStore;
class UiButton;
}

namespace sp::desktop {

class Renderer;
class Window;

/// The desktop game: owns the window, the main loop and the running Engine.
///
/// Each frame, in order: input events (buttons, the floating joystick, keys, window events),
/// the play script's due commands, one engine step (the measured frame time clamped to
/// 0..0.1 s, or exactly 1/60 s in a fixed run), the sounds the game's events called for since
/// the last frame, then the picture and the HUD. The loop then sleeps out the rest of the frame
/// (engine.targetFrameRate(), 60 when the game sets none).
///
/// Closing the window quits orderly (the game's quit saves run, the save is flushed); losing
/// focus or going to the background flushes the save.
class DesktopApp {
public:
    explicit DesktopApp(Options options);
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    /// Runs until the window closes, the script quits or a fixed run ends; returns the process
    /// exit status: 0 after an orderly quit, 2 for no display, a save that can't be opened or a
    /// broken scene, 1 for other failures. Messages go to stderr.
    int run();

private:
    bool startVideo();
    bool startGame(std::unique_ptr<PrefsStore> store);
    void handleEvent(const SDL_Event& e);
    void pointerDown(std::int64_t pointer, glm::vec2 at);
    void pointerMove(std::int64_t pointer, glm::vec2 at);
    void pointerUp(std::int64_t pointer, glm::vec2 at);
    void feedJoystick();
    void openSettings();
    bool step(double dt);
    void renderFrame(bool capture);
    void resetProgress();
    void setSound(bool on);
    void fail(int code, const std::string& message);
    int finish();

    Options options_;
    std::string savePath_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    bool imgui_ = false;
    HudRenderer hud_;
    JoystickInput joystick_;
    bool joystickWasActive_ = false;
    Audio audio_;
    SoundCues cues_;
    SettingsPanel settings_;
    bool soundOn_ = true;

    std::unique_ptr<Engine> engine_;
    std::optional<app::Script> script_;
    bool previewWalk_ = false;

    DrawList drawList_;
    UiLayout layout_;  // of the last frame drawn: what the player is clicking on
    WeakRef<UiButton> pressed_;
    std::int64_t pressedPointer_ = 0;
    std::optional<std::int64_t> gearPointer_;
    glm::vec2 mouse_{-1.0f};

    bool running_ = true;
    int exitCode_ = 0;
    std::uint64_t frames_ = 0;
    bool shotTaken_ = false;
};

}  // namespace sp::desktop
