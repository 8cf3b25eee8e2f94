#pragma once

namespace sp {
class ComponentRegistry;
}

namespace sp::game {

/// Registers the game-frame components and the GameState names for scene files.
void registerFrameComponents(ComponentRegistry& registry);

}  // namespace sp::game
