#pragma once
#include <string>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Event.h"

namespace sp {

/// The screen is laid out in reference pixels of a 540 x 960 portrait screen; front ends scale it
/// to the window. A UI element sits at `anchor` (0..1 of the screen, (0, 0) top left) plus `offset`
/// pixels, with `size` pixels, centred there. Under a world-space UiCanvas the anchor is unused:
/// the element sits where its object projects on screen, plus `offset`.
class UiElement : public Component {
public:
    static constexpr float kReferenceWidth = 540.0f;
    static constexpr float kReferenceHeight = 960.0f;

    glm::vec2 anchor{0.5f};
    glm::vec2 offset{0.0f};
    glm::vec2 size{100.0f, 40.0f};
    /// Shown: enabled, awake and the object active in the hierarchy.
    bool visible() const { return isActiveAndEnabled(); }
};

/// The root of a UI group: screen space, or world space (labels over objects).
class UiCanvas : public Component {
public:
    bool worldSpace = false;
    int sortOrder = 0;
};

/// A line or block of text.
class UiText : public UiElement {
public:
    std::string text;
    float fontSize = 24.0f;
    glm::vec4 color{1.0f};
    int align = 1;  ///< 0 left, 1 centre, 2 right
};

/// A picture by sprite name, tinted by `color`; `fill` shows only that part of it (bars).
class UiImage : public UiElement {
public:
    std::string sprite;
    glm::vec4 color{1.0f};
    float fill = 1.0f;
};

class UiButton;

/// Every click a button takes, whoever clicks it (a script, a bot, a finger), raised just before
/// the button's own onClick: the headless runner records input here. Lives in the running engine.
struct UiClicks {
    Event<UiButton&> OnClicked;
    static UiClicks& Of(Engine& engine);
};

/// A button: front ends and tests call click(); listeners hear it when it is visible and
/// interactable.
class UiButton : public UiElement {
public:
    bool interactable = true;
    std::string label;
    Event<> onClick;

    /// Raises UiClicks' OnClicked, then onClick; returns whether it did (hidden or
    /// non-interactable buttons ignore clicks, and nothing is raised).
    bool click();
};

/// The on-screen joystick: two axes from -1 to 1. Front ends feed setInput; the game reads the
/// axes. With snapping on an axis, that axis reads -1, 0 or 1 (|value| >= 0.5 rounds away from 0).
class UiJoystick : public UiElement {
public:
    bool snapX = false;
    bool snapY = false;
    float radius = 70.0f;  ///< knob travel in reference pixels (front ends)

    /// Sets the raw input; values outside the unit circle are brought onto it (a hair's breadth
    /// beyond it is left alone, so setting what horizontal() and vertical() read back, with
    /// snapping off, keeps it bit for bit: replays rely on that).
    void setInput(float x, float y);
    void release() { setInput(0, 0); }
    float horizontal() const { return snap(x_, snapX); }
    float vertical() const { return snap(y_, snapY); }
    bool held() const { return x_ != 0 || y_ != 0; }

private:
    static float snap(float v, bool on);
    float x_ = 0, y_ = 0;
};

}  // namespace sp
