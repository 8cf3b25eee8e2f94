/*
 * Carries a staff pad from its saved state through payment to its bought behaviour. PaidUnlock
 * counts the price down and calls back through two hooks: Paid clears the payer and moves the pad
 * to Active, ForgetPayer only clears the payer. Loading and buying both end in SetCurrentState,
 * which sets the state, shows it and saves it, with isLoad keeping the purchase effects out of a
 * load. The virtual hooks supply each pad's panels, look and effects.
 */
#include "game/stations/StaffPad.h"

#include "game/characters/Player.h"
#include "game/frame/GameManager.h"
#include "game/frame/UIBase.h"
#include "game/stations/Handover.h"
#include "game/ui/UIInGameGroup.h"
#include "game/ui/UIManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ParticleEffect.h"
#include "platform/Prefs.h"
#include "platform/TweenSystem.h"

namespace sp::game {

// _unlock is declared after the members it is given, so they are already constructed when this
// runs; moving it above them in the class would break that.
StaffPad::StaffPad()
    : _unlock(*this, Cost, _tween, AnimController, TxtCost,
              {Passive, CurrentState, _costInt, _currentstateInt, PadFill}, PaidUnlock::kStaffPad,
              {.Paid =
                   [this] {
                       _player = nullptr;
                       SetCurrentState(InteractableState::Active, false);
                   },
               .ForgetPayer = [this] { _player = nullptr; }}) {}

// ---- lifecycle ---------------------------------------------------------------------------------

void StaffPad::awake() { _unlock.RememberFullPrice(); }

void StaffPad::start() { LoadObjectData(); }

void StaffPad::onApplicationQuit() {
    if (loaded_) SaveObjectData();  // before its first frame the keys still hold what is to be read
}

UIInGameGroup* StaffPad::playScreen() {
    GameManager* gm = GameManager::Instance(engine());
    return gm && gm->UIManager ? gm->UIManager->InGameGroup.get() : nullptr;
}

void StaffPad::popUp(GameObject* office) {
    if (!office) return;
    // Zero is set at once so that the tween has the whole way from 0 to 1 to grow; an office
    // already at full size would otherwise show nothing.
    office->setLocalScale(glm::vec3(0.0f));
    engine().tweens().scale(*office, glm::vec3(1.0f), 0.2f);
}

// ---- saving ------------------------------------------------------------------------------------

void StaffPad::SaveObjectData() {
    _unlock.SaveState();
    engine().flushPrefs();
}

void StaffPad::LoadObjectData() {
    _unlock.LoadState();  // a negative price or an unknown state cannot come from this game
    loaded_ = true;
    SetCurrentState(CurrentState, true);
}

// ---- states ------------------------------------------------------------------------------------

void StaffPad::SetCurrentState(InteractableState newState, bool isLoad) {
    CurrentState = newState;
    const bool bought = newState == InteractableState::Active;
    _unlock.ShowPad(bought);
    showBought(bought);
    if (bought) {
        for (const WeakRef<GameObject>& next : NextObject)
            if (next) next->setActive(true);
        if (!isLoad) {
            purchaseEffects();
            if (MoneyVfx) MoneyVfx->play();
        }
    }
    SaveObjectData();
}

// ---- the player --------------------------------------------------------------------------------

void StaffPad::Interaction(Character* character) {
    if (!IsPlayer(character)) return;
    if (CurrentState == InteractableState::Active) {
        if (UIBase* panel = panelOnEntry()) panel->Activate(true);
        return;
    }
    // The payer must be stored first, because PassiveInteraction takes no argument and starts the
    // count-down for whoever _player holds.
    _player = dynamic_cast<game::Player*>(character);
    PassiveInteraction();
}

void StaffPad::PassiveInteraction() { _unlock.Start(_player.get()); }

void StaffPad::EndInteraction(Character* character) {
    if (!IsPlayer(character)) return;
    if (CurrentState == InteractableState::Active) {
        if (UIBase* panel = panelOnLeave()) panel->Activate(false);
        return;
    }
    _unlock.Leave(character);
}

}  // namespace sp::game
