#pragma once
#include "game/characters/AICharacter.h"
#include "platform/Routine.h"

namespace sp::game {

/// A hired member of staff. First cut: only what the character states need; its jobs come with
/// its own issue.
class Employee : public AICharacter {
public:
    void OnGameStateChanged(GameState /*newState*/) override {}

    /// Picks the next job. The idle state waits for it before checking whether to walk; for now
    /// there is no job to pick, so it completes at once.
    virtual Routine ChooseAction() { co_return; }
    /// The idle state waits for ChooseAction before it checks for a walk.
    Routine idleChoice() override { return ChooseAction(); }
    /// A shelf it was not sent to does not take its items.
    bool keepsToItsStation() const override { return true; }
};

}  // namespace sp::game
