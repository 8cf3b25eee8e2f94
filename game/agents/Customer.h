#pragma once
#include "game/characters/AICharacter.h"

namespace sp::game {

/// A visitor of the store. First cut: only what the character states need; its shopping
/// behaviour comes with its own issue.
class Customer : public AICharacter {
public:
    void OnGameStateChanged(GameState /*newState*/) override {}
    /// Walks through the bin with its shopping.
    bool emptiesIntoBin() const override { return false; }
};

}  // namespace sp::game
