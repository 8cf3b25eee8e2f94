#include "game/stations/UpgradeMachine.h"

#include "game/frame/GlobalConsts.h"
#include "game/stations/Handover.h"
#include "game/stations/Machine.h"
#include "game/ui/FormatMoneyText.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Ui.h"

namespace sp::game {

using Keys = GlobalConsts::Keys;

namespace {
constexpr int kShorterBy = -2;  // seconds an interval upgrade takes off
}  // namespace

UpgradeMachine::UpgradeMachine()
    : _unlock(*this, Cost, _tween, AnimController, TxtCost, PaidUnlock::kUpgradePad,
              PaidUnlock::Hooks{
                  [this] { return gameObject(); },
                  [this] {
                      // The spend that completes the price carries the purchase with it.
                      if (Cost == 0 && UpgradeCount < kTopLevel) SavePurchase(PurchaseFrom(UpgradeCount));
                      else SaveUpgradeCount();
                  },
                  [this] { BuyLevel(); },
                  {}}) {}

// ---- lifecycle ---------------------------------------------------------------------------------

void UpgradeMachine::awake() {
    _cost = Cost;
    _upgradeCount = Keys::ForId(ID, Keys::MachineUpgradeCount);
    _costInt = Keys::ForId(ID, Keys::MachineUpgradeCost);
    _awoken = true;
}

void UpgradeMachine::onEnable() {
    LoadUpgaradeCount();
    if (UpgradeCount < kTopLevel) UpgradeCost(Cost);
    else UpgradeCost();  // also a top level that the scene itself set
    ShowLevel();
    // What the pad shows is what its keys hold from here on, so a later save (disabled, quit)
    // never brings in keys a running game did not already have.
    SaveUpgradeCount();
}

void UpgradeMachine::onDisable() {
    try {
        SaveUpgradeCount();
    } catch (...) {
        // a pad being torn down never breaks the teardown
    }
}

void UpgradeMachine::onApplicationQuit() { SaveUpgradeCount(); }

// ---- saving ------------------------------------------------------------------------------------

void UpgradeMachine::SaveUpgradeCount() {
    if (!_awoken) return;
    PrefsStore& prefs = engine().prefs();
    prefs.setInt(_upgradeCount, UpgradeCount);
    prefs.setInt(_costInt, Cost);
}

void UpgradeMachine::LoadUpgaradeCount() {
    PrefsStore& prefs = engine().prefs();
    if (prefs.hasKey(_costInt)) UpgradeCost(prefs.getInt(_costInt));
    if (!prefs.hasKey(_upgradeCount)) return;
    UpgradeCount = prefs.getInt(_upgradeCount);
    // The change of the purchase that reached this level, once more. The machine's own saved
    // interval and capacity replace it at the end of the machine's load.
    game::Machine* machine = Machine.get();
    if (UpgradeCount >= kTopLevel) {
        if (UpgradeCount == kTopLevel && machine) machine->UpdateCapacity(kUpgradedCapacity);
        UpgradeCost();
    } else if (UpgradeCount == 3) {
        if (machine) machine->UpdateCapacity(kUpgradedCapacity);
    } else if (UpgradeCount == 2 || UpgradeCount == 4) {
        if (machine) machine->UpdateProduceItem(kShorterBy);
    }
}

void UpgradeMachine::SavePurchase(const Purchase& p) {
    PrefsStore& prefs = engine().prefs();
    prefs.setInt(_upgradeCount, p.Level);
    prefs.setInt(_costInt, p.Max ? Cost : p.NextCost);
    if (game::Machine* machine = Machine.get())
        machine->SaveUpgrade(machine->ProduceItemAfter(p.ProduceItem),
                             p.Capacity ? kUpgradedCapacity : machine->_capacity);
}

// ---- levels ------------------------------------------------------------------------------------

UpgradeMachine::Purchase UpgradeMachine::PurchaseFrom(int level) const {
    Purchase p;
    p.Level = level + 1;
    if (p.Level >= kTopLevel) {
        p.Capacity = p.Level == kTopLevel;
        p.Max = true;
        return p;
    }
    switch (level) {
        case 1: p.ProduceItem = kShorterBy, p.NextCost = _cost + 250; break;
        case 2: p.Capacity = true, p.NextCost = _cost + 500; break;
        case 3: p.ProduceItem = kShorterBy, p.NextCost = _cost + 750; break;
        default: p.NextCost = 0; break;  // from level 0 (or below): nothing changes, nothing to pay
    }
    return p;
}

void UpgradeMachine::BuyLevel() {
    const Purchase p = PurchaseFrom(UpgradeCount);
    UpgradeCount = p.Level;
    if (game::Machine* machine = Machine.get()) {
        if (p.ProduceItem != 0) machine->UpdateProduceItem(p.ProduceItem);
        if (p.Capacity) machine->UpdateCapacity(kUpgradedCapacity);
    }
    if (p.Max) UpgradeCost();
    else UpgradeCost(p.NextCost);
    ShowLevel();
    // Already durable when money paid for it; a level that cost nothing is saved now.
    SaveUpgradeCount();
    if (game::Machine* machine = Machine.get()) machine->SaveUpgrade(machine->_produceItemDuration, machine->_capacity);
    engine().flushPrefs();
}

void UpgradeMachine::UpgradeCost(int i) {
    Cost = i;
    if (UiText* txt = TxtCost.get()) txt->text = FormatMoneyText(i);
}

void UpgradeMachine::UpgradeCost() {
    if (UiText* txt = TxtCost.get()) txt->text = "MAX";
}

void UpgradeMachine::ShowLevel() {
    if (UiText* txt = TxtLevel.get()) txt->text = "LV " + std::to_string(UpgradeCount);
}

// ---- the player ----------------------------------------------------------------------------------

void UpgradeMachine::Interaction(Character* character) {
    if (!IsPlayer(character) || UpgradeCount >= kTopLevel) return;
    _unlock.Start(character);
}

void UpgradeMachine::EndInteraction(Character* character) { _unlock.Leave(character); }

}  // namespace sp::game
