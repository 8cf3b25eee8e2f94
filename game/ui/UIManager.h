#pragma once
#include "game/frame/ManagerBase.h"
#include "game/ui/UIAlwaysOnGroup.h"
#include "game/ui/UIGameOverMenuGroup.h"
#include "game/ui/UIInGameGroup.h"
#include "game/ui/UILevelComplateGroup.h"
#include "game/ui/UIMainMenuGroup.h"
#include "game/ui/UIPauseMenuGroup.h"
#include "game/ui/UIStartupAnim.h"
#include "platform/WeakRef.h"

namespace sp::game {

/// Shows the screen group of the current game state. The game manager holds it as its UIManager
/// (scene data); the player reaches the joystick and the offices reach the staff panels through
/// InGameGroup. A group the scene leaves unset is skipped.
class UIManager : public ManagerBase {
public:
    WeakRef<UIMainMenuGroup> MainMenuGroup;
    WeakRef<UIStartupAnim> StartupAnimGroup;
    WeakRef<UIInGameGroup> InGameGroup;
    WeakRef<UIPauseMenuGroup> PauseMenuGroup;
    WeakRef<UILevelComplateGroup> LevelComplateGroup;
    WeakRef<UIGameOverMenuGroup> GameOverMenuGroup;
    WeakRef<UIAlwaysOnGroup> AlwaysOnGroup;

    /// Subscribes to the state broadcast, then clears isVideoUI.
    void awake() override;

    /// Switches the groups on and off for `newState`, in field order; on InGame the two staff
    /// panels are closed right after the play screen is shown. The always-on group is switched
    /// on with MainMenu and left as it is otherwise. Values outside GameState change nothing.
    void OnGameStateChanged(GameState newState) override;

    /// No part of the game reads it.
    bool IsVideoUI() const { return isVideoUI; }

private:
    bool isVideoUI = false;
};

}  // namespace sp::game
