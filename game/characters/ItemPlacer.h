#pragma once
#include "platform/Component.h"
#include "platform/WeakRef.h"

namespace sp::game {

/// A place where one thing can lie: a shelf slot, a money slot on the register, a poker seat.
/// Placer links a further place (a seat chains to its garbage spot, and that spot to the object
/// shown while the seat is in use).
class ItemPlacer : public Component {
public:
    bool IsItFull = false;  ///< the place is taken
    WeakRef<ItemPlacer> Placer;
};

}  // namespace sp::game
