#pragma once
#include "game/characters/AICharacter.h"

namespace sp::game {

/// The cashier who serves the register. First cut: only what the character states need; its
/// behaviour comes with its own issue.
class Casier : public AICharacter {
public:
    /// Its target is where the scene put it: switched on by the cashier pad, it stays there until
    /// it is sent somewhere (not to the world's origin).
    void awake() override;
    void OnGameStateChanged(GameState /*newState*/) override {}
    /// Works the register's desk, and while it does the player there serves nobody.
    bool servesAtRegister() const override { return true; }
    bool keepsRegisterAlone() const override { return true; }
};

}  // namespace sp::game
