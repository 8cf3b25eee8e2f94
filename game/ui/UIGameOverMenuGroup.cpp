#include "game/ui/UIGameOverMenuGroup.h"

#include "game/frame/GameManager.h"

namespace sp::game {

void UIGameOverMenuGroup::awake() {
    if (BtnGameOver) click_ = listenToButton(*BtnGameOver, [this] { FunGameOver(); });
}

void UIGameOverMenuGroup::onDestroy() {
    if (BtnGameOver) BtnGameOver->onClick.remove(click_);
    click_ = 0;
}

void UIGameOverMenuGroup::FunGameOver() {
    if (GameManager* gm = GameManager::Instance(engine())) gm->LoadLevel(false);
}

}  // namespace sp::game
