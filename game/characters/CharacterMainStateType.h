#pragma once

namespace sp::game {

/// What a character's main-body state is doing; stations look at it (they serve idle customers).
enum class CharacterMainStateType : int {
    None = 0,
    Move = 1,  ///< walking under the joystick or along a path
    Idle = 2,
    Passive = 3,  ///< back in its pool
    Sit = 4,
};

}  // namespace sp::game
