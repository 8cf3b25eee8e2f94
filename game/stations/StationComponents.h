#pragma once

namespace sp {
class ComponentRegistry;
}

namespace sp::game {

/// Registers the stations with the scene-file registry.
void registerStationComponents(ComponentRegistry& registry);

}  // namespace sp::game
