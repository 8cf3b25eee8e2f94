/*
 * Adapts StaffPad to a cashier placed in the scene: the bought state drives that cashier's enabled
 * flag, and a purchase adds a camera view and a hiring event.
 */
#include "game/stations/HireCasier.h"

#include "game/agents/Casier.h"
#include "game/frame/GameEvents.h"
#include "game/frame/GameManager.h"
#include "game/frame/GlobalConsts.h"
#include "game/level/LevelManager.h"
#include "game/ui/UIInGameGroup.h"

namespace sp::game {

HireCasier::HireCasier() {
    _currentstateInt = GlobalConsts::Keys::BuyCasierState;
    _costInt = GlobalConsts::Keys::BuyCasierCost;
}

UIBase* HireCasier::panelOnLeave() {
    UIInGameGroup* play = playScreen();
    return play ? play->HROffice.get() : nullptr;
}

void HireCasier::showBought(bool bought) {
    // The cashier's behaviour switch; the pad has no office of its own.
    if (game::Casier* casier = Casier.get()) casier->setEnabled(bought);
}

// The two effects are independent: the camera needs a manager and a level, while the event passes
// the cashier by reference, so it needs a live one.
void HireCasier::purchaseEffects() {
    GameManager* gm = GameManager::Instance(engine());
    if (gm && gm->LevelManager) gm->LevelManager->OpenHRCam();
    if (const game::Casier* casier = Casier.get()) GameEvents::Of(engine()).OnStaffHired.raise(*casier);
}

}  // namespace sp::game
