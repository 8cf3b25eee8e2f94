/*
 * Sends scene requests through one gate into a two-step load. LoadLoaderFor closes the gate,
 * stores the wanted name and switches to the loader scene, whose driver reads the name and reopens
 * the gate. Both values live in the engine's statics, so they outlast the scenes being swapped.
 */
#include "game/frame/SceneLoader.h"

#include <algorithm>
#include <cctype>

#include "game/frame/EditorConfigManager.h"
#include "game/frame/GlobalConsts.h"
#include "platform/SceneManager.h"

namespace sp::game {

bool& SceneLoader::CanLoad(Engine& engine) { return engine.statics<Statics>().CanLoad; }
std::string& SceneLoader::CurrentLoadingSceneName(Engine& engine) {
    return engine.statics<Statics>().CurrentLoadingSceneName;
}

void SceneLoader::start() {
    engine().dontDestroyOnLoad(gameObject());
    // An index past the end of the list falls back to none: with three scenes, 2 stays and 3
    // becomes -1.
    if (_testSceneIndex != -1 && _testSceneIndex >= static_cast<int>(allScenes.size())) _testSceneIndex = -1;
}

void SceneLoader::LoadScene() {
    if (allScenes.empty()) return;  // the scene data always names at least one scene
    LoadLoaderFor(allScenes.back());
}

void SceneLoader::LoadLoaderFor(const std::string& requestedScene) {
    if (!CanLoad(engine())) return;
    CanLoad(engine()) = false;
    CurrentLoadingSceneName(engine()) = requestedScene;
    engine().scenes().loadScene(GlobalConsts::LoadSceneName);
}

void SceneLoader::SetTestScene(std::optional<int> index) {
    _testSceneIndex = (index && *index < static_cast<int>(allScenes.size())) ? *index : -1;
}

// A stored scene name wins over the index. True means a scene was chosen and passed on, even if
// the closed gate then dropped it.
bool SceneLoader::TryLoadTestScene() {
    auto [name, path] = EditorConfigManager::GetTestScene();
    // all_of is true for an empty name, so that counts as blank too; unsigned char keeps isspace
    // defined for non-ASCII bytes.
    const bool blank = !name || std::all_of(name->begin(), name->end(), [](unsigned char c) { return std::isspace(c); });
    std::string scene;
    if (blank) {
        if (_testSceneIndex < 0 || _testSceneIndex >= static_cast<int>(allScenes.size())) return false;
        scene = allScenes[static_cast<std::size_t>(_testSceneIndex)];
    } else {
        scene = *name;
    }
    LoadLoaderFor(scene);
    return true;
}

std::string SceneLoader::GetRandomScene() {
    engine().log().write("Load Random Scene");
    if (allScenes.empty()) return {};
    return allScenes[static_cast<std::size_t>(engine().random().range(0, static_cast<int>(allScenes.size())))];
}

}  // namespace sp::game
