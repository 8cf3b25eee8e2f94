#pragma once

#include <glm/glm.hpp>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

class dtNavMesh;
class rcContext;
struct rcHeightfield;

namespace sp {

/// A box of level geometry: centre, half sizes, and a turn about the up (y) axis in degrees.
struct NavBox {
    glm::vec3 center{0.0f};
    glm::vec3 halfExtents{0.5f};
    float yawDegrees = 0;
};

/// Voxel and agent sizes, in world units (metres) and degrees.
struct NavBuildSettings {
    float cellSize = 0.1f;      ///< Voxel size on the floor plane; smaller is finer and slower.
    float cellHeight = 0.1f;    ///< Voxel size along y.
    float agentRadius = 0.3f;   ///< Walls and obstacles are kept this far from the mesh edge.
    float agentHeight = 1.8f;   ///< Minimum free height above a walkable surface.
    float agentMaxClimb = 0.3f; ///< Highest step between two walkable surfaces.
    float agentMaxSlope = 45;   ///< Steepest walkable surface, degrees (box tops are flat).
};

/// What a navigation mesh is built from.
/// Walkable boxes are floors: their top faces are walkable, their sides are not.
/// Obstacles are solid: nothing on or inside them is walkable, their tops included.
struct NavBuildInput {
    std::vector<NavBox> walkable;
    std::vector<NavBox> obstacles;
    NavBuildSettings settings;
};

/// Whether two lists of boxes hold the same bits, box by box (floats: -0 is not 0, so boxes that
/// merely compare equal may rasterize differently). Two empty lists are the same.
inline bool sameBits(const std::vector<NavBox>& a, const std::vector<NavBox>& b) {
    static_assert(sizeof(NavBox) == 7 * sizeof(float), "NavBox is compared as its floats");
    if (a.size() != b.size()) return false;
    // memcmp must not see an empty vector's data(), which may be null.
    return a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(NavBox)) == 0;
}
/// Whether two build inputs hold the same bits: then they make the same mesh.
inline bool sameBits(const NavBuildInput& a, const NavBuildInput& b) {
    static_assert(sizeof(NavBuildSettings) == 6 * sizeof(float), "the settings are compared as their floats");
    return sameBits(a.walkable, b.walkable) && sameBits(a.obstacles, b.obstacles) &&
           std::memcmp(&a.settings, &b.settings, sizeof a.settings) == 0;
}

enum class NavPathStatus {
    Complete, ///< The corners reach the end point.
    Partial,  ///< The end cannot be reached; the corners go as near to it as the mesh allows.
    Invalid,  ///< Start or end has no mesh nearby; there are no corners.
};

/// The result of a path query. Corners are ordered from the start; the first is the start point
/// on the mesh, the last the end point (or the nearest reachable point when Partial).
struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<glm::vec3> corners;
};

/// What a build can take over from the ones before instead of doing it again: the walkable boxes
/// as voxels, and the obstacles the last builds began with over them. Owned by whoever rebuilds
/// a mesh as its level changes (Navigation keeps one); a build reuses it when its walkable
/// boxes, settings and bounds are those it was made with (and, for the obstacles, when it
/// begins with the same ones in the same order), and replaces it otherwise, so a cache never
/// changes the mesh a build makes.
class NavBuildCache {
public:
    NavBuildCache();
    ~NavBuildCache();
    NavBuildCache(const NavBuildCache&) = delete;
    NavBuildCache& operator=(const NavBuildCache&) = delete;

    /// Builds that took the voxels of their walkable boxes from the cache, and the obstacles
    /// they took with them, all told (for tests).
    int reuses() const;
    int reusedObstacles() const;

private:
    friend class NavMesh;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// A navigation mesh of one level, with its path query.
///
/// Built once when a level loads and immutable afterwards. Queries reuse internal search state
/// and buffers, so a NavMesh must be used from one thread at a time (the game's main loop);
/// a query allocates nothing but the corners of its result.
class NavMesh {
public:
    /// Builds the mesh from boxes. Returns nullptr and sets @p error to what went wrong
    /// (bad input, the build step that failed, or no walkable area left for the agent).
    /// @p error is left untouched on success. With a @p cache, the walkable boxes are voxelised
    /// only when they (or the settings or the level's bounds) differ from the cached ones.
    static std::unique_ptr<NavMesh> build(const NavBuildInput& input, std::string& error,
                                          NavBuildCache* cache = nullptr);

    ~NavMesh();
    NavMesh(NavMesh&&) noexcept;
    NavMesh& operator=(NavMesh&&) noexcept;
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// Path from @p from to @p to over all areas. Both ends are first moved to the nearest
    /// mesh point within 2 m on the floor plane and 4 m up or down; an end with no mesh in reach
    /// gives an Invalid path. A moved-from NavMesh answers Invalid.
    NavPath findPath(glm::vec3 from, glm::vec3 to) const;

    /// Nearest point on the mesh to @p p within the same reach as findPath.
    /// Returns false and leaves @p out untouched when there is none.
    bool nearestPoint(glm::vec3 p, glm::vec3& out) const;

    /// Number of polygons in the mesh (0 only for a moved-from NavMesh).
    int polygonCount() const;

    /// Half extents of the box findPath and nearestPoint search for the nearest polygon.
    static constexpr glm::vec3 kSearchExtents{2.0f, 4.0f, 2.0f};
    /// Search nodes of the path query; a store-sized mesh never needs more.
    static constexpr int kMaxSearchNodes = 2048;
    /// Longest polygon corridor a path may have; a longer one comes back Partial.
    static constexpr int kMaxPathPolys = 512;

    /// The underlying mesh, owned by this NavMesh; for benchmarks and debug drawing only.
    const dtNavMesh* detourMesh() const;

private:
    struct Impl;
    explicit NavMesh(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

namespace navdetail {
/// Recast's rcRasterizeTriangles (triangles as indices into verts, one area each), with a
/// shorter way for flat triangles, such as the top and bottom of a box: the same spans, added in
/// the same order. Used by NavMesh::build; here for its test.
bool rasterizeTriangles(rcContext& ctx, const float* verts, const int* tris,
                        const unsigned char* areas, int count, rcHeightfield& hf,
                        int mergeThreshold);
} // namespace navdetail

} // namespace sp
