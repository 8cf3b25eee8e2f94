#include "game/stations/StaffPad.h"

#include "game/characters/Player.h"
#include "game/frame/GameManager.h"
#include "game/frame/UIBase.h"
#include "game/stations/Handover.h"
#include "game/ui/UIInGameGroup.h"
#include "game/ui/UIManager.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ParticleEffect.h"
#include "platform/Prefs.h"
#include "platform/TweenSystem.h"

namespace sp::game {

StaffPad::StaffPad()
    : _unlock(*this, Cost, _tween, AnimController, TxtCost, PaidUnlock::kStaffPad,
              PaidUnlock::Hooks{
                  [this] { return Passive.get(); },
                  [this] {
                      engine().prefs().setInt(_costInt, Cost);
                      engine().prefs().setInt(_currentstateInt, static_cast<int>(CurrentState));
                  },
                  [this] {
                      _player = nullptr;
                      SetCurrentState(InteractableState::Active, false);
                  },
                  [this] { _player = nullptr; }}) {
    _unlock.SetPadFill(&PadFill);
}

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
    office->setLocalScale(glm::vec3(0.0f));
    engine().tweens().scale(*office, glm::vec3(1.0f), 0.2f);
}

// ---- saving ------------------------------------------------------------------------------------

void StaffPad::SaveObjectData() {
    PrefsStore& prefs = engine().prefs();
    prefs.setInt(_costInt, Cost);
    prefs.setInt(_currentstateInt, static_cast<int>(CurrentState));
    prefs.flush();
}

void StaffPad::LoadObjectData() {
    PrefsStore& prefs = engine().prefs();
    // A negative price or an unknown state cannot come from this game: the scene's stand.
    if (prefs.hasKey(_costInt) && prefs.getInt(_costInt) >= 0) Cost = prefs.getInt(_costInt);
    if (prefs.hasKey(_currentstateInt)) {
        const int s = prefs.getInt(_currentstateInt);
        if (s == 0 || s == 1) CurrentState = static_cast<InteractableState>(s);
    }
    loaded_ = true;
    SetCurrentState(CurrentState, true);
}

// ---- states ------------------------------------------------------------------------------------

void StaffPad::SetCurrentState(InteractableState newState, bool isLoad) {
    CurrentState = newState;
    if (newState == InteractableState::Active) {
        if (Passive) Passive->setActive(false);
        showBought(true);
        for (const WeakRef<GameObject>& next : NextObject)
            if (next) next->setActive(true);
        if (!isLoad) {
            purchaseEffects();
            if (MoneyVfx) MoneyVfx->play();
        }
    } else {
        if (Passive) Passive->setActive(true);
        _unlock.ShowCost();
        showBought(false);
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
