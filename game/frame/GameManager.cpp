/*
 * Boots the game, holds its state and reloads the level.
 */
#include "game/frame/GameManager.h"

#include <string>

#include "game/frame/SceneLoader.h"
#include "game/frame/UserData.h"
#include "platform/Engine.h"

namespace sp::game {

void GameManager::awake() {
    SingletonBehaviour<GameManager>::awake();
    engine().setTargetFrameRate(60);
    // Must precede the scene request below, since the loader scene replaces everything not marked
    // to survive.
    engine().dontDestroyOnLoad(gameObject());
    SetLogger();
    if (SceneLoader* loader = SceneLoader::Instance(engine())) loader->LoadScene();
}

void GameManager::SetLogger() { engine().log().setEnabled(false); }

void GameManager::SetState(GameState newGameState) {
    if (newGameState == CurrentGameState) return;
    // Stored before the broadcast, so a handler sees the new value, and one that sets the same
    // state again stops at the check above.
    CurrentGameState = newGameState;
    OnGameStateChanged.raise(newGameState);
}

void GameManager::LoadLevel(bool isLevelComplate) {
    if (isLevelComplate) UserData::SetNextLevel(engine());
    engine().log().write("Level: " + std::to_string(UserData::GetLevel(engine())));
    if (SceneLoader* loader = SceneLoader::Instance(engine())) loader->LoadScene();
    SetState(GameState::None);
}

}  // namespace sp::game
