#include "game/ui/UiComponents.h"

#include "game/characters/Character.h"
#include "game/ui/UICharacterCanvas.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIShelfCanvas.h"
#include "platform/ComponentRegistry.h"

namespace sp::game {

void registerUiComponents(ComponentRegistry& r) {
    r.add<UIMainMenuGroup>("UIMainMenuGroup").field("BtnTapToStart", &UIMainMenuGroup::BtnTapToStart);
    r.add<UIStartupAnim>("UIStartupAnim");
    r.add<UIHROfficePanel>("UIHROfficePanel");
    r.add<UIUManagerPanel>("UIUManagerPanel");
    r.add<UIInGameGroup>("UIInGameGroup")
        .field("HROffice", &UIInGameGroup::HROffice)
        .field("ManagerOffice", &UIInGameGroup::ManagerOffice)
        .field("TxtFPS", &UIInGameGroup::TxtFPS)
        .field("Joystick", &UIInGameGroup::Joystick);
    r.add<UIPauseMenuGroup>("UIPauseMenuGroup");
    r.add<UILevelComplateGroup>("UILevelComplateGroup").field("BtnNextLevel", &UILevelComplateGroup::BtnNextLevel);
    r.add<UIGameOverMenuGroup>("UIGameOverMenuGroup").field("BtnGameOver", &UIGameOverMenuGroup::BtnGameOver);
    r.add<UIAlwaysOnGroup>("UIAlwaysOnGroup")
        .field("TxtCurrency", &UIAlwaysOnGroup::TxtCurrency)
        .field("BtnSettings", &UIAlwaysOnGroup::BtnSettings);
    r.add<UIManager>("UIManager")
        .field("MainMenuGroup", &UIManager::MainMenuGroup)
        .field("StartupAnimGroup", &UIManager::StartupAnimGroup)
        .field("InGameGroup", &UIManager::InGameGroup)
        .field("PauseMenuGroup", &UIManager::PauseMenuGroup)
        .field("LevelComplateGroup", &UIManager::LevelComplateGroup)
        .field("GameOverMenuGroup", &UIManager::GameOverMenuGroup)
        .field("AlwaysOnGroup", &UIManager::AlwaysOnGroup)
        .shown("IsVideoUI", [](const UIManager& m) { return nlohmann::json(m.IsVideoUI()); });

    r.add<UICharacterCanvas>("UICharacterCanvas")
        .field("Character", &UICharacterCanvas::Character)
        .field("TxtItemAmount", &UICharacterCanvas::TxtItemAmount)
        .field("ImgItem", &UICharacterCanvas::ImgItem)
        .readOnly("_offset", &UICharacterCanvas::_offset);
    r.add<UIShelfCanvas>("UIShelfCanvas").field("TxtFull", &UIShelfCanvas::TxtFull);
}

}  // namespace sp::game
