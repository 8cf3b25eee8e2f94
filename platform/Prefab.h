#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace sp {

/// The templates of one scene file, kept as their validated object descriptions.
struct PrefabLibrary {
    std::string file;                                        ///< the scene file (for messages)
    std::unordered_map<std::string, nlohmann::json> data;    ///< template id → object description
    std::unordered_map<std::string, std::string> locations;  ///< template id → JSON location
};

/// A template that objects are copied from (SceneFile::instantiate). Copies get fresh objects;
/// references between objects inside the template point at the copies, references to other
/// objects point at the live scene objects of that id.
struct Prefab {
    std::string id;
    std::shared_ptr<const PrefabLibrary> library;

    const nlohmann::json& data() const { return library->data.at(id); }
    const std::string& file() const { return library->file; }
};

}  // namespace sp
