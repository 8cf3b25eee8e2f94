#pragma once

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

/// The eased value of progress `t` (clamped to [0, 1]).
float evaluateEase(Ease ease, float t);

}  // namespace sp
