#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/NavMesh.h"

namespace sp {

class Engine;

/// Marks a box of the scene for the navigation mesh: a walkable floor (its top face) or, with
/// `obstacle`, a solid block that paths go around. `size` is the full box size before scale.
/// Moving, turning or scaling its object (or a parent) makes the mesh out of date, as switching
/// it on or off does: a station that pops up from nothing is an obstacle of its full size once
/// it has grown.
class NavSurface : public Component {
public:
    glm::vec3 size{1.0f};
    glm::vec3 center{0.0f};
    bool obstacle = false;

    /// The box it stands for in world space (centre and half sizes scaled, turned with the object).
    NavBox worldBox() const;

    void onEnable() override;
    void onDisable() override;
};

/// The navigation service: a mesh built from the active NavSurfaces, rebuilt on the first query
/// after any of them was switched on or off, moved or scaled (once per scene load and once per
/// purchase in practice).
class Navigation {
public:
    explicit Navigation(Engine& e) : engine_(e) {}

    /// A path over all areas from `from` to `to` (see NavMesh::findPath). Invalid when there is
    /// no mesh (no walkable surface, or the build failed: see lastError).
    NavPath calculatePath(const glm::vec3& from, const glm::vec3& to);
    bool nearestPoint(const glm::vec3& p, glm::vec3& out);

    void markDirty() { dirty_ = true; }
    /// Builds the mesh now; false (and lastError) when it cannot be built. When every box is as
    /// it was at the last build (an object moved and back, say), the mesh there is stays.
    bool rebuild();
    const std::string& lastError() const { return error_; }
    NavBuildSettings settings;

    /// Path queries answered so far, and how many of them had no corners (for reports).
    std::uint64_t pathQueries() const { return queries_; }
    std::uint64_t emptyPaths() const { return emptyPaths_; }
    /// Meshes built so far.
    std::uint64_t meshBuilds() const { return builds_; }

private:
    Engine& engine_;
    std::unique_ptr<NavMesh> mesh_;
    NavBuildCache buildCache_; // the floors as voxels: they stay while stations come and go
    std::optional<NavBuildInput> built_;  // what mesh_ (or error_) was made from, once built
    bool dirty_ = true;
    std::string error_;
    std::uint64_t queries_ = 0;
    std::uint64_t emptyPaths_ = 0;
    std::uint64_t builds_ = 0;
};

}  // namespace sp
