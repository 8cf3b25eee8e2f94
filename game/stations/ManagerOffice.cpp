/*
 * Fills in StaffPad's hooks with the manager office's saved keys, panel and office object; the
 * same object is toggled by the bought state and popped up at the purchase.
 */
#include "game/stations/ManagerOffice.h"

#include "game/frame/GlobalConsts.h"
#include "game/ui/UIInGameGroup.h"
#include "platform/GameObject.h"

namespace sp::game {

ManagerOffice::ManagerOffice() {
    _currentstateInt = GlobalConsts::Keys::ManagerOfficeState;
    _costInt = GlobalConsts::Keys::ManagerOfficeCost;
}

UIBase* ManagerOffice::panelOnEntry() {
    UIInGameGroup* play = playScreen();
    return play ? play->ManagerOffice.get() : nullptr;
}

void ManagerOffice::showBought(bool bought) {
    if (Active) Active->setActive(bought);
}

void ManagerOffice::purchaseEffects() { popUp(Active.get()); }

}  // namespace sp::game
