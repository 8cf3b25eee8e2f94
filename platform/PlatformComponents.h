#pragma once

namespace sp {

class ComponentRegistry;

/// Registers the engine's own components (physics, navigation, visuals, UI) and enums for
/// scene files. The Engine does this when it is made.
void registerPlatformComponents(ComponentRegistry& registry);

}  // namespace sp
