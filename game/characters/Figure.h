#pragma once
#include "game/characters/Item.h"

namespace sp::game {

/// A boxed figure: the tallest thing on a stack.
class Figure : public Item {
public:
    float Height() const override { return 0.8f; }
};

}  // namespace sp::game
