/*
 * Maps record names to JSON paths and leaves the file work to ResourceDataStore, which puts its
 * own folder in front.
 */
#include "game/frame/JsonDataStore.h"

#include <filesystem>

namespace sp::game {

std::string JsonDataStore::GetFilePath(const std::string& fileName) {
    std::string p = (std::filesystem::path(DataDirectory) / fileName).string();
    const std::string ext = ".json";
    // The comparison is case-sensitive: "a.JSON" does not match and becomes
    // "JsonData/a.JSON.json".
    if (p.size() >= ext.size() && p.compare(p.size() - ext.size(), ext.size(), ext) == 0) return p;
    return p + ext;
}

std::string JsonDataStore::GetDataDirectory(const std::string& fileName) {
    return ResourceDataStore::GetDataDirectory(GetFilePath(fileName));
}

bool JsonDataStore::Exists(const std::string& file) { return ResourceDataStore::Exists(GetFilePath(file)); }

}  // namespace sp::game
