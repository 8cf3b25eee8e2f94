// NavMesh::findPath beside the raw Detour calls it wraps, on the same mesh with the same ends.
// (The wrapper keeps the answers of its last nearest-polygon searches, and the six pairs of ends
// come round again and again: it looks for them once.)
#include "platform/NavMesh.h"

#include "../tests/platform/ShopNavLevel.h"

#include <benchmark/benchmark.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A store-sized level: a 30 x 40 floor with 20 shelves in rows, and a counter by the door.
sp::NavBuildInput storeLevel()
{
    sp::NavBuildInput in;
    in.walkable.push_back({glm::vec3(0, -0.05f, 0), glm::vec3(15, 0.05f, 20), 0});
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 5; ++col) {
            const float x = -10.0f + 5.0f * col;
            const float z = -14.0f + 7.0f * row;
            const float yaw = (row + col) % 3 == 0 ? 15.0f : 0.0f;
            in.obstacles.push_back({glm::vec3(x, 1, z), glm::vec3(1.5f, 1, 0.5f), yaw});
        }
    return in;
}

// Ends spread over the store, so paths wind around several shelves.
const std::array<std::array<glm::vec3, 2>, 6> kEnds{{
    {glm::vec3(-13, 0, -18), glm::vec3(13, 0, 18)},
    {glm::vec3(12, 0, -18), glm::vec3(-12, 0, 17)},
    {glm::vec3(-10, 0, -12.5f), glm::vec3(10, 0, 7.5f)},
    {glm::vec3(0, 0, 18), glm::vec3(0, 0, -18)},
    {glm::vec3(-14, 0, 0), glm::vec3(14, 0, 1)},
    {glm::vec3(-2.5f, 0, -10.5f), glm::vec3(2.5f, 0, -3.5f)},
}};

const sp::NavMesh& storeMesh()
{
    static const std::unique_ptr<sp::NavMesh> mesh = [] {
        std::string error;
        auto m = sp::NavMesh::build(storeLevel(), error);
        if (!m) {
            std::fprintf(stderr, "store mesh failed to build: %s\n", error.c_str());
            std::abort();
        }
        return m;
    }();
    return *mesh;
}

void BM_NavMeshBuildStore(benchmark::State& state)
{
    const sp::NavBuildInput in = storeLevel();
    for (auto _ : state) {
        std::string error;
        auto mesh = sp::NavMesh::build(in, error);
        benchmark::DoNotOptimize(mesh);
    }
}
BENCHMARK(BM_NavMeshBuildStore)->Unit(benchmark::kMillisecond);

// The game's own store, built once at boot.
void BM_NavMeshBuildShop(benchmark::State& state)
{
    const sp::NavBuildInput in = sp::testing_levels::shopLevel();
    for (auto _ : state) {
        std::string error;
        auto mesh = sp::NavMesh::build(in, error);
        benchmark::DoNotOptimize(mesh);
    }
}
BENCHMARK(BM_NavMeshBuildShop)->Unit(benchmark::kMillisecond);

// A rebuild as a purchase makes one: the same floors, one shelf popping up (half grown, then
// full), through the cache the game keeps.
void BM_NavMeshRebuildStore(benchmark::State& state)
{
    sp::NavBuildInput grown = storeLevel();
    sp::NavBuildInput growing = grown;
    growing.obstacles[7].halfExtents *= 0.5f;
    growing.obstacles[7].center.y *= 0.5f;
    sp::NavBuildCache cache;
    std::string error;
    benchmark::DoNotOptimize(sp::NavMesh::build(grown, error, &cache));
    size_t i = 0;
    for (auto _ : state) {
        auto mesh = sp::NavMesh::build(i++ % 2 ? grown : growing, error, &cache);
        benchmark::DoNotOptimize(mesh);
    }
}
BENCHMARK(BM_NavMeshRebuildStore)->Unit(benchmark::kMillisecond);

void BM_NavMeshFindPath(benchmark::State& state)
{
    const sp::NavMesh& mesh = storeMesh();
    size_t i = 0;
    size_t corners = 0;
    for (auto _ : state) {
        const auto& e = kEnds[i++ % kEnds.size()];
        sp::NavPath path = mesh.findPath(e[0], e[1]);
        corners += path.corners.size();
        benchmark::DoNotOptimize(path);
    }
    state.counters["corners/path"] =
        benchmark::Counter(static_cast<double>(corners), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NavMeshFindPath);

// The same four Detour calls on the same dtNavMesh, with a query, filter and buffers set up
// like the wrapper's, minus the result vector.
void BM_RawDetourFindPath(benchmark::State& state)
{
    const dtNavMesh* nav = storeMesh().detourMesh();
    dtNavMeshQuery query;
    if (dtStatusFailed(query.init(nav, sp::NavMesh::kMaxSearchNodes))) {
        state.SkipWithError("query init failed");
        return;
    }
    dtQueryFilter filter;
    filter.setIncludeFlags(0xffff);
    filter.setExcludeFlags(0);
    const glm::vec3 ext = sp::NavMesh::kSearchExtents;
    std::vector<dtPolyRef> polys(sp::NavMesh::kMaxPathPolys);
    std::vector<float> straight(3 * (sp::NavMesh::kMaxPathPolys + 1));
    size_t i = 0;
    size_t corners = 0;
    for (auto _ : state) {
        const auto& e = kEnds[i++ % kEnds.size()];
        dtPolyRef startRef = 0;
        dtPolyRef endRef = 0;
        float start[3];
        float end[3];
        query.findNearestPoly(&e[0].x, &ext.x, &filter, &startRef, start);
        query.findNearestPoly(&e[1].x, &ext.x, &filter, &endRef, end);
        int polyCount = 0;
        query.findPath(startRef, endRef, start, end, &filter, polys.data(), &polyCount,
                       sp::NavMesh::kMaxPathPolys);
        int cornerCount = 0;
        query.findStraightPath(start, end, polys.data(), polyCount, straight.data(), nullptr,
                               nullptr, &cornerCount, static_cast<int>(straight.size() / 3));
        corners += static_cast<size_t>(cornerCount);
        benchmark::DoNotOptimize(straight.data());
        benchmark::ClobberMemory();
    }
    state.counters["corners/path"] =
        benchmark::Counter(static_cast<double>(corners), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RawDetourFindPath);

} // namespace
