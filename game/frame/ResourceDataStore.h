#pragma once
#include <optional>
#include <string>

namespace sp::game {

/// Plain text files under "Assets/Resources/Data/" of the working directory (the editor
/// project's folders). Reports nothing: a missing or empty file reads as none.
class ResourceDataStore {
public:
    static constexpr const char* DataDirectory = "Assets/Resources/Data/";

    static void StoreData(const std::string& filePath, const std::string& data);
    static std::optional<std::string> GetData(const std::string& filePath);
    static std::string GetFilePath(const std::string& filePath);
    static bool Exists(const std::string& file);
    static std::string GetDataDirectory(const std::string& filePath);
};

}  // namespace sp::game
