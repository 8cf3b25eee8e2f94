#pragma once
#include <cstdint>

namespace sp {

/// The one game clock. Advanced by Engine::step; tests and the headless runner step it by hand,
/// the desktop from the wall clock. Nothing in the game reads the wall clock.
struct Clock {
    static constexpr double kFixedDeltaTime = 0.02;  ///< physics step, seconds
    static constexpr double kFrameDeltaTime = 1.0 / 60.0;  ///< the usual frame, seconds

    double time = 0;            ///< seconds of game time; inside a physics step, that step's time
    double deltaTime = 0;       ///< length of the current frame; inside a physics step, kFixedDeltaTime
    double frameTime = 0;       ///< game time at the current frame: frames times their length
                                ///< (counted from where the length last changed, never summed)
    double fixedTime = 0;       ///< game time of the last physics step: fixedSteps times kFixedDeltaTime
    std::uint64_t frame = 0;    ///< frames completed so far
    std::uint64_t fixedSteps = 0;
    bool inFixedStep = false;   ///< true while physics-step hooks and the physics step run
};

}  // namespace sp
