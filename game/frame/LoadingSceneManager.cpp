#include "game/frame/LoadingSceneManager.h"

#include "game/frame/GameManager.h"
#include "game/frame/SceneLoader.h"
#include "platform/SceneManager.h"

namespace sp::game {

void LoadingSceneManager::start() {
    const std::string sceneName = SceneLoader::CurrentLoadingSceneName(engine());
    SceneLoader::CanLoad(engine()) = true;  // reopened before the level load has begun
    startRoutine(LoadAsync(sceneName));
}

Routine LoadingSceneManager::LoadAsync(std::string sceneName) {
    // Memory collection and asset release have nothing to do in this engine: everything a scene
    // owns goes with it.
    auto op = engine().scenes().loadSceneAsync(sceneName);
    while (!op->isDone) {
        SetProgress(op->progress);
        co_await NextFrame{};
    }
    if (GameManager* gm = GameManager::Instance(engine())) gm->SetState(GameState::MainMenu);
}

}  // namespace sp::game
