#pragma once

namespace sp {
class ComponentRegistry;
}

namespace sp::game {

/// Registers the level manager and the object pools with the scene-file registry.
void registerLevelComponents(ComponentRegistry& registry);

}  // namespace sp::game
