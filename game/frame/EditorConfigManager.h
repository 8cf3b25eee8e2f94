#pragma once
#include <optional>
#include <string>
#include <utility>

#include "game/frame/EditorConfigData.h"

namespace sp {
class Log;
}

namespace sp::game {

/// The editor's test-scene setting, kept in "TemplateCustomData/EditorConfig.json".
class EditorConfigManager {
public:
    using TestScene = std::pair<std::optional<std::string>, std::optional<std::string>>;

    static std::optional<EditorConfigData> GetConfig();
    static void SetConfig(const EditorConfigData& data);
    /// Writes "Setting test scene to <name>" to `log` (when given), then stores both members.
    static void SetTestScene(const std::string& sceneName, const std::string& scenePath, const Log* log = nullptr);
    static TestScene GetTestScene();
    static void ClearTestScene();
};

}  // namespace sp::game
