#pragma once

namespace sp {
class ComponentRegistry;
}

namespace sp::game {

/// Registers the camera components for scene files.
void registerCameraComponents(ComponentRegistry& registry);

}  // namespace sp::game
