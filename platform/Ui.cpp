#include "platform/Ui.h"

#include <cmath>

namespace sp {

void UiJoystick::setInput(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) x = y = 0;
    const float len = std::sqrt(x * x + y * y);
    if (len > 1.0f) {
        x /= len;
        y /= len;
    }
    x_ = x;
    y_ = y;
}

float UiJoystick::snap(float v, bool on) {
    if (!on) return v;
    if (v >= 0.5f) return 1.0f;
    if (v <= -0.5f) return -1.0f;
    return 0.0f;
}

}  // namespace sp
