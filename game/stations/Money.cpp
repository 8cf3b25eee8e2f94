#include "game/stations/Money.h"

#include "game/stations/CashRegister.h"

namespace sp::game {

void Money::ResetForPool() {
    CashRegister.reset();
    ItemPlacer.reset();
}

}  // namespace sp::game
