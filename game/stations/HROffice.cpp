/*
 * Supplies what a StaffPad needs to act as the HR office: its saved keys, its panel and its
 * purchase pop-up. Without a play screen the panel is null.
 */
#include "game/stations/HROffice.h"

#include "game/frame/GlobalConsts.h"
#include "game/ui/UIInGameGroup.h"
#include "platform/GameObject.h"

namespace sp::game {

HROffice::HROffice() {
    _currentstateInt = GlobalConsts::Keys::HrOfficeState;
    _costInt = GlobalConsts::Keys::HrOfficeCost;
}

UIBase* HROffice::panelOnEntry() {
    UIInGameGroup* play = playScreen();
    return play ? play->HROffice.get() : nullptr;
}

void HROffice::showBought(bool bought) {
    if (Active) Active->setActive(bought);
}

void HROffice::purchaseEffects() { popUp(Active.get()); }

}  // namespace sp::game
