#pragma once
#include "game/characters/Character.h"

namespace sp::game {

/// The character the joystick steers. Registers itself as the game manager's Player when it is
/// created.
class Player : public Character {
public:
    int RotateSpeed = 5;  ///< turning rate of the walk: a tenth of the remaining angle per 0.02 s step

    void awake() override;

    /// Walks under the joystick (MoveState).
    std::shared_ptr<CharacterMainBaseState> walkState() override;
    /// Stands frozen: nothing pushes or turns an idle player.
    bool freezesWhileIdle() const override { return true; }
    /// Machines write "FULL" into the player's bubble text when its stack is full.
    bool showsFullLabel() const override { return true; }
    /// The outside zones show what lies outside while the player stands in them.
    bool seesOutside() const override { return true; }
    /// Price pads count down while the player stands on them, spending its money.
    bool paysAtPads() const override { return true; }
    /// Standing at the register's desk serves the queue, unless the cashier works it.
    bool servesAtRegister() const override { return true; }
};

}  // namespace sp::game
