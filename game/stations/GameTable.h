#pragma once
#include <vector>

#include "game/stations/InteractableState.h"
#include "platform/Component.h"
#include "platform/WeakRef.h"

namespace sp::game {

class Garbage;
class ItemPlacer;

/// A poker table. First cut: its state and seats (what the level manager's picks read), the
/// garbage seated customers leave, and its registration with the level manager on its first
/// frame; seating, collecting and the paid unlock come with its own issue.
class GameTable : public Component {
public:
    /// The seats, in the order free ones are handed out.
    std::vector<WeakRef<ItemPlacer>> CustomerPlacers;
    /// Garbage lying on the table, in the order it was left; no duplicates.
    std::vector<WeakRef<Garbage>> Garbages;
    InteractableState CurrentState = InteractableState::Passive;

    /// Puts a piece of garbage on the table (a piece already there changes nothing).
    void AddGarbages(Garbage* garbage);
    /// The first free seat in CustomerPlacers order; none while the table is not bought.
    ItemPlacer* GetAvailableChair();

    /// Joins the level manager's GameTables.
    void start() override;
};

}  // namespace sp::game
