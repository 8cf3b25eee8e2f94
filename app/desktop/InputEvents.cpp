/*
 * Turns one SDL event into one InputEvent and keeps nothing between calls. InputEvent::of switches
 * on the event type and fills in the fields its kind uses; keyOf reduces key codes to stick bits,
 * and pointerEvent gives mouse and fingers the same shape, so both end in the same three pointer
 * kinds. An event with no mapping comes back as Kind::None.
 */
#include "app/desktop/InputEvents.h"

#include <SDL.h>

namespace sp::desktop {

namespace {

JoystickInput::Key keyOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_a: case SDLK_LEFT: return JoystickInput::Left;
        case SDLK_d: case SDLK_RIGHT: return JoystickInput::Right;
        case SDLK_w: case SDLK_UP: return JoystickInput::Up;
        case SDLK_s: case SDLK_DOWN: return JoystickInput::Down;
        // 0 is none of the Key bits, so it can mean "not a stick key"; InputEvent::of tests for it
        // and leaves the kind at None.
        default: return JoystickInput::Key(0);
    }
}

InputEvent pointerEvent(InputEvent::Kind kind, std::int64_t id, glm::vec2 at) {
    InputEvent r;
    r.kind = kind;
    r.pointer = id;
    r.at = at;
    return r;
}

}  // namespace

InputEvent InputEvent::of(const SDL_Event& e, glm::vec2 windowSize) {
    using K = InputEvent::Kind;
    InputEvent r;
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING: r.kind = K::Quit; break;
        case SDL_APP_WILLENTERBACKGROUND: r.kind = K::Background; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) r.kind = K::FocusLost;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Tested before Escape as well, or holding Escape down would flip the settings panel
            // with every repeat.
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_ESCAPE) {
                if (e.type == SDL_KEYDOWN) r.kind = K::ToggleSettings;
                break;
            }
            if (const JoystickInput::Key k = keyOf(e.key.keysym.sym); k != 0) {
                r.kind = K::Key;
                r.key = k;
                r.down = e.type == SDL_KEYDOWN;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            r = pointerEvent(e.type == SDL_MOUSEBUTTONDOWN ? K::PointerDown : K::PointerUp, JoystickInput::kMouse,
                        {float(e.button.x), float(e.button.y)});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            r = pointerEvent(K::PointerMove, JoystickInput::kMouse, {float(e.motion.x), float(e.motion.y)});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const K kind = e.type == SDL_FINGERDOWN ? K::PointerDown : e.type == SDL_FINGERMOTION ? K::PointerMove : K::PointerUp;
            // For example, a finger at (0.5, 0.25) in a 540x960 window lands at (270, 240).
            r = pointerEvent(kind, std::int64_t(e.tfinger.fingerId), glm::vec2(e.tfinger.x, e.tfinger.y) * windowSize);
            break;
        }
        default: break;
    }
    return r;
}

}  // namespace sp::desktop
