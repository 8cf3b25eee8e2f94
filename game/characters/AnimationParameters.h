#pragma once

namespace sp::game {

/// Names of the boolean parameters the character states set on the animation controller.
struct AnimationParameters {
    static constexpr const char* Move = "Move";
    static constexpr const char* Carry = "Carry";
    static constexpr const char* Sit = "Sit";
    static constexpr const char* Play = "Play";
};

}  // namespace sp::game
