// What each SDL event means to the game: quits, save flushes, stick keys and pointers, with
// finger positions scaled to the window and SDL's touch-made mouse events dropped.
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/desktop/InputEvents.h"

using namespace sp::desktop;
using K = InputEvent::Kind;

namespace {

// Width and height differ so that swapped axes show up: a finger at (0.5, 0.25) must land at (300,
// 250).
constexpr glm::vec2 kWindow{600.0f, 1000.0f};

// SDL_Event is a union, so the helpers below write only the member that belongs to the type.
// Zeroing it first gives every field they leave alone a known value.
SDL_Event ofType(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

SDL_Event window(Uint8 what) {
    SDL_Event e = ofType(SDL_WINDOWEVENT);
    e.window.event = what;
    return e;
}

// SDL sets repeat to non-zero on the key-down events it sends while a key is held; the default of
// 0 stands for a real press.
SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e = ofType(type);
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

// Here which is the mouse button, but SDL's own field called which holds the device, filled from
// mouse. SDL_TOUCH_MOUSEID there marks an event SDL made from a touch.
SDL_Event button(Uint32 type, Uint8 which, Uint32 mouse, int x, int y) {
    SDL_Event e = ofType(type);
    e.button.button = which;
    e.button.which = mouse;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event motion(Uint32 mouse, int x, int y) {
    SDL_Event e = ofType(SDL_MOUSEMOTION);
    e.motion.which = mouse;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Unlike the mouse helpers, x and y are fractions of the window from 0 to 1, the form in which SDL
// reports touches.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e = ofType(type);
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

struct Case {
    const char* what;
    SDL_Event event;
    InputEvent expected;
};

// Everything but the kind keeps InputEvent's defaults, so a row that expects None also checks that
// an ignored event fills in nothing else.
InputEvent kind(K k) {
    InputEvent r;
    r.kind = k;
    return r;
}

InputEvent stickKey(JoystickInput::Key k, bool down) {
    InputEvent r = kind(K::Key);
    r.key = k;
    r.down = down;
    return r;
}

// For the mouse, id is JoystickInput::kMouse; for a touch it is SDL's finger id unchanged, which
// is how fingers stay apart from each other.
InputEvent pointer(K k, std::int64_t id, glm::vec2 at) {
    InputEvent r = kind(k);
    r.pointer = id;
    r.at = at;
    return r;
}

}  // namespace

// Several rows come in pairs that differ in one field and must part ways: focus lost and gained,
// escape down and up, left and right button, a real mouse and one made up from a touch.
TEST(DesktopInputEvents, MapsEachEventToWhatTheGameDoes) {
    const Case cases[] = {
        {"window closed", ofType(SDL_QUIT), kind(K::Quit)},
        {"app ended by the OS", ofType(SDL_APP_TERMINATING), kind(K::Quit)},
        {"app sent to the background", ofType(SDL_APP_WILLENTERBACKGROUND), kind(K::Background)},
        {"focus lost", window(SDL_WINDOWEVENT_FOCUS_LOST), kind(K::FocusLost)},
        {"focus gained", window(SDL_WINDOWEVENT_FOCUS_GAINED), kind(K::None)},
        {"escape down", key(SDL_KEYDOWN, SDLK_ESCAPE), kind(K::ToggleSettings)},
        {"escape up", key(SDL_KEYUP, SDLK_ESCAPE), kind(K::None)},
        {"W down", key(SDL_KEYDOWN, SDLK_w), stickKey(JoystickInput::Up, true)},
        {"left arrow up", key(SDL_KEYUP, SDLK_LEFT), stickKey(JoystickInput::Left, false)},
        {"S held (repeat)", key(SDL_KEYDOWN, SDLK_s, 1), kind(K::None)},
        {"another key", key(SDL_KEYDOWN, SDLK_q), kind(K::None)},
        {"left button down", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 12, 34),
         pointer(K::PointerDown, JoystickInput::kMouse, {12, 34})},
        {"left button up", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 0, 5, 6),
         pointer(K::PointerUp, JoystickInput::kMouse, {5, 6})},
        {"right button", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 0, 5, 6), kind(K::None)},
        {"mouse moved", motion(0, 300, 400), pointer(K::PointerMove, JoystickInput::kMouse, {300, 400})},
        {"button made up from a touch", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID, 5, 6),
         kind(K::None)},
        {"motion made up from a touch", motion(SDL_TOUCH_MOUSEID, 5, 6), kind(K::None)},
        {"finger down", finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), pointer(K::PointerDown, 7, {300, 250})},
        {"finger moved", finger(SDL_FINGERMOTION, 7, 1.0f, 1.0f), pointer(K::PointerMove, 7, {600, 1000})},
        {"finger up", finger(SDL_FINGERUP, 8, 0.0f, 0.1f), pointer(K::PointerUp, 8, {0, 100})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The window size goes in with every event, yet only finger positions are scaled by it:
        // the mouse press at (12, 34) must come out as (12, 34), while a finger at (1, 1) becomes
        // (600, 1000).
        const InputEvent got = InputEvent::of(c.event, kWindow);
        EXPECT_EQ(got.kind, c.expected.kind);
        EXPECT_EQ(got.key, c.expected.key);
        EXPECT_EQ(got.down, c.expected.down);
        EXPECT_EQ(got.pointer, c.expected.pointer);
        // Finger positions are products of floats, such as 0.1 of 1000, so they are compared with
        // a small rounding allowance rather than exactly.
        EXPECT_FLOAT_EQ(got.at.x, c.expected.at.x);
        EXPECT_FLOAT_EQ(got.at.y, c.expected.at.y);
    }
}
