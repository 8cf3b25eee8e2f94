#pragma once
#include <memory>
#include <string>

#include "app/desktop/Viewport.h"

struct SDL_Window;

namespace sp::desktop {

/// The game's SDL window with its OpenGL 3.3 core context (4x multisampling when the driver has
/// it). SDL's video subsystem must be initialised first; the window closes with this object.
class Window {
public:
    /// Opens a resizable window of `width` × `height` points. nullptr (with `error`) when SDL
    /// can't make the window or the GL context.
    static std::unique_ptr<Window> open(const std::string& title, int width, int height, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    void* glContext() const { return context_; }

    /// The current size in window points and drawable pixels.
    Viewport viewport() const;
    /// Vsync on or off; false when the driver can't do what was asked.
    bool setVsync(bool on);
    void swap();

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace sp::desktop
