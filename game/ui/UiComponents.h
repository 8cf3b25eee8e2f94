#pragma once

namespace sp {
class ComponentRegistry;
}

namespace sp::game {

/// Registers the screen groups, panels, world canvases and the UI manager for scene files.
void registerUiComponents(ComponentRegistry& registry);

}  // namespace sp::game
