#pragma once
#include "game/characters/Item.h"

namespace sp::game {

/// Garbage a poker player leaves at its seat.
class Garbage : public Item {
public:
    float Height() const override { return 0.1f; }
};

}  // namespace sp::game
