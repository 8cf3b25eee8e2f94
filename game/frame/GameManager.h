#pragma once
#include "game/frame/GameState.h"
#include "game/frame/SingletonBehaviour.h"
#include "platform/Event.h"
#include "platform/WeakRef.h"

namespace sp::game {

class CameraManager;
class LevelManager;
class ObjectPoolingManager;
class Player;
class UIManager;

/// The one long-lived object of the game: created with the first scene, survives every scene
/// load, owns the game state and broadcasts its changes, and is the registry through which the
/// scene's managers find each other.
class GameManager : public SingletonBehaviour<GameManager> {
public:
    GameState CurrentGameState = GameState::None;
    /// Raised after every change of CurrentGameState, with the new state.
    Event<GameState> OnGameStateChanged;
    WeakRef<game::UIManager> UIManager;  ///< from the scene data
    WeakRef<game::CameraManager> CameraManager;
    WeakRef<game::LevelManager> LevelManager;
    WeakRef<game::ObjectPoolingManager> ObjectPoolingManager;
    WeakRef<game::Player> Player;

    using SingletonBehaviour<GameManager>::Instance;

    /// Boot: duplicate check, 60 fps target, survive scene loads, log off, ask for the level.
    void awake() override;

    /// Stores the new state and raises the broadcast; nothing happens when it is already current.
    void SetState(GameState newGameState);
    /// From the level-complete (true) and game-over (false) screens: optionally advance the
    /// level, ask for the reload, then switch to None before the old scene goes away.
    void LoadLevel(bool isLevelComplate);
    /// Switches the diagnostic log off for the rest of the run.
    void SetLogger();
};

}  // namespace sp::game
