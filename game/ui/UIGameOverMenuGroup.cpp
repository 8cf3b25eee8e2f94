/*
 * Passes the button's click to GameManager's LoadLevel; without a manager nothing happens.
 */
#include "game/ui/UIGameOverMenuGroup.h"

#include "game/frame/GameManager.h"

namespace sp::game {

void UIGameOverMenuGroup::FunGameOver() {
    if (GameManager* gm = GameManager::Instance(engine())) gm->LoadLevel(false);
}

}  // namespace sp::game
