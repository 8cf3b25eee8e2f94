#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/frame/SingletonBehaviour.h"

namespace sp::game {

/// Picks the level scene and starts the first of the two hops that reach it: the loader scene
/// "LoadScene" replaces everything, then its driver loads the level. A gate (CanLoad) drops every
/// further request while a hop is pending. Survives scene loads.
class SceneLoader : public SingletonBehaviour<SceneLoader> {
public:
    /// Scene names; the last one is the level scene that LoadScene loads.
    std::vector<std::string> allScenes;
    /// Index of the editor's test scene; negative means none.
    int _testSceneIndex = -1;

    /// The gate and the scene the loader scene must load next (per engine, across scene loads).
    static bool& CanLoad(Engine& engine);
    static std::string& CurrentLoadingSceneName(Engine& engine);

    void start() override;

    /// Loads the level scene (the last entry of allScenes) through the loader scene.
    void LoadScene();

    void SetTestScene(std::optional<int> index = std::nullopt);
    int CurrentTestSceneIndex() const { return _testSceneIndex; }
    const std::vector<std::string>& GetAllScenes() const { return allScenes; }
    void SetAllScenes(std::vector<std::string> scenes) { allScenes = std::move(scenes); }

    // The editor-side test-scene workflow (no game path calls these).
    bool TryLoadTestScene();
    std::string GetRandomScene();

private:
    void LoadLoaderFor(const std::string& requestedScene);

    struct Statics {
        bool CanLoad = true;
        std::string CurrentLoadingSceneName;
    };
};

}  // namespace sp::game
