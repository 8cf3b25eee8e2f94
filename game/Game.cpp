/*
 * Fills an engine's component registry with the game's classes, group by group, and starts the
 * game on it. Registration comes first in boot because scene files name components by type, which
 * loading looks up in that registry.
 */
#include "game/Game.h"

#include "game/agents/AgentComponents.h"
#include "game/camera/CameraComponents.h"
#include "game/characters/CharacterComponents.h"
#include "game/frame/FrameComponents.h"
#include "game/level/LevelComponents.h"
#include "game/stations/StationComponents.h"
#include "game/ui/UiComponents.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/SceneManager.h"

namespace sp::game {

void registerComponents(ComponentRegistry& registry) {
    registerFrameComponents(registry);
    registerCharacterComponents(registry);
    registerAgentComponents(registry);
    registerStationComponents(registry);
    registerLevelComponents(registry);
    registerUiComponents(registry);
    registerCameraComponents(registry);
}

void boot(Engine& engine, const std::string& levelsDir) {
    registerComponents(engine.registry());
    engine.scenes().setDirectory(levelsDir);
    // Loads at once, so the registry and the directory must both be set by now.
    engine.scenes().loadSceneNow(kFirstScene);
}

}  // namespace sp::game
