/*
 * Reads and writes the editor's test scene as one JSON record, going to the file on each call with
 * nothing cached. Setting and clearing load the record, or start from a blank one, change its two
 * members and store it whole.
 */
#include "game/frame/EditorConfigManager.h"

#include "game/frame/GlobalConsts.h"
#include "game/frame/JsonDataStore.h"
#include "platform/Log.h"

namespace sp::game {

std::optional<EditorConfigData> EditorConfigManager::GetConfig() {
    return JsonDataStore::GetData<EditorConfigData>(GlobalConsts::TemplateCustomData::EditorConfigFilePath);
}

void EditorConfigManager::SetConfig(const EditorConfigData& data) {
    JsonDataStore::StoreData(GlobalConsts::TemplateCustomData::EditorConfigFilePath, data);
}

void EditorConfigManager::SetTestScene(const std::string& sceneName, const std::string& scenePath, const Log* log) {
    if (log) log->write("Setting test scene to " + sceneName);
    EditorConfigData d = GetConfig().value_or(EditorConfigData{});
    d.testSceneName = sceneName;
    d.testScenePath = scenePath;
    SetConfig(d);
}

EditorConfigManager::TestScene EditorConfigManager::GetTestScene() {
    auto c = GetConfig();
    if (!c) return {std::nullopt, std::nullopt};
    return {c->testSceneName, c->testScenePath};
}

// The file is not deleted: it is rewritten with both members null, which GetTestScene reports just
// like a missing file.
void EditorConfigManager::ClearTestScene() {
    EditorConfigData d = GetConfig().value_or(EditorConfigData{});
    d.testSceneName.reset();
    d.testScenePath.reset();
    SetConfig(d);
}

}  // namespace sp::game
