#pragma once

namespace sp::game {

/// Fixed names the scene flow relies on.
struct GlobalConsts {
    static constexpr const char* MainSceneName = "Main";
    static constexpr const char* MainScenePath = "levels/Main.json";
    static constexpr const char* LoadSceneName = "LoadScene";

    struct TemplateCustomData {
        static constexpr const char* EditorConfigFilePath = "TemplateCustomData/EditorConfig.json";
    };
};

}  // namespace sp::game
