/*
 * Describes the game's UI component types to the registry, so that scene files can create them by
 * name and fill in their fields. Each entry pairs a string name with a pointer to a member, or
 * with a function that works out a value on request. The two staff panels also report what they
 * currently display, which shownPrice gathers from their price texts and bar images.
 */
#include "game/ui/UiComponents.h"

#include <initializer_list>

#include "game/characters/Character.h"
#include "game/ui/UICharacterCanvas.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIShelfCanvas.h"
#include "game/ui/TutorialManager.h"
#include "platform/ComponentRegistry.h"
#include "platform/Ui.h"

namespace sp::game {

namespace {

/// What a panel shows of one purchase: its price text and how many of its bars are green.
nlohmann::json shownPrice(const WeakRef<UiText>& txt, std::initializer_list<const WeakRef<UiImage>*> bars) {
    // Null pointers and unset references are skipped, so a panel with missing bars simply counts
    // fewer. The colour must equal opaque green exactly, with no tolerance: bars coloured green,
    // green and white give 2, and a slightly darker green would not count.
    int green = 0;
    for (const WeakRef<UiImage>* bar : bars)
        if (bar && *bar && (*bar)->color == glm::vec4(0.0f, 1.0f, 0.0f, 1.0f)) ++green;
    // Each inner pair starts with a string, so nlohmann::json builds an object, not an array.
    // Without a price text, "Price" is JSON null, which differs from a text that is present but
    // empty. Both branches are spelled as json because the conditional needs one common type.
    return {{"Price", txt ? nlohmann::json(txt->text) : nlohmann::json()}, {"GreenBars", green}};
}

}  // namespace

// The strings are the names scene files use, so renaming a C++ member is harmless while its string
// stays the same, but changing a string cuts off the scene data that uses it. Odd spellings such
// as "TxtEmploteeCost" and "UILevelComplateGroup" are therefore part of the format. A new
// scene-set field needs an entry here as well as in its class.
void registerUiComponents(ComponentRegistry& r) {
    r.add<UIMainMenuGroup>("UIMainMenuGroup").field("BtnTapToStart", &UIMainMenuGroup::BtnTapToStart);
    r.add<UIStartupAnim>("UIStartupAnim");
    // The scene supplies the widgets and the two starting prices, which are marked non-negative.
    // The employee price is read-only because it is derived from the level manager's EmployeeCost,
    // and the levels and their key names are read-only as well.
    r.add<UIHROfficePanel>("UIHROfficePanel")
        .field("TxtEmploteeCost", &UIHROfficePanel::TxtEmploteeCost)
        .field("TxtMovespeedCost", &UIHROfficePanel::TxtMovespeedCost)
        .field("TxtCapacityCost", &UIHROfficePanel::TxtCapacityCost)
        .field("BtnBuyCapacity", &UIHROfficePanel::BtnBuyCapacity)
        .field("BtnBuyMoveSpeed", &UIHROfficePanel::BtnBuyMoveSpeed)
        .field("BtnBuyEmployee", &UIHROfficePanel::BtnBuyEmployee)
        .field("BtnClose", &UIHROfficePanel::BtnClose)
        .field("ImgEmployeeBar1", &UIHROfficePanel::ImgEmployeeBar1)
        .field("ImgEmployeeBar2", &UIHROfficePanel::ImgEmployeeBar2)
        .field("ImgEmployeeBar3", &UIHROfficePanel::ImgEmployeeBar3)
        .field("ImgCapacityBar1", &UIHROfficePanel::ImgCapacityBar1)
        .field("ImgCapacityBar2", &UIHROfficePanel::ImgCapacityBar2)
        .field("ImgCapacityBar3", &UIHROfficePanel::ImgCapacityBar3)
        .field("ImgMoveSpeedBar1", &UIHROfficePanel::ImgMoveSpeedBar1)
        .field("ImgMoveSpeedBar2", &UIHROfficePanel::ImgMoveSpeedBar2)
        .field("ImgMoveSpeedBar3", &UIHROfficePanel::ImgMoveSpeedBar3)
        .field("CapacityCost", &UIHROfficePanel::CapacityCost)
        .nonNegative()
        .field("MoveSpeedCost", &UIHROfficePanel::MoveSpeedCost)
        .nonNegative()
        .readOnly("_employeeCost", &UIHROfficePanel::_employeeCost)
        .readOnly("_capacityUpgradeTime", &UIHROfficePanel::_capacityUpgradeTime)
        .readOnly("_moveSpeedUpgradeTime", &UIHROfficePanel::_moveSpeedUpgradeTime)
        .readOnly("_capacityInt", &UIHROfficePanel::_capacityInt)
        .readOnly("_movespeedInt", &UIHROfficePanel::_movespeedInt)
        .shown("Shows", [](const UIHROfficePanel& p) {
            // Reads the widgets themselves, not the level fields, so it tells what the player
            // sees. With the text "MAX" and three green bars, "Capacity" comes out as {"Price":
            // "MAX", "GreenBars": 3}.
            return nlohmann::json{{"Employee", shownPrice(p.TxtEmploteeCost, {&p.ImgEmployeeBar1, &p.ImgEmployeeBar2, &p.ImgEmployeeBar3})},
                                  {"Capacity", shownPrice(p.TxtCapacityCost, {&p.ImgCapacityBar1, &p.ImgCapacityBar2, &p.ImgCapacityBar3})},
                                  {"MoveSpeed", shownPrice(p.TxtMovespeedCost, {&p.ImgMoveSpeedBar1, &p.ImgMoveSpeedBar2, &p.ImgMoveSpeedBar3})}};
        });
    // Follows the HR panel's entry but without the hiring fields, since this panel sells only
    // capacity and speed.
    r.add<UIUManagerPanel>("UIUManagerPanel")
        .field("TxtMovespeedCost", &UIUManagerPanel::TxtMovespeedCost)
        .field("TxtCapacityCost", &UIUManagerPanel::TxtCapacityCost)
        .field("BtnBuyCapacity", &UIUManagerPanel::BtnBuyCapacity)
        .field("BtnBuyMoveSpeed", &UIUManagerPanel::BtnBuyMoveSpeed)
        .field("BtnClose", &UIUManagerPanel::BtnClose)
        .field("ImgCapacityBar1", &UIUManagerPanel::ImgCapacityBar1)
        .field("ImgCapacityBar2", &UIUManagerPanel::ImgCapacityBar2)
        .field("ImgCapacityBar3", &UIUManagerPanel::ImgCapacityBar3)
        .field("ImgMoveSpeedBar1", &UIUManagerPanel::ImgMoveSpeedBar1)
        .field("ImgMoveSpeedBar2", &UIUManagerPanel::ImgMoveSpeedBar2)
        .field("ImgMoveSpeedBar3", &UIUManagerPanel::ImgMoveSpeedBar3)
        .field("CapacityCost", &UIUManagerPanel::CapacityCost)
        .nonNegative()
        .field("MoveSpeedCost", &UIUManagerPanel::MoveSpeedCost)
        .nonNegative()
        .readOnly("_capacityUpgradeTime", &UIUManagerPanel::_capacityUpgradeTime)
        .readOnly("_moveSpeedUpgradeTime", &UIUManagerPanel::_moveSpeedUpgradeTime)
        .readOnly("_capacityInt", &UIUManagerPanel::_capacityInt)
        .readOnly("_movespeedInt", &UIUManagerPanel::_movespeedInt)
        .shown("Shows", [](const UIUManagerPanel& p) {
            return nlohmann::json{{"Capacity", shownPrice(p.TxtCapacityCost, {&p.ImgCapacityBar1, &p.ImgCapacityBar2, &p.ImgCapacityBar3})},
                                  {"MoveSpeed", shownPrice(p.TxtMovespeedCost, {&p.ImgMoveSpeedBar1, &p.ImgMoveSpeedBar2, &p.ImgMoveSpeedBar3})}};
        });
    // HROffice and ManagerOffice must point at the panels for UIManager to close them when play
    // starts; an unset one is skipped there.
    r.add<UIInGameGroup>("UIInGameGroup")
        .field("HROffice", &UIInGameGroup::HROffice)
        .field("ManagerOffice", &UIInGameGroup::ManagerOffice)
        .field("TxtFPS", &UIInGameGroup::TxtFPS)
        .field("Joystick", &UIInGameGroup::Joystick);
    // Has no fields to fill, but still needs its entry so that a scene can create it and
    // UIManager's PauseMenuGroup can refer to it.
    r.add<UIPauseMenuGroup>("UIPauseMenuGroup");
    r.add<UILevelComplateGroup>("UILevelComplateGroup").field("BtnNextLevel", &UILevelComplateGroup::BtnNextLevel);
    r.add<UIGameOverMenuGroup>("UIGameOverMenuGroup").field("BtnGameOver", &UIGameOverMenuGroup::BtnGameOver);
    r.add<UIAlwaysOnGroup>("UIAlwaysOnGroup")
        .field("TxtCurrency", &UIAlwaysOnGroup::TxtCurrency)
        .field("BtnSettings", &UIAlwaysOnGroup::BtnSettings);
    // These references decide which screen appears in each game state, and a group left unset is
    // never switched. IsVideoUI goes through a function because the underlying member is private,
    // so no member pointer to it can be taken here.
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
    // TxtFull is the sign's one link to its text; left unset, UpdateText returns without doing
    // anything.
    r.add<UIShelfCanvas>("UIShelfCanvas").field("TxtFull", &UIShelfCanvas::TxtFull);
    // "Step" and "Enabled" come from method calls made when the values are asked for, so they are
    // shown values and not fields a scene can set.
    r.add<TutorialManager>("TutorialManager")
        .field("TutorialArrow", &TutorialManager::TutorialArrow)
        .field("Money", &TutorialManager::Money)
        .field("BookShelf", &TutorialManager::BookShelf)
        .field("ComicMachine", &TutorialManager::ComicMachine)
        .field("CashRegister", &TutorialManager::CashRegister)
        .field("TxtTutorial", &TutorialManager::TxtTutorial)
        .readOnly("_target", &TutorialManager::_target)
        .readOnly("_tutorial", &TutorialManager::_tutorial)
        .shown("Step", [](const TutorialManager& t) { return nlohmann::json(t.savedStep()); })
        .shown("Enabled", [](const TutorialManager& t) { return nlohmann::json(t.enabled()); });
}

}  // namespace sp::game
