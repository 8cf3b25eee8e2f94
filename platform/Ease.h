#pragma once
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace sp {

/// Easing curves: map progress t in [0, 1] to eased progress, with f(0) = 0 and f(1) = 1.
enum class Ease {
    Default,   ///< quadratic ease-out, what a tween uses when nothing is said
    Linear,
    OutFlash,  ///< a fast start that settles hard: cubic ease-out
    OutSine,   ///< sin(t * pi / 2)
    InOutSine,
    OutBack,   ///< overshoots a little, then settles
};

/// The eased value of progress `t` (clamped to [0, 1]). Inline: every running tween asks for it
/// every frame.
inline float evaluateEase(Ease ease, float t) {
    // The ends are pinned here rather than trusted to the formulas: tweens land on their end
    // values by comparing against exactly 0 and 1, and sin/cos in float are not exact there.
    // NaN falls into the first branch, so a broken duration cannot poison a transform.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;

    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutFlash: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::OutSine:
            return std::sin(t * glm::half_pi<float>());
        case Ease::InOutSine:
            return 0.5f * (1.0f - std::cos(t * glm::pi<float>()));
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f;
            constexpr float c3 = c1 + 1.0f;
            const float u = t - 1.0f;
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
        case Ease::Default:
            break;
    }
    const float u = 1.0f - t;
    return 1.0f - u * u;
}

}  // namespace sp
