#pragma once
#include "game/characters/Item.h"

namespace sp::game {

/// A pack of game cards.
class GameCard : public Item {
public:
    float Height() const override { return 0.1f; }
};

}  // namespace sp::game
