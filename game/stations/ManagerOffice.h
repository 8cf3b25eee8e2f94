#pragma once
#include "game/stations/StaffPad.h"

namespace sp::game {

/// The manager's office: as the HR office, with the manager panel (the player's own capacity
/// and speed).
class ManagerOffice : public StaffPad {
public:
    ManagerOffice();

    WeakRef<GameObject> Active;  ///< the office, shown once bought

protected:
    UIBase* panelOnEntry() override;
    UIBase* panelOnLeave() override { return panelOnEntry(); }
    void showBought(bool bought) override;
    void purchaseEffects() override;
};

}  // namespace sp::game
