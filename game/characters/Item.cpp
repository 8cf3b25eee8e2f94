/*
 * Unlinks a pooled item from its slot, leaving the slot's own IsItFull untouched.
 */
#include "game/characters/Item.h"

#include "game/characters/ItemPlacer.h"

namespace sp::game {

void Item::ResetForPool() { Placer.reset(); }

}  // namespace sp::game
