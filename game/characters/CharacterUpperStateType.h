#pragma once

namespace sp::game {

/// What a character's arms are doing.
enum class CharacterUpperStateType : int {
    None = 0,
    HandsFree = 1,
    Carrying = 2,
    PlayPoker = 3,
};

}  // namespace sp::game
