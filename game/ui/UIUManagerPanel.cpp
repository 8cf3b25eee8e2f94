/*
 * Sells the player's capacity and speed levels through two StaffUpgrade members, which are given
 * this panel's level, price and bar fields, plus callbacks that set the player's stat and write
 * the price text. The methods that apply or buy a level call loadOnce first, so the saved levels
 * are in place before either upgrade acts. A purchase is handed Save as a callback, and quitting
 * saves as well.
 */
#include "game/ui/UIUManagerPanel.h"

#include "game/characters/Player.h"
#include "game/frame/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/ui/FormatMoneyText.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/Ui.h"

namespace sp::game {

namespace {

constexpr StaffUpgrade::Rules kCapacity{{5, 7, 10}, 500, "PlayerCapacity"};
constexpr StaffUpgrade::Rules kMoveSpeed{{6, 7, 8}, 550, "PlayerMoveSpeed"};

// Null when the game manager, the level manager or its player is missing. It is looked up on each
// call, so the stat callbacks always reach the current player or do nothing.
Player* playerOf(Engine& engine) {
    GameManager* gm = GameManager::Instance(engine);
    LevelManager* level = gm ? gm->LevelManager.get() : nullptr;
    return level ? level->Player.get() : nullptr;
}

void write(const WeakRef<UiText>& txt, bool max, int price) {
    if (UiText* t = txt.get()) t->text = max ? "MAX" : FormatMoneyText(price);
}

}  // namespace

// Both upgrades are declared after the fields passed here, so those are already initialised. The
// bar arrays hold pointers into this panel and the lambdas capture `this`, so the panel must stay
// at one address.
UIUManagerPanel::UIUManagerPanel()
    : capacity_(_capacityUpgradeTime, CapacityCost, capacityBars(), kCapacity,
                {[this](int v) {
                     if (Player* p = playerOf(engine())) p->ItemCapacity = v;
                 },
                 [this](bool max) { UpdateCapacityCost(max); }}),
      moveSpeed_(_moveSpeedUpgradeTime, MoveSpeedCost, moveSpeedBars(), kMoveSpeed,
                 {[this](int v) {
                      if (Player* p = playerOf(engine())) p->SetMoveSpeed(v);
                  },
                  [this](bool max) { UpdateMovespeedCost(max); }}) {}

void UIUManagerPanel::awake() {
    UIButtonGroup::awake();
    loadOnce();
}

std::vector<UIButtonGroup::ButtonHandler> UIUManagerPanel::buttons() {
    return {{BtnClose.get(), [this] { FunClose(); }},
            {BtnBuyCapacity.get(), [this] { FunBuyCapacity(); }},
            {BtnBuyMoveSpeed.get(), [this] { FunBuyMovespeed(); }}};
}

void UIUManagerPanel::loadOnce() {
    if (loaded_) return;
    loaded_ = true;
    // The start prices are recorded before anything can be applied or bought, because those
    // methods pass through here first.
    capacity_.RememberStartPrice();
    moveSpeed_.RememberStartPrice();
    Load();
}

void UIUManagerPanel::onApplicationQuit() { Save(); }

void UIUManagerPanel::Save() {
    PrefsStore& prefs = engine().prefs();
    prefs.setInt(_capacityInt, _capacityUpgradeTime);
    prefs.setInt(_movespeedInt, _moveSpeedUpgradeTime);
}

// A missing key leaves its level unchanged, which is 0 on a new panel.
void UIUManagerPanel::Load() {
    PrefsStore& prefs = engine().prefs();
    if (prefs.hasKey(_capacityInt)) _capacityUpgradeTime = prefs.getInt(_capacityInt);
    if (prefs.hasKey(_movespeedInt)) _moveSpeedUpgradeTime = prefs.getInt(_movespeedInt);
}

void UIUManagerPanel::SwicthCapacity() {
    loadOnce();
    capacity_.ApplySaved();
}

void UIUManagerPanel::SwitchMoveSpeed() {
    loadOnce();
    moveSpeed_.ApplySaved();
}

void UIUManagerPanel::FunBuyCapacity() {
    loadOnce();
    capacity_.Buy(engine(), [this] { Save(); });
}

void UIUManagerPanel::FunBuyMovespeed() {
    loadOnce();
    moveSpeed_.Buy(engine(), [this] { Save(); });
}

void UIUManagerPanel::FunClose() { Activate(false); }

void UIUManagerPanel::UpdateCapacityCost(bool b) { write(TxtCapacityCost, b, CapacityCost); }
void UIUManagerPanel::UpdateMovespeedCost(bool b) { write(TxtMovespeedCost, b, MoveSpeedCost); }

}  // namespace sp::game
