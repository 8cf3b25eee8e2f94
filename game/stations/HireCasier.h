#pragma once
#include "game/stations/StaffPad.h"

namespace sp::game {

class Casier;

/// The cashier pad. Bought, it switches the level's cashier's behaviour on (the cashier then
/// goes to the register by itself), shows the HR camera for 3 s and plays its effect; a pad
/// loaded bought only switches the cashier on. Not bought, the cashier's behaviour is off, so it
/// stands where the scene put it. Walking off the bought pad closes the HR panel.
class HireCasier : public StaffPad {
public:
    HireCasier();

    WeakRef<game::Casier> Casier;  ///< the level's cashier, placed in the scene

protected:
    UIBase* panelOnLeave() override;
    void showBought(bool bought) override;
    void purchaseEffects() override;
};

}  // namespace sp::game
