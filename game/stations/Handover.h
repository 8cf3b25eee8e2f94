#pragma once
#include "game/characters/Character.h"
#include "game/characters/ItemType.h"

namespace sp::game {

/// Whether `c` is the player's character (alive): the one who pays at the pads.
bool IsPlayer(const Character* c);

/// Whether `c` would take an item of kind `type` onto its stack now: it has room left
/// (ItemsCount, which counts items still in the air, below ItemCapacity), it can carry at all,
/// and its stack is empty of landed items or holds that kind. The same rule as AddItemList plus
/// the room, so a station never gives away an item that the character then refuses.
inline bool TakesItem(const Character& c, game::ItemType type) {
    if (static_cast<int>(c.ItemsCount.size()) >= c.ItemCapacity) return false;
    if (!c.ItemParent || !c.ItemRefPos) return false;
    return c.Items.empty() || c.CurrentItem() == type;
}

}  // namespace sp::game
