#include "game/ui/UILevelComplateGroup.h"

#include "game/frame/GameManager.h"

namespace sp::game {

void UILevelComplateGroup::awake() {
    if (BtnNextLevel) click_ = listenToButton(*BtnNextLevel, [this] { FunNextLevel(); });
}

void UILevelComplateGroup::onDestroy() {
    if (BtnNextLevel) BtnNextLevel->onClick.remove(click_);
    click_ = 0;
}

void UILevelComplateGroup::FunNextLevel() {
    if (GameManager* gm = GameManager::Instance(engine())) gm->LoadLevel(true);
}

}  // namespace sp::game
