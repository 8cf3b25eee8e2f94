/*
 * Stores one pointer drag and a bit set of held keys, and works out the knob and the stick value
 * from them only when asked. The two are independent: a drag is still followed while keys override
 * it, and steers again once they are up.
 */
#include "app/desktop/JoystickInput.h"

#include <cmath>

namespace sp::desktop {

void JoystickInput::press(std::int64_t pointer, glm::vec2 point, float radius) {
    if (dragging_) return;
    dragging_ = true;
    pointer_ = pointer;
    base_ = point_ = point;
    // At least 1, because knob() and value() divide by lengths that rely on it.
    radius_ = radius > 1.0f ? radius : 1.0f;
}

void JoystickInput::drag(std::int64_t pointer, glm::vec2 point) {
    if (dragging_ && pointer == pointer_) point_ = point;
}

void JoystickInput::release(std::int64_t pointer) {
    if (dragging_ && pointer == pointer_) dragging_ = false;
}

void JoystickInput::cancel() {
    dragging_ = false;
    keys_ = 0;
}

void JoystickInput::setKey(Key key, bool down) {
    if (down) keys_ |= key;
    else keys_ &= ~unsigned(key);
}

glm::vec2 JoystickInput::knob() const {
    const glm::vec2 d = point_ - base_;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // With radius 70 and the pointer 100 to the right, the scale is 0.7 and the knob stops 70 out.
    return len > radius_ ? base_ + d * (radius_ / len) : point_;
}

glm::vec2 JoystickInput::value() const {
    if (keys_ != 0) {
        glm::vec2 v(0.0f);
        if (keys_ & Left) v.x -= 1;
        if (keys_ & Right) v.x += 1;
        if (keys_ & Up) v.y += 1;
        if (keys_ & Down) v.y -= 1;
        const float len = std::sqrt(v.x * v.x + v.y * v.y);
        // Left with Up gives about (-0.71, 0.71). Left with Right cancels to zero length, which
        // must not be divided by.
        return len > 0 ? v / len : v;
    }
    if (!dragging_) return glm::vec2(0.0f);
    const glm::vec2 d = (knob() - base_) / radius_;
    // Screen y grows downwards; the stick's y is up.
    glm::vec2 v(d.x, -d.y);
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    return len > 1.0f ? v / len : v;  // rounding at the rim
}

}  // namespace sp::desktop
