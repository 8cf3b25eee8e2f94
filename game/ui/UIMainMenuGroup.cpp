/*
 * Turns the title button's press into a state change on the game manager.
 */
#include "game/ui/UIMainMenuGroup.h"

#include "game/frame/GameManager.h"

namespace sp::game {

void UIMainMenuGroup::FunTapToStart() {
    if (GameManager* gm = GameManager::Instance(engine())) gm->SetState(GameState::InGame);
}

}  // namespace sp::game
