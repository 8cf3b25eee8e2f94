/*
 * Ties the names used in scene files to component types and their fields. The strings are the
 * contract with that data: renaming one here means renaming it there too.
 */
#include "game/frame/FrameComponents.h"

#include "game/frame/AutoDestroy.h"
#include "game/frame/DoNotDestroyThat.h"
#include "game/frame/GameManager.h"
#include "game/frame/LoadingSceneManager.h"
#include "game/frame/SceneLoader.h"
#include "game/frame/SetStateWhenPlayerTouch.h"
#include "game/ui/UIManager.h"
#include "platform/ComponentRegistry.h"

namespace sp::game {

void registerFrameComponents(ComponentRegistry& r) {
    r.defineEnum<GameState>(enumNames(kGameStates));
    // CurrentGameState is exposed read-only: writing it directly would bypass SetState, and
    // subscribers would not hear of the change.
    r.add<GameManager>("GameManager").readOnly("CurrentGameState", &GameManager::CurrentGameState).field("UIManager", &GameManager::UIManager);
    r.add<SceneLoader>("SceneLoader").field("allScenes", &SceneLoader::allScenes).field("_testSceneIndex", &SceneLoader::_testSceneIndex);
    r.add<LoadingSceneManager>("LoadingSceneManager");
    // The limit applies to delay, the field registered just before it.
    r.add<AutoDestroy>("AutoDestroy").field("delay", &AutoDestroy::delay).nonNegative();
    r.add<DoNotDestroyThat>("DoNotDestroyThat");
    r.add<SetStateWhenPlayerTouch>("SetStateWhenPlayerTouch")
        .field("stateToSet", &SetStateWhenPlayerTouch::stateToSet)
        .field("_alreadyTouched", &SetStateWhenPlayerTouch::_alreadyTouched);
}

}  // namespace sp::game
