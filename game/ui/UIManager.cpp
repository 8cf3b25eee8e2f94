#include "game/ui/UIManager.h"

namespace sp::game {

namespace {

enum Switch : char { Off, On, Keep };

// One row per state, one column per group in field order (main menu, start-up, play, pause,
// level complete, game over, always on).
constexpr int kGroups = 7;
constexpr Switch kGroupsPerState[][kGroups] = {
    /* None          */ {Off, Off, Off, Off, Off, Off, Keep},
    /* MainMenu      */ {On, Off, Off, Off, Off, Off, On},
    /* StartupAnim   */ {Off, On, Off, Off, Off, Off, Keep},
    /* InGame        */ {Off, Off, On, Off, Off, Off, Keep},
    /* Pause         */ {Off, Off, Off, On, Off, Off, Keep},
    /* LevelComplate */ {Off, Off, Off, Off, On, Off, Keep},
    /* GameOver      */ {Off, Off, Off, Off, Off, On, Keep},
};
constexpr int kStates = static_cast<int>(sizeof kGroupsPerState / sizeof kGroupsPerState[0]);

template <class G>
void apply(const WeakRef<G>& group, Switch s) {
    if (s != Keep && group) group->Activate(s == On);
}

}  // namespace

void UIManager::awake() {
    ManagerBase::awake();
    isVideoUI = false;
}

void UIManager::OnGameStateChanged(GameState newState) {
    const int row = static_cast<int>(newState);
    if (row < 0 || row >= kStates) return;
    const Switch* s = kGroupsPerState[row];
    apply(MainMenuGroup, s[0]);
    apply(StartupAnimGroup, s[1]);
    apply(InGameGroup, s[2]);
    if (newState == GameState::InGame && InGameGroup) {
        // Play always starts with both staff panels closed.
        apply(InGameGroup->HROffice, Off);
        apply(InGameGroup->ManagerOffice, Off);
    }
    apply(PauseMenuGroup, s[3]);
    apply(LevelComplateGroup, s[4]);
    apply(GameOverMenuGroup, s[5]);
    apply(AlwaysOnGroup, s[6]);
}

}  // namespace sp::game
