#include "platform/Ui.h"

#include <cmath>

#include "platform/Engine.h"

namespace sp {

UiClicks& UiClicks::Of(Engine& engine) { return engine.statics<UiClicks>(); }

bool UiButton::click() {
    if (!visible() || !interactable) return false;
    UiClicks::Of(engine()).OnClicked.raise(*this);
    onClick.raise();
    return true;
}

namespace {
// A normalised vector can come out an ulp or two longer than 1; it must not be normalised again.
constexpr float kOnTheCircle = 1.0f + 1e-6f;
}  // namespace

void UiJoystick::setInput(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) x = y = 0;
    const float len = std::sqrt(x * x + y * y);
    if (len > kOnTheCircle) {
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
