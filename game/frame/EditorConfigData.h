/*
 * Converts the test-scene record to and from JSON. nlohmann::json finds the two functions by
 * argument-dependent lookup, so they must keep these names and stay in this namespace.
 */
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace sp::game {

/// The editor's test-scene record, stored as one JSON object. Missing or null members are none.
struct EditorConfigData {
    std::optional<std::string> testSceneName;
    std::optional<std::string> testScenePath;
};

inline void to_json(nlohmann::json& j, const EditorConfigData& d) {
    j = nlohmann::json{{"testSceneName", d.testSceneName ? nlohmann::json(*d.testSceneName) : nlohmann::json()},
                       {"testScenePath", d.testScenePath ? nlohmann::json(*d.testScenePath) : nlohmann::json()}};
}

inline void from_json(const nlohmann::json& j, EditorConfigData& d) {
    auto member = [&](const char* name) -> std::optional<std::string> {
        if (j.is_object() && j.contains(name) && j[name].is_string()) return j[name].get<std::string>();
        return std::nullopt;
    };
    // Both members are assigned in either case, so old values in d never survive a read; a number
    // or null becomes none.
    d.testSceneName = member("testSceneName");
    d.testScenePath = member("testScenePath");
}

}  // namespace sp::game
