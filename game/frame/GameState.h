#pragma once
#include "platform/EnumTable.h"

namespace sp::game {

/// The game's states, stored and passed as an int. Everything keyed on a state reads kGameStates
/// (the rule of platform/EnumTable.h); the screen groups name the state they belong to in
/// UIManager.
enum class GameState : int {
    None = 0,
    MainMenu = 1,
    StartupAnim = 2,
    InGame = 3,
    Pause = 4,
    LevelComplate = 5,
    GameOver = 6,
};

struct GameStateInfo {
    GameState value;
    const char* name;  ///< as scene files and dumps spell it
};

inline constexpr GameStateInfo kGameStates[] = {
    {GameState::None, "None"},
    {GameState::MainMenu, "MainMenu"},
    {GameState::StartupAnim, "StartupAnim"},
    {GameState::InGame, "InGame"},
    {GameState::Pause, "Pause"},
    {GameState::LevelComplate, "LevelComplate"},
    {GameState::GameOver, "GameOver"},
};
static_assert(enumTableCovers<GameState>(kGameStates), "kGameStates needs one row per GameState, in value order");

}  // namespace sp::game
