/*
 * Passes the level-complete button's press to the game manager, if there is one.
 */
#include "game/ui/UILevelComplateGroup.h"

#include "game/frame/GameManager.h"

namespace sp::game {

void UILevelComplateGroup::FunNextLevel() {
    if (GameManager* gm = GameManager::Instance(engine())) gm->LoadLevel(true);
}

}  // namespace sp::game
