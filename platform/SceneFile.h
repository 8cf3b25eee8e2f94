#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Prefab.h"

namespace sp {

class Engine;
class GameObject;

/// A scene file that cannot be loaded: names the file, the JSON location and the reason.
class SceneError : public std::runtime_error {
public:
    SceneError(std::string file, std::string location, std::string reason);
    const std::string& file() const { return file_; }
    const std::string& location() const { return location_; }  ///< a JSON pointer, or "line L, column C"
    const std::string& reason() const { return reason_; }

private:
    std::string file_, location_, reason_;
};

/// Scene files: JSON descriptions of objects, their components and templates.
///
///     { "objects":   [ OBJECT, ... ],
///       "templates": [ OBJECT, ... ] }
///     OBJECT = { "id": "shelf1", "name": "Shelf", "tag": "", "active": true,
///                "position": [x, y, z], "rotation": yaw | [pitch, yaw, roll], "scale": s | [x, y, z],
///                "components": [ { "type": "Shelf", "field": value, ... }, ... ],
///                "children": [ OBJECT, ... ] }
///
/// Only "name" is required. Ids are unique across a file (objects and templates). A reference
/// {"ref": "id"} names an object of the same file or of a persistent scene already loaded; a
/// template {"template": "id"} names a template of the same file. Rotations are in degrees.
///
/// Limits, each refused with its own message: objects nest at most kMaxObjectDepth levels
/// (counting the top level), any JSON value at most kMaxJsonDepth; every number is finite and
/// fits its field; world positions and scales, and collider sizes, stay within kMaxCoordinate.
class SceneFile {
public:
    /// Levels of objects, the top one included.
    static constexpr int kMaxObjectDepth = 32;
    /// Levels of JSON nesting anywhere in a file (arrays and objects; the document is level 1).
    static constexpr int kMaxJsonDepth = 256;
    /// What a level can hold: world coordinates within ±kMaxCoordinate units, scales and
    /// collider sizes up to kMaxCoordinate. The store is a few tens of units across.
    static constexpr float kMaxCoordinate = 10000.0f;

    /// Reads JSON text, refusing what the builder can't take before anything copies it: bad
    /// syntax ("line L, column C"), numbers too large for a double and nesting deeper than
    /// kMaxJsonDepth (both at their JSON location). Throws SceneError naming `file`.
    static nlohmann::json parse(const std::string& text, const std::string& file);

    /// Reads and checks `path` and builds its objects without running any hook. On any fault
    /// (unreadable file, bad JSON, unknown key or component, wrong field type, missing reference)
    /// throws SceneError and nothing of the file stays behind. The returned roots are staged:
    /// hand them to Engine::goLive.
    static std::vector<GameObject*> build(Engine& engine, const std::string& path, const std::string& sceneName);

    /// Builds from a JSON document already read (`file` is used in messages). The document is
    /// checked for depth and numbers as parse() does.
    static std::vector<GameObject*> buildFromJson(Engine& engine, const nlohmann::json& doc,
                                                  const std::string& file, const std::string& sceneName);

    /// Makes a live copy of `prefab` under `parent` (root when null); hooks run as for any object
    /// made active. Throws SceneError if a reference it needs is gone.
    static GameObject* instantiate(Engine& engine, const Prefab& prefab, GameObject* parent = nullptr);
};

}  // namespace sp
