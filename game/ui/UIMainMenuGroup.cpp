#include "game/ui/UIMainMenuGroup.h"

#include "game/frame/GameManager.h"

namespace sp::game {

void UIMainMenuGroup::awake() {
    if (BtnTapToStart) click_ = listenToButton(*BtnTapToStart, [this] { FunTapToStart(); });
}

void UIMainMenuGroup::onDestroy() {
    if (BtnTapToStart) BtnTapToStart->onClick.remove(click_);
    click_ = 0;
}

void UIMainMenuGroup::FunTapToStart() {
    if (GameManager* gm = GameManager::Instance(engine())) gm->SetState(GameState::InGame);
}

}  // namespace sp::game
