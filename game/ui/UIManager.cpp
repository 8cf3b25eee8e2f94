#include "game/ui/UIManager.h"

namespace sp::game {

namespace {

template <auto Group>
UIBase* groupOf(const UIManager& m) {
    return (m.*Group).get();
}

// The screen groups in field order, each naming the state it belongs to. A group is shown in its
// state and hidden in every other; the always-on group is switched on with the main menu and
// otherwise left as it is. A state without a group (None) hides them all.
struct ScreenGroup {
    UIBase* (*group)(const UIManager&);
    GameState shownIn;
    bool hiddenElsewhere;
};

constexpr ScreenGroup kScreenGroups[] = {
    {groupOf<&UIManager::MainMenuGroup>, GameState::MainMenu, true},
    {groupOf<&UIManager::StartupAnimGroup>, GameState::StartupAnim, true},
    {groupOf<&UIManager::InGameGroup>, GameState::InGame, true},
    {groupOf<&UIManager::PauseMenuGroup>, GameState::Pause, true},
    {groupOf<&UIManager::LevelComplateGroup>, GameState::LevelComplate, true},
    {groupOf<&UIManager::GameOverMenuGroup>, GameState::GameOver, true},
    {groupOf<&UIManager::AlwaysOnGroup>, GameState::MainMenu, false},
};

}  // namespace

void UIManager::awake() {
    ManagerBase::awake();
    isVideoUI = false;
}

void UIManager::OnGameStateChanged(GameState newState) {
    if (!enumRow(kGameStates, newState)) return;
    for (const ScreenGroup& g : kScreenGroups) {
        const bool shown = g.shownIn == newState;
        if (UIBase* group = g.group(*this); group && (shown || g.hiddenElsewhere)) group->Activate(shown);
        if (shown && newState == GameState::InGame && InGameGroup) {
            // Play always starts with both staff panels closed.
            if (InGameGroup->HROffice) InGameGroup->HROffice->Activate(false);
            if (InGameGroup->ManagerOffice) InGameGroup->ManagerOffice->Activate(false);
        }
    }
}

}  // namespace sp::game
