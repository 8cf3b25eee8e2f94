#pragma once
#include <vector>

#include "game/stations/IInteractable.h"
#include "platform/Component.h"
#include "platform/WeakRef.h"

namespace sp {
class GameObject;
}

namespace sp::game {

class Character;

/// The bin. Every character that walks in loses its landed stack: each item jumps into the bin
/// with the character's own hand-over settings and goes back to its pool when it lands.
///
/// Customers are never listed and keep what they carry, but their entry still runs a pass over
/// the characters inside. Items still flying onto a character when a pass runs are not taken;
/// they land on its back and go at the next entry of anyone. A listed character that has been
/// destroyed is skipped.
class TrashBox : public Component, public IInteractable {
public:
    /// The characters inside, in entry order; no duplicates, never a customer.
    std::vector<WeakRef<Character>> _characters;
    /// The point inside the bin the items fly to.
    WeakRef<GameObject> ItemParent;
    /// Where employees stand to throw things away: inside the volume, clear of the can (the
    /// bin's own place is the can's middle, which nobody reaches). None: the bin's own place.
    WeakRef<GameObject> AITarget;

    /// Whether `c` is listed inside.
    bool holds(const Character& c) const;

    void Interaction(Character* character) override;
    void KeepInteracting(Character* /*character*/) override {}
    void EndInteraction(Character* character) override;

private:
    /// One dumping pass over the listed characters; it runs once per entry and never re-arms.
    void InvokeInteraction();
    /// Takes every landed item off `c`, each jumping into the bin.
    void dump(Character& c);
};

}  // namespace sp::game
