#pragma once

namespace sp {
class ComponentRegistry;
}

namespace sp::game {

/// Registers the characters, the items and item places, and for now the first cuts of the
/// pools, the level manager, the poker table and the staff and customer kinds, with the names
/// of ItemType and of the character state types.
void registerCharacterComponents(ComponentRegistry& registry);

}  // namespace sp::game
