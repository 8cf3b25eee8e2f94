#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/frame/ResourceDataStore.h"

namespace sp::game {

/// Records stored as compact JSON files under "JsonData/" of the resource data folder.
class JsonDataStore {
public:
    static constexpr const char* DataDirectory = "JsonData/";

    /// "JsonData/" + name, with ".json" added unless it already ends so.
    static std::string GetFilePath(const std::string& fileName);
    static std::string GetDataDirectory(const std::string& fileName);
    static bool Exists(const std::string& file);

    template <class T>
    static void StoreData(const std::string& fileName, const T& data) {
        ResourceDataStore::StoreData(GetFilePath(fileName), nlohmann::json(data).dump());
    }

    /// The record, or none when the file is missing, empty or not JSON.
    template <class T>
    static std::optional<T> GetData(const std::string& fileName) {
        auto text = ResourceDataStore::GetData(GetFilePath(fileName));
        if (!text) return std::nullopt;
        auto j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_discarded()) return std::nullopt;
        try {
            return j.get<T>();
        } catch (const nlohmann::json::exception&) {
            return std::nullopt;
        }
    }
};

}  // namespace sp::game
