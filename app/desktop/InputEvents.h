#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "app/desktop/JoystickInput.h"

union SDL_Event;

namespace sp::desktop {

/// What one SDL event asks of the desktop game, worked out before any game or UI state is
/// looked at, so the mapping can be checked without a window.
///
/// - Closing the window and the OS ending the app quit (orderly: the quit saves run).
/// - Going to the background flushes the save; losing focus flushes it and drops the joystick,
///   because keys released in another window never reach us.
/// - Escape toggles the settings panel; WASD and the arrows are stick keys (repeats ignored).
/// - The left mouse button and fingers are pointers in window points. Finger positions come as
///   0..1 of the window and are scaled by `windowSize`. Mouse events that SDL makes up from
///   touches are dropped, or every touch would press twice.
struct InputEvent {
    enum class Kind { None, Quit, Background, FocusLost, ToggleSettings, Key, PointerDown, PointerMove, PointerUp };
    Kind kind = Kind::None;
    JoystickInput::Key key = JoystickInput::Key(0);  ///< Key
    bool down = false;                               ///< Key: pressed, not released
    std::int64_t pointer = 0;                        ///< Pointer*: JoystickInput::kMouse or a finger id
    glm::vec2 at{0.0f};                              ///< Pointer*: window points

    static InputEvent of(const SDL_Event& e, glm::vec2 windowSize);
};

}  // namespace sp::desktop
