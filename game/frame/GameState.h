#pragma once

namespace sp::game {

/// The game's states, stored and passed as an int.
enum class GameState : int {
    None = 0,
    MainMenu = 1,
    StartupAnim = 2,
    InGame = 3,
    Pause = 4,
    LevelComplate = 5,
    GameOver = 6,
};

}  // namespace sp::game
