#pragma once
#include "game/stations/StaffPad.h"

namespace sp::game {

/// The HR office. Bought, the office shows (popping up from nothing at the purchase); the player
/// walking in opens the HR panel (hire staff, upgrade their capacity and speed) and walking out
/// closes it. A player still standing on the pad when it is bought has to step out and in again.
class HROffice : public StaffPad {
public:
    HROffice();

    WeakRef<GameObject> Active;  ///< the office, shown once bought

protected:
    UIBase* panelOnEntry() override;
    UIBase* panelOnLeave() override { return panelOnEntry(); }
    void showBought(bool bought) override;
    void purchaseEffects() override;
};

}  // namespace sp::game
