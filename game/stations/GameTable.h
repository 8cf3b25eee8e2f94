#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/WeakRef.h"

namespace sp::game {

class Garbage;

/// A poker table. First cut: it only keeps the garbage seated customers leave; seating,
/// collecting and the paid unlock come with its own issue.
class GameTable : public Component {
public:
    /// Garbage lying on the table, in the order it was left; no duplicates.
    std::vector<WeakRef<Garbage>> Garbages;

    /// Puts a piece of garbage on the table (a piece already there changes nothing).
    void AddGarbages(Garbage* garbage);
};

}  // namespace sp::game
