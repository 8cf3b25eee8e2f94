#pragma once
#include "game/characters/AICharacter.h"

namespace sp::game {

/// The store's cashier: a character placed in the level, switched off until its pad is bought.
/// Switched on (by the pad, also when the pad loads bought), it walks half a second later to
/// the register's CasierPlacer, turns to face the register and stands there for good. Standing
/// in the register's volume is its whole job: the register then serves its queue through the
/// cashier alone, whether or not the player is at the desk. It ignores game-state changes.
///
/// While it is switched off it runs no states and schedules nothing: switching it off before
/// its walk has begun cancels the walk.
class Casier : public AICharacter {
public:
    Casier();

    /// Nothing: the cashier works whatever the game's state.
    void OnGameStateChanged(GameState /*newState*/) override {}
    /// Works the register's desk, and while it does the player there serves nobody.
    bool servesAtRegister() const override { return true; }
    bool keepsRegisterAlone() const override { return true; }

    /// Sets the walk: to the level register's CasierPlacer, looking at the register. Without a
    /// register or its placer there is nowhere to go and nothing happens.
    void Invoketarget();

    /// Its target is where the scene put it: switched on, it stays there until it is sent
    /// somewhere (not to the world's origin).
    void awake() override;
    /// Every switch-on schedules Invoketarget 0.5 s later.
    void onEnable() override;
    /// A walk not yet begun is called off.
    void onDisable() override;

    /// Seconds from switch-on to the start of the walk.
    static constexpr double kWalkDelay = 0.5;
};

}  // namespace sp::game
