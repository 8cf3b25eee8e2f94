#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "app/common/SaveStatus.h"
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

/// The desktop game: owns the window, the main loop and the running Engine. The browser build
/// runs the same game: it opens its own save and calls frame() from the page's animation frames.
///
/// Each frame runs the desktop loop of docs/architecture.md ("One frame": input, the script's
/// due commands, one engine step, the sounds the game's events called for, the picture and the
/// HUD, with a notice while the save refuses a flush). The engine step takes the measured frame
/// time clamped to 0..0.1 s, or exactly 1/60 s in a fixed run; run() then sleeps out the rest of
/// the frame (engine.targetFrameRate(), 60 when the game sets none).
///
/// Closing the window quits orderly (the game's quit saves run, the save is flushed); losing
/// focus or going to the background flushes the save.
class DesktopApp {
public:
    /// Opens the save the game plays with; throws PrefsError (naming the save) when it can't.
    /// Called at start and again after a progress reset.
    using OpenSave = std::function<std::unique_ptr<PrefsStore>()>;

    DesktopApp(Options options, OpenSave openSave);
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    /// Runs until the window closes, the script quits or a fixed run ends; returns the process
    /// exit status: 0 after an orderly quit, 2 for no display, a save that can't be opened or a
    /// broken scene, 1 for other failures. Messages go to stderr.
    int run();

    /// run() in steps, for a host that owns the loop. start() opens the window, the save and the
    /// game (false: it failed, finish() gives the status); frame() runs one frame (false once
    /// the game is over); finish() quits orderly if nothing failed and returns the exit status.
    bool start();
    bool frame();
    int finish();

    /// Makes the save durable now (the page is hidden: it may never come back).
    void flushSave();

    /// The running game, for a host's own probes (the page's state dump); nullptr before
    /// start() and after a failed reset.
    Engine* engine() { return engine_.get(); }

private:
    bool startVideo();
    bool startGame(std::unique_ptr<PrefsStore> store);
    void handleEvent(const SDL_Event& e);
    void pointerDown(std::int64_t pointer, glm::vec2 at);
    void pointerMove(std::int64_t pointer, glm::vec2 at);
    void pointerUp(std::int64_t pointer, glm::vec2 at);
    void feedJoystick();
    void openSettings();
    /// A play script's tap on the settings gear or on the panel's buttons (Script::Actions::tap).
    std::optional<std::string> scriptTap(const std::string& name);
    bool step(double dt);
    void renderFrame(bool capture);
    void resetProgress();
    void setSound(bool on);
    void fail(int code, const std::string& message);
    void fixedRunReport();

    Options options_;
    OpenSave openSave_;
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
    app::SaveStatus saveStatus_;
    std::optional<app::Script> script_;
    int scriptFailed_ = 0;        // the exit status a failed script asks for
    bool resetByScript_ = false;  // a script confirmed the reset: done after the frame's commands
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
    bool finished_ = false;
    double started_ = 0;
    double lastStep_ = 0;
    double frameStart_ = 0;
    std::optional<app::Script::Actions> actions_;
};

}  // namespace sp::desktop
