#include "app/desktop/DesktopApp.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <fmt/core.h>
#include <imgui.h>

#include "app/desktop/InputEvents.h"
#include "app/desktop/PngWriter.h"
#include "app/desktop/Renderer.h"
#include "app/desktop/SceneCamera.h"
#include "app/desktop/ScenePreview.h"
#include "app/desktop/Window.h"
#include "game/Game.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/SceneFile.h"
#include "platform/SceneManager.h"
#include "platform/Ui.h"

namespace sp::desktop {

namespace {

constexpr double kMaxFrameTime = 0.1;  // a stall (debugger, window drag) must not leap the game ahead
constexpr int kDefaultFrameRate = 60;

double seconds() { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }

}  // namespace

DesktopApp::DesktopApp(Options options, OpenSave openSave)
    : options_(std::move(options)), openSave_(std::move(openSave)) {}

DesktopApp::~DesktopApp() {
    engine_.reset();  // closes the save (flushed or not, as the exit path decided)
    if (imgui_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    renderer_.reset();  // needs the GL context, so before the window
    window_.reset();
    SDL_Quit();
}

void DesktopApp::fail(int code, const std::string& message) {
    std::fprintf(stderr, "stackshop: %s\n", message.c_str());
    if (exitCode_ == 0) exitCode_ = code;
    running_ = false;
}

bool DesktopApp::startVideo() {
    // Touches are handled as touches; letting SDL turn them into mouse events too would press
    // everything twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
#ifndef __EMSCRIPTEN__
    // With no display SDL falls back to drawing off screen, and the game would run unseen. Off
    // screen is for those who ask for it (SDL_VIDEODRIVER=offscreen: screenshots, tests).
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    const bool forced = set("SDL_VIDEODRIVER");
    if (!forced && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        fail(2, "no display available (neither DISPLAY nor WAYLAND_DISPLAY is set); the headless runner is "
                "stackshop-sim, or set SDL_VIDEODRIVER=offscreen to draw off screen");
        return false;
    }
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        fail(2, fmt::format("no display available (SDL: {}); the headless runner is stackshop-sim", SDL_GetError()));
        return false;
    }
#ifndef __EMSCRIPTEN__
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!forced && (driver == "offscreen" || driver == "dummy")) {
        fail(2, fmt::format("no display available (SDL found none and fell back to its {} driver); the headless "
                            "runner is stackshop-sim, or set SDL_VIDEODRIVER=offscreen to draw off screen",
                            driver));
        return false;
    }
#endif
    std::string error;
    window_ = Window::open("Stackshop", options_.width, options_.height, error);
    if (!window_) {
        fail(1, error);
        return false;
    }
    // A fixed run draws as fast as it can; play follows the display.
    window_->setVsync(!options_.fixedRun());
    renderer_ = std::make_unique<Renderer>();
    if (!renderer_->init(error)) {
        fail(1, error);
        return false;
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    imgui_ = true;
    ImGui::GetIO().IniFilename = nullptr;  // nothing to remember between runs
    ImGui::GetIO().LogFilename = nullptr;
    ImGui_ImplSDL2_InitForOpenGL(window_->sdl(), window_->glContext());
    ImGui_ImplOpenGL3_Init(Renderer::shaderVersion());
    if (!hud_.loadFonts(error)) {
        fail(1, error);
        return false;
    }
    return true;
}

bool DesktopApp::startGame(std::unique_ptr<PrefsStore> store) {
    engine_ = std::make_unique<Engine>();
    engine_->setPrefs(std::move(store));
    cues_.listen(*engine_);  // before boot: what the first frames announce is heard too
    try {
        if (options_.scene.empty()) {
            game::boot(*engine_, options_.levelsDir);
        } else {
            // A single scene as the level designer made it, with the game's components known.
            game::registerComponents(engine_->registry());
            engine_->scenes().setDirectory(options_.levelsDir);
            engine_->scenes().loadSceneNow(options_.scene);
        }
    } catch (const SceneError& e) {
        fail(2, e.what());
        return false;
    }
    previewWalk_ = !options_.scene.empty() && ScenePreview::appliesTo(*engine_);
    return true;
}

void DesktopApp::setSound(bool on) {
    soundOn_ = on;
    audio_.setEnabled(on);
    if (engine_) {
        engine_->prefs().setInt(SettingsPanel::kSoundKey, on ? 1 : 0);
        engine_->prefs().flush();
    }
}

void DesktopApp::resetProgress() {
    // The quit saves would write the progress straight back, so the engine goes without quit():
    // its store closes unflushed, then the save is opened again and wiped.
    pressed_.reset();
    gearPointer_.reset();
    joystick_.cancel();
    layout_ = UiLayout();
    if (script_ && engine_) script_->continueClockFrom(engine_->clock().frameTime);
    engine_.reset();
    std::unique_ptr<PrefsStore> store;
    try {
        store = openSave_();
    } catch (const PrefsError& e) {
        fail(2, e.what());
        return;
    }
    store->clear();
    // The sound choice is the player's, not progress: it survives the reset. A wipe the save
    // refuses stays pending (the HUD says so) and the game goes on, as for any refused flush.
    store->setInt(SettingsPanel::kSoundKey, soundOn_ ? 1 : 0);
    if (!store->flush()) std::fprintf(stderr, "stackshop: reset progress: %s\n", store->lastError().c_str());
    startGame(std::move(store));
}

void DesktopApp::pointerDown(std::int64_t pointer, glm::vec2 at) {
    if (settings_.isOpen()) return;  // the panel has the pointer (through ImGui)
    const Viewport vp = window_->viewport();
    if (HudRenderer::inGear(layout_, vp, at)) {
        gearPointer_ = pointer;
        return;
    }
    if (UiButton* b = layout_.buttonAt(at)) {
        pressed_.reset(b);
        pressedPointer_ = pointer;
        return;
    }
    // Off the UI: the floating stick starts here, if the screen shows a joystick at all.
    for (UiJoystick* j : engine_->findObjectsOfType<UiJoystick>()) {
        if (!j->visible()) continue;
        joystick_.press(pointer, at, j->radius * vp.uiScale());
        break;
    }
}

void DesktopApp::openSettings() {
    settings_.open();
    joystick_.cancel();
    audio_.play(Sound::Button);
}

void DesktopApp::pointerMove(std::int64_t pointer, glm::vec2 at) { joystick_.drag(pointer, at); }

void DesktopApp::pointerUp(std::int64_t pointer, glm::vec2 at) {
    const Viewport vp = window_->viewport();
    if (gearPointer_ && *gearPointer_ == pointer) {
        gearPointer_.reset();
        if (HudRenderer::inGear(layout_, vp, at)) openSettings();
    }
    if (UiButton* b = pressed_.get(); b && pressedPointer_ == pointer) {
        pressed_.reset();
        // A click is a press and a release on the same button, as on a phone.
        if (layout_.buttonAt(at) == b) {
            // The game announces the press (and the click sound comes with it); the gear is
            // the desktop's own and sounds in openSettings.
            b->click();
            if (b == layout_.settingsButton()) openSettings();
        }
    }
    joystick_.release(pointer);
}

void DesktopApp::handleEvent(const SDL_Event& e) {
    if (imgui_) ImGui_ImplSDL2_ProcessEvent(&e);
    using K = InputEvent::Kind;
    const InputEvent in = InputEvent::of(e, window_->viewport().windowSize());
    switch (in.kind) {
        case K::None: break;
        case K::Quit: running_ = false; break;
        case K::Background: engine_->prefs().flush(); break;
        case K::FocusLost:
            engine_->prefs().flush();
            joystick_.cancel();
            break;
        case K::ToggleSettings:
            settings_.isOpen() ? settings_.close() : settings_.open();
            joystick_.cancel();
            break;
        case K::Key:
            if (!settings_.isOpen()) joystick_.setKey(in.key, in.down);
            break;
        case K::PointerDown: pointerDown(in.pointer, in.at); break;
        case K::PointerMove:
            if (in.pointer == JoystickInput::kMouse) mouse_ = in.at;
            pointerMove(in.pointer, in.at);
            break;
        case K::PointerUp: pointerUp(in.pointer, in.at); break;
    }
}

void DesktopApp::feedJoystick() {
    const bool active = joystick_.active() && !settings_.isOpen();
    if (active) {
        const glm::vec2 v = joystick_.value();
        for (UiJoystick* j : engine_->findObjectsOfType<UiJoystick>())
            if (j->visible()) j->setInput(v.x, v.y);
    } else if (joystickWasActive_) {
        // Let go: every stick reads 0, also one the game hid while it was held.
        for (UiJoystick* j : engine_->findObjectsOfType<UiJoystick>(true)) j->release();
    }
    joystickWasActive_ = active;
}

bool DesktopApp::step(double dt) {
    if (previewWalk_) {
        glm::vec2 stick = joystick_.value();
        if (auto* j = engine_->findObjectOfType<UiJoystick>()) stick = {j->horizontal(), j->vertical()};
        ScenePreview::walk(*engine_, stick, dt);
    }
    try {
        engine_->step(dt);
    } catch (const SceneError& e) {
        fail(2, e.what());
        return false;
    }
    for (Sound s : cues_.take()) audio_.play(s);
    // A save that stops working is said at once, on stderr and on the screen; the engine retries.
    if (const std::string line = saveStatus_.observe(engine_->prefs()); !line.empty())
        std::fprintf(stderr, "stackshop: %s\n", line.c_str());
    return true;
}

void DesktopApp::renderFrame(bool capture) {
    const Viewport vp = window_->viewport();
    const SceneCamera camera = SceneCamera::fromEngine(*engine_, vp);
    drawList_.gather(*engine_, &camera);
    renderer_->render(drawList_, camera, vp);

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    layout_ = UiLayout::build(*engine_, vp, camera);
    hud_.draw(layout_, vp, pressed_.get(), joystick_, mouse_, !settings_.isOpen());
    // The game goes on when the save refuses a flush; the player is told, until one lands.
    if (const std::string& refused = engine_->prefs().lastError(); !refused.empty())
        hud_.notice(vp, "Progress is not being saved: " + refused);
    bool sound = soundOn_;
    const SettingsPanel::Result chosen = settings_.draw(vp, sound);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

    if (capture) {
        const glm::ivec2 px = vp.drawableSize();
        std::string error;
        if (!PngWriter::write(options_.screenshot, px.x, px.y, Renderer::readPixels(px.x, px.y), error)) fail(1, error);
        shotTaken_ = true;
    }
    window_->swap();

    if (chosen.soundChanged) setSound(sound);
    if (chosen.resetConfirmed) resetProgress();
}

void DesktopApp::flushSave() {
    if (engine_) engine_->prefs().flush();
}

int DesktopApp::finish() {
    if (finished_) return exitCode_;
    finished_ = true;
    // A script that quits before the last frame still leaves its picture.
    if (!options_.screenshot.empty() && !shotTaken_ && exitCode_ == 0 && engine_) renderFrame(true);
    if (options_.fixedRun() && options_.screenshot.empty() && exitCode_ == 0) fixedRunReport();
    if (engine_ && !engine_->hasQuit() && exitCode_ == 0) {
        if (!engine_->quit()) fail(1, "the save could not be written: " + engine_->prefs().lastError());
    }
    if (exitCode_ == 0) exitCode_ = scriptFailed_;
    return exitCode_;
}

std::optional<std::string> DesktopApp::scriptTap(const std::string& name) {
    if (settings_.isOpen()) {
        // The panel covers the game, as it does for the player.
        bool sound = soundOn_;
        const auto chosen = settings_.press(name, sound);
        if (!chosen) {
            std::string shown;
            for (const std::string& b : settings_.buttons()) shown += (shown.empty() ? "" : ", ") + b;
            return "the settings panel is open and shows no \"" + app::printable(name) + "\" (it shows " + shown + ")";
        }
        audio_.play(Sound::Button);
        if (chosen->soundChanged) setSound(sound);
        if (chosen->resetConfirmed) resetByScript_ = true;
        return "";
    }
    if (name != UiLayout::kSettingsButton) return std::nullopt;
    // The scene's gear: the game hears the click, and the desktop opens its panel.
    for (UiButton* b : engine_->findObjectsOfType<UiButton>())
        if (b->gameObject()->name() == name && b->click()) {
            openSettings();
            return "";
        }
    return std::nullopt;  // hidden or missing: the script's own rules say what it is
}

void DesktopApp::fixedRunReport() {
    const double wall = seconds() - started_;
    const std::uint64_t counted = frames_ - std::min<std::uint64_t>(frames_, std::uint64_t(options_.warmup));
    std::printf("stackshop: %llu frames in %.2f s: %.1f frames per second (%zu instances, %d draw calls)\n",
                static_cast<unsigned long long>(counted), wall, wall > 0 ? double(counted) / wall : 0.0,
                drawList_.instanceCount(), renderer_->drawCalls());
}

bool DesktopApp::start() {
    if (!options_.script.empty()) {
        std::string error;
        script_ = app::Script::load(options_.script, error);
        if (!script_) {
            fail(2, error);
            return false;
        }
        // A fixed run runs commands up to its last frame; one stamped later would be dropped.
        if (options_.fixedRun()) {
            const double last = double(options_.frames - 1) * Clock::kFrameDeltaTime;
            if (const std::string late = script_->firstCommandAfter(last, "--frames " + std::to_string(options_.frames));
                !late.empty()) {
                fail(2, late);
                return false;
            }
        }
    }
    if (!startVideo()) return false;

    std::unique_ptr<PrefsStore> store;
    try {
        store = openSave_();
    } catch (const PrefsError& e) {
        fail(2, e.what());
        return false;
    }
    soundOn_ = store->getInt(SettingsPanel::kSoundKey, 1) != 0;
    // No device: the game runs silent, and says so in one line.
    if (!audio_.open())
        std::fprintf(stderr, "stackshop: sound is off: no audio device (%s)\n",
                     audio_.error().empty() ? "none found" : audio_.error().c_str());
    audio_.setEnabled(soundOn_);
    if (!startGame(std::move(store))) return false;

    actions_ = app::Script::Actions::standard("stackshop", options_.script, [this] { running_ = false; });
    actions_->tap = [this](Engine&, const app::ScriptCommand& c) { return scriptTap(c.arg); };
    started_ = lastStep_ = seconds();
    return true;
}

bool DesktopApp::frame() {
    if (!running_ || !engine_ || finished_) return false;
    frameStart_ = seconds();
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
    if (!running_) return false;
    feedJoystick();
    if (script_ && !script_->apply(*engine_, *actions_)) {
        if (!script_->error().empty()) {
            std::fprintf(stderr, "stackshop: %s\n", script_->error().c_str());
            scriptFailed_ = script_->exitCode();
        }
        return false;
    }
    if (resetByScript_) {  // after the commands: they ran on the engine the reset replaces
        resetByScript_ = false;
        resetProgress();
        if (!running_ || !engine_) return false;
    }

    double dt = Clock::kFrameDeltaTime;
    if (!options_.fixedRun()) {
        dt = std::clamp(frameStart_ - lastStep_, 0.0, kMaxFrameTime);
        lastStep_ = frameStart_;
    }
    if (!step(dt)) return false;
    ++frames_;
    const bool last = options_.fixedRun() && frames_ >= std::uint64_t(options_.frames);
    renderFrame(last && !options_.screenshot.empty());
    // The frame rate counts from here: the warm-up frames are the store filling up.
    if (options_.warmup > 0 && frames_ == std::uint64_t(options_.warmup)) started_ = seconds();
    return running_ && !last && engine_;
}

int DesktopApp::run() {
    if (start()) {
        while (frame()) {
            if (options_.fixedRun()) continue;
            const int fps = engine_->targetFrameRate() > 0 ? engine_->targetFrameRate() : kDefaultFrameRate;
            const double rest = frameStart_ + 1.0 / fps - seconds();
            if (rest > 0.0005) SDL_Delay(Uint32(rest * 1000.0));
        }
    }
    return finish();
}

}  // namespace sp::desktop
