#include "app/desktop/Window.h"

#include <SDL.h>

#include "app/desktop/GlInfo.h"

namespace sp::desktop {

std::unique_ptr<Window> Window::open(const std::string& title, int width, int height, std::string& error) {
    std::unique_ptr<Window> w(new Window());
#ifdef __EMSCRIPTEN__
    // WebGL 2. A canvas keeps the first context it was given, so whether to multisample is
    // decided before asking: not on a software rasterizer, which pays for every sample.
    const int tries[] = {isSoftwareRasterizer() ? 0 : 4};
    constexpr int kMajor = 3, kMinor = 0, kProfile = SDL_GL_CONTEXT_PROFILE_ES;
    constexpr const char* kContext = "a WebGL 2";
#else
    // Multisampled first; some drivers have no such visual, and software rasterizers pay for
    // every sample, so try again without it.
    const int tries[] = {4, 0};
    constexpr int kMajor = 3, kMinor = 3, kProfile = SDL_GL_CONTEXT_PROFILE_CORE;
    constexpr const char* kContext = "an OpenGL 3.3";
#endif
    for (int samples : tries) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kMajor);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kMinor);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kProfile);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!w->window_) {
            error = std::string("cannot open a window (SDL: ") + SDL_GetError() + ")";
            continue;
        }
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (w->context_ && samples > 0 && isSoftwareRasterizer()) {
            // A software rasterizer pays for every sample: on it, frame rate beats smooth edges.
            SDL_GL_DeleteContext(w->context_);
            w->context_ = nullptr;
            SDL_DestroyWindow(w->window_);
            w->window_ = nullptr;
            continue;
        }
        if (w->context_) break;
        error = std::string("cannot create ") + kContext + " context (SDL: " + SDL_GetError() + ")";
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
    }
    if (!w->context_) return nullptr;
    SDL_GL_MakeCurrent(w->window_, w->context_);
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

Viewport Window::viewport() const {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GL_GetDrawableSize(window_, &pw, &ph);
    return Viewport({float(w), float(h)}, {pw, ph});
}

bool Window::setVsync(bool on) { return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }

void Window::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace sp::desktop
