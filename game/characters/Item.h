#pragma once
#include <string>

#include "game/characters/ItemType.h"
#include "game/level/IPoolable.h"
#include "platform/Component.h"
#include "platform/WeakRef.h"

namespace sp::game {

class ItemPlacer;

/// Something a character carries. Lives on its own object; the pools hand it out and take it
/// back, nothing destroys it during play.
class Item : public Component, public IPoolable {
public:
    int Cost = 0;  ///< sale value
    game::ItemType ItemType = game::ItemType::None;
    /// The slot holding it: a shelf slot, or for garbage the seat it was left at.
    WeakRef<ItemPlacer> Placer;
    std::string ItemSprite;  ///< icon for a customer's bubble

    /// How much the item raises a carried stack; fixed per kind.
    virtual float Height() const = 0;

    /// Back in the pool: it lies in no slot any more.
    void ResetForPool() override;
};

}  // namespace sp::game
