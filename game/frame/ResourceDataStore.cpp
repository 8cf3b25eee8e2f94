/*
 * Reads and writes whole text files below one fixed data folder, resolving names through
 * GetFilePath. Filesystem checks use the error_code overloads, so a failure there does not throw.
 */
#include "game/frame/ResourceDataStore.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace sp::game {

namespace fs = std::filesystem;

std::string ResourceDataStore::GetFilePath(const std::string& filePath) {
    return (fs::path(DataDirectory) / filePath).string();
}

std::string ResourceDataStore::GetDataDirectory(const std::string& filePath) {
    return fs::path(GetFilePath(filePath)).parent_path().string();
}

bool ResourceDataStore::Exists(const std::string& file) {
    std::error_code ec;
    return fs::is_regular_file(GetFilePath(file), ec);
}

void ResourceDataStore::StoreData(const std::string& filePath, const std::string& data) {
    std::error_code ec;
    fs::create_directories(DataDirectory, ec);
    const std::string full = GetFilePath(filePath);
    // The name may contain subfolders, as "JsonData/a.json" does, and ofstream does not create
    // missing directories.
    fs::create_directories(fs::path(full).parent_path(), ec);
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out << data;
}

std::optional<std::string> ResourceDataStore::GetData(const std::string& filePath) {
    const std::string full = GetFilePath(filePath);
    std::error_code ec;
    if (!fs::is_regular_file(full, ec)) return std::nullopt;
    // Binary mode on both sides keeps line endings exactly as stored.
    std::ifstream in(full, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    // Exists is still true for an empty file, so it does not guarantee that data comes back here.
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace sp::game
