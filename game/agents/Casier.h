#pragma once
#include "game/characters/AICharacter.h"

namespace sp::game {

/// The cashier who serves the register. First cut: only what the character states need; its
/// behaviour comes with its own issue.
class Casier : public AICharacter {
public:
    void OnGameStateChanged(GameState /*newState*/) override {}
    /// Works the register's desk, and while it does the player there serves nobody.
    bool servesAtRegister() const override { return true; }
    bool keepsRegisterAlone() const override { return true; }
};

}  // namespace sp::game
