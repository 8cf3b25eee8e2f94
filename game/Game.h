#pragma once
#include <string>

#include "game/frame/GlobalConsts.h"

namespace sp {
class ComponentRegistry;
class Engine;
}  // namespace sp

namespace sp::game {

/// Registers every game component class and enum with the scene-file registry.
void registerComponents(ComponentRegistry& registry);

/// Boots the game in `engine` the way every front end does: registers the components, points
/// the scene manager at `levelsDir` and loads the first scene (kFirstScene); the game manager
/// takes it from there (loader scene, then the level). Throws SceneError when a scene file is
/// broken.
void boot(Engine& engine, const std::string& levelsDir);

/// The name of the first scene: the main scene, the one the designer's constants name.
inline constexpr const char* kFirstScene = GlobalConsts::MainSceneName;

}  // namespace sp::game
