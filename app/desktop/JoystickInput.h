#pragma once
#include <cstdint>

#include <glm/glm.hpp>

namespace sp::desktop {

/// The floating on-screen joystick, plus the keyboard.
///
/// A press anywhere off the UI puts the joystick's base there; dragging moves the knob, which
/// stops at `radius` from the base. The value is the knob's offset over the radius (x right,
/// y up), so it always lies within the unit circle; releasing gives 0. Only the pointer that
/// pressed first steers; other fingers are ignored until it lifts.
///
/// Keys (WASD or the arrows) give full deflection, diagonals on the unit circle, and win over the
/// pointer while any is down.
class JoystickInput {
public:
    /// Pointer id of the mouse; fingers use their SDL finger ids.
    static constexpr std::int64_t kMouse = -1;

    /// Starts a drag at `point` (window points) with a knob travel of `radius` points. Ignored
    /// while another pointer is steering.
    void press(std::int64_t pointer, glm::vec2 point, float radius);
    void drag(std::int64_t pointer, glm::vec2 point);
    void release(std::int64_t pointer);
    /// Drops any drag and key state (window lost focus, the game was reset).
    void cancel();

    enum Key : unsigned { Left = 1, Right = 2, Up = 4, Down = 8 };
    void setKey(Key key, bool down);

    /// The stick's value: x right, y up, |value| <= 1.
    glm::vec2 value() const;
    /// A pointer is steering.
    bool dragging() const { return dragging_; }
    /// A pointer or a key is steering.
    bool active() const { return dragging_ || keys_ != 0; }
    glm::vec2 base() const { return base_; }
    /// The knob's centre in window points (clamped to the radius).
    glm::vec2 knob() const;
    float radius() const { return radius_; }

private:
    bool dragging_ = false;
    std::int64_t pointer_ = 0;
    glm::vec2 base_{0.0f}, point_{0.0f};
    float radius_ = 70.0f;
    unsigned keys_ = 0;
};

}  // namespace sp::desktop
