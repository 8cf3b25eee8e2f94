#include "platform/NavMesh.h"

#include "ShopNavLevel.h"

#include <gtest/gtest.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace sp {
namespace {

// A floor slab whose top face is at y = 0.
NavBox floorBox(float cx, float cz, float hx, float hz)
{
    return {glm::vec3(cx, -0.05f, cz), glm::vec3(hx, 0.05f, hz), 0};
}

// A box standing on the floor.
NavBox standing(float cx, float cz, float hx, float height, float hz, float yaw = 0)
{
    return {glm::vec3(cx, height / 2, cz), glm::vec3(hx, height / 2, hz), yaw};
}

// Whether p is over the box's footprint grown by margin on every side.
bool overFootprint(const NavBox& box, glm::vec3 p, float margin)
{
    const glm::quat back = glm::angleAxis(glm::radians(-box.yawDegrees), glm::vec3(0, 1, 0));
    const glm::vec3 local = back * glm::vec3(p.x - box.center.x, 0, p.z - box.center.z);
    return std::abs(local.x) < box.halfExtents.x + margin &&
           std::abs(local.z) < box.halfExtents.z + margin;
}

std::unique_ptr<NavMesh> buildOrFail(const NavBuildInput& input)
{
    std::string error;
    auto mesh = NavMesh::build(input, error);
    EXPECT_NE(mesh, nullptr) << error;
    return mesh;
}

float horizontalDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

struct WallCase {
    const char* name;
    float yaw;
};
void PrintTo(const WallCase& c, std::ostream* os) { *os << c.name; }

class PathAroundWall : public testing::TestWithParam<WallCase> {};

TEST_P(PathAroundWall, IsCompleteAndNeverCrossesTheWall)
{
    const NavBox wall = standing(0, 0, 0.25f, 1.0f, 4.0f, GetParam().yaw);
    auto mesh = buildOrFail({{floorBox(0, 0, 10, 10)}, {wall}, {}});
    ASSERT_NE(mesh, nullptr);

    const glm::vec3 from(-4, 0, 0.5f);
    const glm::vec3 to(4, 0, -0.5f);
    const NavPath path = mesh->findPath(from, to);
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u) << "a straight line would go through the wall";
    EXPECT_LT(horizontalDistance(path.corners.front(), from), 0.01f);
    EXPECT_LT(horizontalDistance(path.corners.back(), to), 0.01f);

    // The agent keeps its radius (0.3) from the wall; allow a little for contour simplification.
    const float margin = 0.15f;
    for (size_t i = 0; i + 1 < path.corners.size(); ++i) {
        const glm::vec3 a = path.corners[i];
        const glm::vec3 b = path.corners[i + 1];
        EXPECT_NEAR(a.y, 0.0f, 0.15f) << "corner " << i << " is off the floor";
        const int samples = 1 + static_cast<int>(glm::length(b - a) / 0.02f);
        for (int k = 0; k <= samples; ++k) {
            const glm::vec3 p = glm::mix(a, b, static_cast<float>(k) / samples);
            ASSERT_FALSE(overFootprint(wall, p, margin))
                << "segment " << i << " passes the wall at (" << p.x << ", " << p.z << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(NavMesh, PathAroundWall,
                         testing::Values(WallCase{"AxisAligned", 0}, WallCase{"Turned", 35}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NavMesh, PathToAnIslandIsPartialAndStopsAtTheNearestReachablePoint)
{
    // The island spans x 12..18; the gap from x = 10 is wider than the search reach, so an
    // end on the island is only found if the island itself is in the mesh.
    auto mesh = buildOrFail({{floorBox(0, 0, 10, 10), floorBox(15, 0, 3, 3)}, {}, {}});
    ASSERT_NE(mesh, nullptr);

    const glm::vec3 from(0, 0, -6);
    const NavPath path = mesh->findPath(from, glm::vec3(15, 0, 0));
    ASSERT_EQ(path.status, NavPathStatus::Partial);
    ASSERT_FALSE(path.corners.empty());
    EXPECT_LT(horizontalDistance(path.corners.front(), from), 0.01f);
    const glm::vec3 last = path.corners.back();
    EXPECT_LT(last.x, 10.0f) << "the partial path must stay on the main floor";
    EXPECT_GT(last.x, 9.0f) << "it should end at the edge nearest the island";
    EXPECT_NEAR(last.z, 0.0f, 0.5f);

    // Within the island a path is complete.
    EXPECT_EQ(mesh->findPath(glm::vec3(13, 0, -1), glm::vec3(17, 0, 1)).status,
              NavPathStatus::Complete);
}

TEST(NavMesh, EndsWithNoMeshInReachGiveAnInvalidPath)
{
    auto mesh = buildOrFail({{floorBox(0, 0, 5, 5)}, {}, {}});
    ASSERT_NE(mesh, nullptr);

    struct Case {
        const char* what;
        glm::vec3 from, to;
    };
    const Case cases[] = {
        {"start beside the floor", {9, 0, 0}, {0, 0, 0}},
        {"end beside the floor", {0, 0, 0}, {0, 0, 9}},
        {"start high above the floor", {0, 6, 0}, {1, 0, 1}},
        {"both far away", {50, 0, 50}, {-50, 0, -50}},
    };
    for (const Case& c : cases) {
        const NavPath path = mesh->findPath(c.from, c.to);
        EXPECT_EQ(path.status, NavPathStatus::Invalid) << c.what;
        EXPECT_TRUE(path.corners.empty()) << c.what;
    }

    const glm::vec3 untouched(7, 7, 7);
    glm::vec3 out = untouched;
    EXPECT_FALSE(mesh->nearestPoint(glm::vec3(9, 0, 0), out));
    EXPECT_EQ(out, untouched);
    // Just inside the reach, the nearest point is on the eroded floor edge.
    ASSERT_TRUE(mesh->nearestPoint(glm::vec3(6.5f, 0, 0), out));
    EXPECT_NEAR(out.x, 4.7f, 0.15f);
}

TEST(NavMesh, ObstacleTopsAreNeverWalkable)
{
    struct Case {
        const char* what;
        NavBox crate;
    };
    // The low crate is below the agent's climb height: walkable tops would join the floor.
    const Case cases[] = {
        {"tall crate", standing(3, 3, 0.6f, 1.0f, 0.6f)},
        {"low crate", standing(3, 3, 0.6f, 0.2f, 0.6f)},
        {"turned crate", standing(3, 3, 0.8f, 1.0f, 0.4f, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto mesh = buildOrFail({{floorBox(0, 0, 8, 8)}, {c.crate}, {}});
        ASSERT_NE(mesh, nullptr);
        const glm::vec3 onTop = c.crate.center + glm::vec3(0, c.crate.halfExtents.y + 0.05f, 0);

        glm::vec3 out;
        ASSERT_TRUE(mesh->nearestPoint(onTop, out));
        EXPECT_NEAR(out.y, 0.0f, 0.15f);
        EXPECT_FALSE(overFootprint(c.crate, out, 0.1f));

        const NavPath path = mesh->findPath(glm::vec3(-5, 0, -5), onTop);
        ASSERT_EQ(path.status, NavPathStatus::Complete);
        EXPECT_NEAR(path.corners.back().y, 0.0f, 0.15f);
        EXPECT_FALSE(overFootprint(c.crate, path.corners.back(), 0.1f));
    }
}

TEST(NavMesh, BuildFailsWithAReason)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        NavBuildInput input;
        const char* mentions;
    };
    NavBuildInput badCell{{floorBox(0, 0, 5, 5)}, {}, {}};
    badCell.settings.cellSize = 0;
    NavBuildInput badAgent{{floorBox(0, 0, 5, 5)}, {}, {}};
    badAgent.settings.agentHeight = -1;
    const Case cases[] = {
        {"no walkable boxes", {{}, {standing(0, 0, 1, 1, 1)}, {}}, "no walkable boxes"},
        {"flat walkable box", {{NavBox{{0, 0, 0}, {5, 0, 5}, 0}}, {}, {}}, "walkable box 0"},
        {"obstacle with NaN", {{floorBox(0, 0, 5, 5)}, {NavBox{{nan, 0, 0}, {1, 1, 1}, 0}}, {}},
         "obstacle box 0"},
        {"zero cell size", badCell, "cellSize"},
        {"negative agent height", badAgent, "agentHeight"},
        {"floor narrower than the agent", {{floorBox(0, 0, 0.25f, 0.25f)}, {}, {}},
         "no walkable area"},
        {"floor covered by an obstacle",
         {{floorBox(0, 0, 2, 2)}, {standing(0, 0, 2.5f, 1, 2.5f)}, {}}, "no walkable area"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(NavMesh::build(c.input, error), nullptr) << c.what;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.what << ": " << error;
    }
}

TEST(NavMesh, MovedMeshKeepsAnsweringAndTheEmptyOneAnswersInvalid)
{
    auto built = buildOrFail({{floorBox(0, 0, 5, 5)}, {}, {}});
    ASSERT_NE(built, nullptr);
    NavMesh moved = std::move(*built);
    EXPECT_EQ(moved.findPath(glm::vec3(-2, 0, 0), glm::vec3(2, 0, 0)).status,
              NavPathStatus::Complete);
    EXPECT_EQ(built->findPath(glm::vec3(-2, 0, 0), glm::vec3(2, 0, 0)).status,
              NavPathStatus::Invalid);
    glm::vec3 out;
    EXPECT_FALSE(built->nearestPoint(glm::vec3(0, 0, 0), out));
}

// The query finds the nearest polygon of a point with a shortcut for points on the mesh; its
// answers must be those of the plain search over the whole reach, bit for bit, or paths would
// start on another polygon. Probes cover the floor (on polygon edges too), points above and
// below it past the climb, inside obstacles, beside the floor and out of reach.
TEST(NavMesh, NearestPointsAndPathsAreThoseOfTheFullSearch)
{
    NavBuildInput in{{floorBox(0, 0, 8, 6), floorBox(9.5f, 0, 1.5f, 2)}, {}, {}};
    in.walkable.push_back({glm::vec3(-3, 0.1f, 3), glm::vec3(1.5f, 0.1f, 1.5f), 0}); // a low step
    in.obstacles = {standing(0, 0, 0.25f, 1, 3), standing(3, -2, 1, 1, 0.5f, 30),
                    standing(-5, -3, 0.6f, 0.2f, 0.6f), standing(5, 3, 1.2f, 1, 0.4f, 75)};
    auto mesh = buildOrFail(in);
    ASSERT_NE(mesh, nullptr);

    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    ASSERT_TRUE(dtStatusSucceed(query->init(mesh->detourMesh(), NavMesh::kMaxSearchNodes)));
    dtQueryFilter all;
    all.setIncludeFlags(0xffff);
    const auto fullSearch = [&](glm::vec3 p, dtPolyRef& ref, glm::vec3& out) {
        ref = 0;
        query->findNearestPoly(&p.x, &NavMesh::kSearchExtents.x, &all, &ref, &out.x);
        return ref != 0;
    };

    std::vector<glm::vec3> probes;
    for (float y : {-0.6f, -0.2f, 0.0f, 0.2f, 0.35f, 1.0f, 3.0f})
        for (float x = -11; x <= 13.5f; x += 0.35f)
            for (float z = -8.5f; z <= 8.5f; z += 0.35f)
                probes.emplace_back(x, y, z);
    // Exactly on the voxel grid, where neighbouring polygons share edges and corners.
    const float* orig = mesh->detourMesh()->getParams()->orig;
    const glm::vec3 origin(orig[0], orig[1], orig[2]);
    for (int i = 0; i < 400; ++i)
        probes.push_back(origin + glm::vec3(0.1f * (3 + (i * 7) % 170), 0.0f, 0.1f * (2 + (i * 13) % 130)));

    int onMesh = 0;
    for (const glm::vec3& p : probes) {
        dtPolyRef ref;
        glm::vec3 expected;
        const bool found = fullSearch(p, ref, expected);
        glm::vec3 got(7, 7, 7);
        ASSERT_EQ(mesh->nearestPoint(p, got), found) << p.x << " " << p.y << " " << p.z;
        if (!found) continue;
        ++onMesh;
        ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << p.x << " " << p.y << " " << p.z;
    }
    EXPECT_GT(onMesh, static_cast<int>(probes.size()) / 2);

    // Paths from every probe to a few ends: the same corners as Detour's own pipeline.
    const glm::vec3 ends[] = {{-7, 0, -5}, {10, 0, 1.5f}, {-3, 0.2f, 3}, {4.2f, 0, -2.1f}};
    std::vector<dtPolyRef> polys(NavMesh::kMaxPathPolys);
    std::vector<float> corners(3 * (NavMesh::kMaxPathPolys + 1));
    for (size_t i = 0; i < probes.size(); i += 5) {
        const glm::vec3 from = probes[i];
        const glm::vec3 to = ends[i % 4];
        const NavPath path = mesh->findPath(from, to);
        dtPolyRef startRef, endRef;
        glm::vec3 start, end;
        if (!fullSearch(from, startRef, start) || !fullSearch(to, endRef, end)) {
            EXPECT_EQ(path.status, NavPathStatus::Invalid);
            continue;
        }
        int polyCount = 0;
        query->findPath(startRef, endRef, &start.x, &end.x, &all, polys.data(), &polyCount,
                        NavMesh::kMaxPathPolys);
        int cornerCount = 0;
        query->findStraightPath(&start.x, &end.x, polys.data(), polyCount, corners.data(), nullptr,
                                nullptr, &cornerCount, NavMesh::kMaxPathPolys + 1);
        ASSERT_EQ(path.corners.size(), static_cast<size_t>(cornerCount)) << "probe " << i;
        ASSERT_EQ(std::memcmp(path.corners.data(), corners.data(), sizeof(float) * 3 * cornerCount), 0)
            << "probe " << i;
    }
    dtFreeNavMeshQuery(query);
}

// A build that takes the floors (and the first obstacles) from the cache makes the mesh a build
// from nothing makes, to the byte; one whose floors, settings or bounds differ makes them anew.
TEST(NavMesh, BuildsThroughTheCacheMakeTheSameMesh)
{
    const auto tileBytes = [](const NavMesh& mesh) {
        const dtMeshTile* tile = mesh.detourMesh()->getTile(0);
        return std::vector<unsigned char>(tile->data, tile->data + tile->dataSize);
    };
    const NavBox floor = floorBox(0, 0, 8, 6);
    const NavBox step{glm::vec3(-3, 0.1f, 3), glm::vec3(1.5f, 0.1f, 1.5f), 0};
    const NavBox wall = standing(0, -4.5f, 5, 1, 0.25f);
    const NavBox shelf = standing(2, 1, 1.2f, 1, 0.4f);
    const NavBox crate = standing(-4, -2, 0.6f, 0.2f, 0.6f, 30);
    const NavBox grownCrate = standing(-4, -2, 0.9f, 0.6f, 0.9f, 30);
    NavBuildInput climbs{{floor, step}, {shelf, crate}, {}};
    climbs.settings.agentMaxClimb = 0.1f;
    struct Case {
        const char* what;
        NavBuildInput input;
        bool floorsReused;
        int obstaclesReused;
    };
    const Case cases[] = {
        {"first build", {{floor, step}, {shelf}, {}}, false, 0},
        {"an obstacle added", {{floor, step}, {shelf, crate}, {}}, true, 0},
        {"it grows", {{floor, step}, {shelf, grownCrate}, {}}, true, 1},
        {"another before them", {{floor, step}, {crate, shelf, grownCrate}, {}}, true, 0},
        {"the shelf moved", {{floor, step}, {standing(-2, 2, 1.2f, 1, 0.4f), crate}, {}}, true, 0},
        {"no obstacle: the level's bounds are lower", {{floor, step}, {}, {}}, false, 0},
        {"a floor gone", {{floor}, {shelf, crate}, {}}, false, 0},
        {"the floors back", {{floor, step}, {wall, shelf}, {}}, false, 0},
        {"a crate after them", {{floor, step}, {wall, shelf, crate}, {}}, true, 0},
        {"the crate grown", {{floor, step}, {wall, shelf, grownCrate}, {}}, true, 2},
        {"the shelf gone", {{floor, step}, {wall, grownCrate}, {}}, true, 0},
        {"the shelf back", {{floor, step}, {wall, shelf, grownCrate}, {}}, true, 1},
        {"other settings", climbs, false, 0},
        {"an obstacle past the floors' edge", {{floor, step}, {standing(9, 0, 0.5f, 1, 0.5f)}, {}}, false, 0},
    };
    NavBuildCache cache;
    int floorsReused = 0;
    int obstaclesReused = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto cached = NavMesh::build(c.input, error, &cache);
        auto plain = NavMesh::build(c.input, error);
        ASSERT_NE(cached, nullptr) << error;
        ASSERT_NE(plain, nullptr) << error;
        floorsReused += c.floorsReused ? 1 : 0;
        obstaclesReused += c.obstaclesReused;
        EXPECT_EQ(cache.reuses(), floorsReused);
        EXPECT_EQ(cache.reusedObstacles(), obstaclesReused);
        EXPECT_TRUE(tileBytes(*cached) == tileBytes(*plain)) << "the meshes differ";
    }
}

// The rasterizer's way with flat triangles puts down the spans Recast's own puts down, in every
// column, areas included: edges on the cell lines, turned edges, triangles past the bounds or
// smaller than a cell, slivers, heights at and past the bounds, and flat triangles over and
// under sloped ones (which go Recast's way), whose order decides the areas of merged spans.
TEST(NavMesh, FlatTrianglesRasterizeAsRecastRasterizesThem)
{
    struct Soup {
        std::vector<float> verts;
        std::vector<int> tris;
        std::vector<unsigned char> areas;
        void add(glm::vec3 a, glm::vec3 b, glm::vec3 c, unsigned char area)
        {
            for (const glm::vec3& v : {a, b, c}) {
                tris.push_back(static_cast<int>(verts.size() / 3));
                verts.insert(verts.end(), {v.x, v.y, v.z});
            }
            areas.push_back(area);
        }
        // A flat rectangle of two triangles, turned about its centre.
        void rect(glm::vec3 c, float hx, float hz, float yaw, unsigned char area)
        {
            const glm::quat q = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
            const glm::vec3 p[4] = {c + q * glm::vec3(-hx, 0, -hz), c + q * glm::vec3(hx, 0, -hz),
                                    c + q * glm::vec3(hx, 0, hz), c + q * glm::vec3(-hx, 0, hz)};
            add(p[0], p[1], p[2], area);
            add(p[0], p[2], p[3], area);
        }
    };
    const unsigned char walk = RC_WALKABLE_AREA;
    const unsigned char none = RC_NULL_AREA;
    Soup onLines, turned, past, tiny, slivers, heights, stacked, grid;
    onLines.rect({0, 0.5f, 0}, 1, 1, 0, walk);
    onLines.rect({0.05f, 0.3f, -0.35f}, 0.25f, 0.45f, 0, none);
    turned.rect({0.13f, 0.2f, -0.4f}, 1.1f, 0.6f, 30, walk);
    turned.rect({-0.5f, 0.2f, 0.7f}, 0.7f, 0.7f, 45, walk);
    past.rect({-1.9f, 0, 1.8f}, 0.6f, 0.5f, 10, walk);
    past.rect({2.2f, 0, -2.1f}, 0.5f, 0.4f, 0, walk);
    tiny.add({0.31f, 0, 0.32f}, {0.33f, 0, 0.36f}, {0.38f, 0, 0.33f}, walk);
    tiny.add({0.4f, 0, 0.4f}, {0.45f, 0, 0.4f}, {0.4f, 0, 0.45f}, walk);
    slivers.add({-1, 0.1f, -1}, {0, 0.1f, 0}, {1, 0.1f, 1}, walk);
    slivers.add({-1, 0.1f, 0.5f}, {1, 0.1f, 0.5f}, {1, 0.1f, 0.5000001f}, walk);
    slivers.add({0.5f, 0.1f, -1}, {0.5f, 0.1f, 1}, {0.5f, 0.1f, 1}, walk);
    for (const float y : {-1.0f, -1.5f, 3.0f, 3.5f, 2.95f, -0.96f})
        heights.rect({0.2f * y, y, -0.1f}, 0.5f, 0.3f, 20, walk);
    stacked.rect({0, 0, 0}, 1.5f, 1.5f, 0, walk);
    stacked.add({-1, -0.5f, -1}, {1, 1.5f, -1}, {0, 0.8f, 1}, none);
    stacked.rect({0.3f, 0.2f, 0.1f}, 0.8f, 0.5f, 15, none);
    stacked.rect({0.3f, 0.25f, 0.1f}, 0.4f, 0.9f, 0, walk);
    stacked.add({-1.2f, 0.3f, 0.4f}, {0.2f, 0.3f, 0.4f}, {-1.2f, 2.6f, 1.4f}, none);
    stacked.rect({-0.4f, 2.0f, 0.6f}, 0.9f, 0.9f, 5, walk);
    // Corners on a 5 cm lattice, half of them on the cell lines.
    unsigned seed = 12345;
    const auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(range));
    };
    for (int i = 0; i < 300; ++i) {
        const float y = 0.05f * static_cast<float>(next(40) - 10);
        glm::vec3 c[3];
        for (glm::vec3& v : c)
            v = {0.05f * static_cast<float>(next(90) - 45), y, 0.05f * static_cast<float>(next(90) - 45)};
        grid.add(c[0], c[1], c[2], next(2) ? walk : none);
    }
    const struct {
        const char* what;
        const Soup& soup;
    } cases[] = {
        {"edges on the cell lines", onLines}, {"turned edges", turned},
        {"past the bounds", past},           {"smaller than a cell", tiny},
        {"slivers", slivers},                {"heights at and past the bounds", heights},
        {"over and under sloped triangles", stacked}, {"corners on a lattice", grid},
    };
    const float bmin[3] = {-2, -1, -2};
    const float bmax[3] = {2, 3, 2};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rcContext ctx(false);
        rcHeightfield* ours = rcAllocHeightfield();
        rcHeightfield* recast = rcAllocHeightfield();
        ASSERT_TRUE(rcCreateHeightfield(&ctx, *ours, 40, 40, bmin, bmax, 0.1f, 0.1f));
        ASSERT_TRUE(rcCreateHeightfield(&ctx, *recast, 40, 40, bmin, bmax, 0.1f, 0.1f));
        const Soup& t = c.soup;
        const int count = static_cast<int>(t.areas.size());
        ASSERT_TRUE(navdetail::rasterizeTriangles(ctx, t.verts.data(), t.tris.data(),
                                                  t.areas.data(), count, *ours, 3));
        ASSERT_TRUE(rcRasterizeTriangles(&ctx, t.verts.data(), static_cast<int>(t.verts.size() / 3),
                                         t.tris.data(), t.areas.data(), count, *recast, 3));
        int spans = 0;
        for (int i = 0; i < 40 * 40; ++i) {
            const rcSpan* a = ours->spans[i];
            const rcSpan* b = recast->spans[i];
            for (; a && b; a = a->next, b = b->next, ++spans)
                ASSERT_TRUE(a->smin == b->smin && a->smax == b->smax && a->area == b->area)
                    << "column " << i << ": " << a->smin << "-" << a->smax << " area " << a->area
                    << ", Recast " << b->smin << "-" << b->smax << " area " << b->area;
            ASSERT_TRUE(!a && !b) << "column " << i << " holds another number of spans";
        }
        EXPECT_GT(spans, 0);
        rcFreeHeightField(ours);
        rcFreeHeightField(recast);
    }
}

// The meshes of a few levels, held as a hash of their tile data: the store itself, turned shelves,
// floors at several heights (a step, a ledge, a deck with walkable floor under it) and a turned
// floor. Any change to how a mesh is built that changes a byte of it shows here; the figures are
// those of the build done with every step of the pipeline over every face of every box.
TEST(NavMesh, KnownLevelsMakeTheMeshesTheyAlwaysMade)
{
    const auto hashOf = [](const NavMesh& mesh) {
        const dtMeshTile* tile = mesh.detourMesh()->getTile(0);
        std::uint64_t h = 14695981039346656037ull; // FNV-1a
        for (int i = 0; i < tile->dataSize; ++i)
            h = (h ^ tile->data[i]) * 1099511628211ull;
        return h;
    };
    NavBuildInput shelves;
    shelves.walkable = {floorBox(0, 0, 15, 20)};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 5; ++col)
            shelves.obstacles.push_back(standing(-10.0f + 5.0f * col, -14.0f + 7.0f * row, 1.5f,
                                                 2, 0.5f, (row + col) % 3 == 0 ? 15.0f : 0.0f));
    const NavBuildInput heights{
        {floorBox(0, 0, 10, 8),
         {glm::vec3(-5, 0.1f, -3), glm::vec3(2, 0.1f, 2), 0},   // a step up
         {glm::vec3(5, 0.35f, -3), glm::vec3(2, 0.35f, 2), 0},  // a ledge too high to climb
         {glm::vec3(0, 2.45f, 4), glm::vec3(6, 0.05f, 2), 0}},  // a deck, the floor under it
        {standing(0, 0, 0.5f, 1, 0.5f), standing(5, -3, 0.4f, 0.5f, 0.4f)},
        {}};
    const NavBuildInput turned{{{glm::vec3(1, -0.05f, 2), glm::vec3(6, 0.05f, 4), 30}},
                               {standing(1, 2, 1, 1, 0.3f, 75)},
                               {}};
    const struct {
        const char* what;
        NavBuildInput input;
        std::uint64_t hash;
    } cases[] = {
        {"the store", testing_levels::shopLevel(), 3974175518242086752ull},
        {"turned shelves", shelves, 10311869211339804650ull},
        {"floors at several heights", heights, 8392389808260643004ull},
        {"a turned floor", turned, 6880902456510109841ull},
    };
    for (const auto& c : cases) {
        auto mesh = buildOrFail(c.input);
        ASSERT_NE(mesh, nullptr) << c.what;
        EXPECT_EQ(hashOf(*mesh), c.hash) << c.what;
    }
}

} // namespace
} // namespace sp

namespace sp {

// A rebuild is skipped only when its boxes hold the same bits as the last build's. Empty lists
// (a level without obstacles) must compare without reading an empty vector's data.
TEST(NavMesh, BoxListsAreTheSameOnlyBitForBit) {
    const NavBox box{{1, 0, 2}, {0.5f, 0.1f, 0.5f}, 0};
    NavBox negativeZero = box;
    negativeZero.yawDegrees = -0.0f;
    const struct {
        const char* what;
        std::vector<NavBox> a, b;
        bool same;
    } cases[] = {
        {"both empty", {}, {}, true},
        {"empty and one", {}, {box}, false},
        {"the same box", {box}, {box}, true},
        {"0 and -0", {box}, {negativeZero}, false},
        {"one more", {box}, {box, box}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(sameBits(c.a, c.b), c.same) << c.what;
}

} // namespace sp
