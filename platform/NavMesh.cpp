#include "platform/NavMesh.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>
#include <recastnavigation/RecastAlloc.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace sp {

namespace {

// Build tuning. Areas are in square metres so they keep their meaning when cellSize changes.
constexpr float kMinRegionArea = 0.64f;   // smaller isolated patches are dropped
constexpr float kMergeRegionArea = 4.0f;  // smaller regions merge into a neighbour if they can
constexpr float kMaxEdgeLength = 12.0f;   // metres; long walls get extra vertices
constexpr float kMaxEdgeError = 1.3f;     // voxels a simplified contour may stray
constexpr int kVertsPerPoly = 6;
constexpr float kDetailSampleCells = 6.0f;
constexpr float kDetailMaxErrorCells = 1.0f;
// One tile holds the whole level; past this the heightfield alone costs hundreds of MB.
constexpr long long kMaxCells = 4096LL * 4096LL;
constexpr unsigned short kWalkableFlag = 1;

// Keeps the first error Recast reports so the build can say why a step failed.
class BuildContext : public rcContext {
public:
    BuildContext() : rcContext(true) {}
    const std::string& firstError() const { return firstError_; }

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override
    {
        if (category == RC_LOG_ERROR && firstError_.empty())
            firstError_.assign(msg, static_cast<size_t>(len));
    }

private:
    std::string firstError_;
};

struct HeightfieldDeleter { void operator()(rcHeightfield* p) const { rcFreeHeightField(p); } };
struct CompactDeleter { void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); } };
struct ContourDeleter { void operator()(rcContourSet* p) const { rcFreeContourSet(p); } };
struct PolyMeshDeleter { void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); } };
struct DetailDeleter { void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); } };
struct DtMeshDeleter { void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); } };
struct DtQueryDeleter { void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); } };

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string describeBox(const char* list, size_t index)
{
    return std::string(list) + " box " + std::to_string(index);
}

// Triangle soup of every box, with Recast's area id per triangle.
struct Geometry {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    glm::vec3 bmin{std::numeric_limits<float>::max()};
    glm::vec3 bmax{std::numeric_limits<float>::lowest()};

    // Adds the 12 triangles of a box, wound so normals point outwards (Recast's slope test
    // reads the normal), all marked unwalkable; the caller decides which become walkable.
    void addBox(const NavBox& box)
    {
        const glm::quat turn = glm::angleAxis(glm::radians(box.yawDegrees), glm::vec3(0, 1, 0));
        const int base = static_cast<int>(verts.size() / 3);
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 local((i & 1) ? box.halfExtents.x : -box.halfExtents.x,
                                  (i & 2) ? box.halfExtents.y : -box.halfExtents.y,
                                  (i & 4) ? box.halfExtents.z : -box.halfExtents.z);
            const glm::vec3 p = box.center + turn * local;
            verts.insert(verts.end(), {p.x, p.y, p.z});
            bmin = glm::min(bmin, p);
            bmax = glm::max(bmax, p);
        }
        // Corner bits: 1 = +x, 2 = +y, 4 = +z. Each face lists its corners counter-clockwise
        // seen from outside in a right-handed frame.
        static constexpr std::array<std::array<int, 4>, 6> faces{{
            {0, 4, 6, 2}, // -x
            {1, 3, 7, 5}, // +x
            {0, 1, 5, 4}, // -y
            {2, 6, 7, 3}, // +y
            {0, 2, 3, 1}, // -z
            {4, 5, 7, 6}, // +z
        }};
        for (const auto& f : faces) {
            tris.insert(tris.end(), {base + f[0], base + f[1], base + f[2]});
            tris.insert(tris.end(), {base + f[0], base + f[2], base + f[3]});
            areas.insert(areas.end(), {RC_NULL_AREA, RC_NULL_AREA});
        }
    }

    int vertCount() const { return static_cast<int>(verts.size() / 3); }
    int triCount() const { return static_cast<int>(tris.size() / 3); }
};

std::string checkInput(const NavBuildInput& input)
{
    const NavBuildSettings& s = input.settings;
    if (input.walkable.empty())
        return "no walkable boxes: a navigation mesh needs at least one floor";
    if (!(s.cellSize > 0) || !(s.cellHeight > 0))
        return "cellSize and cellHeight must be positive";
    if (!(s.agentRadius >= 0) || !(s.agentHeight > 0) || !(s.agentMaxClimb >= 0))
        return "agentHeight must be positive, agentRadius and agentMaxClimb not negative";
    if (!(s.agentMaxSlope >= 0 && s.agentMaxSlope < 90))
        return "agentMaxSlope must be in [0, 90) degrees";
    const auto checkBoxes = [](const std::vector<NavBox>& boxes, const char* list) -> std::string {
        for (size_t i = 0; i < boxes.size(); ++i) {
            const NavBox& b = boxes[i];
            if (!finite(b.center) || !finite(b.halfExtents) || !std::isfinite(b.yawDegrees))
                return describeBox(list, i) + " has a value that is not a finite number";
            if (!(b.halfExtents.x > 0 && b.halfExtents.y > 0 && b.halfExtents.z > 0))
                return describeBox(list, i) + " has a half extent that is not positive";
        }
        return {};
    };
    if (std::string e = checkBoxes(input.walkable, "walkable"); !e.empty())
        return e;
    return checkBoxes(input.obstacles, "obstacle");
}

// Whether two values hold the same bits (floats: -0 is not 0, so equal keys rasterize alike).
template <class T>
bool sameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A copy of a heightfield's columns into a fresh one of the same size. The spans come from pools
// allocated as Recast allocates them, so the copy is grown and freed like any heightfield.
bool copyHeightfield(rcContext& ctx, const rcHeightfield& from, rcHeightfield& to)
{
    if (!rcCreateHeightfield(&ctx, to, from.width, from.height, from.bmin, from.bmax, from.cs,
                             from.ch))
        return false;
    rcSpanPool* pool = nullptr;
    int used = RC_SPANS_PER_POOL;
    const int columns = from.width * from.height;
    for (int i = 0; i < columns; ++i) {
        rcSpan** link = &to.spans[i];
        for (const rcSpan* s = from.spans[i]; s; s = s->next) {
            if (used == RC_SPANS_PER_POOL) {
                pool = static_cast<rcSpanPool*>(rcAlloc(sizeof(rcSpanPool), RC_ALLOC_PERM));
                if (!pool)
                    return false;
                pool->next = to.pools;
                to.pools = pool;
                used = 0;
            }
            rcSpan* c = &pool->items[used++];
            *c = *s;
            c->next = nullptr;
            *link = c;
            link = &c->next;
        }
    }
    return true;
}

// Recast's ledge filter looks at every walkable span and its four neighbour columns. On a level
// of boxes nearly every walkable span is a floor with nothing above it, each neighbour column's
// highest span ending at the same height. The filter never marks such a span: every neighbour
// is a step of zero, and no gap under or between the neighbour's spans reaches above the floor,
// so none counts. What it decides for a span reads only the heights of the others, never their
// areas; so those spans are set aside as unwalkable while the filter runs, which then skips
// them, and get their areas back afterwards: the same marks, made on the spans by an edge or a
// step alone.
void filterLedges(rcContext& ctx, int walkableHeight, int walkableClimb, rcHeightfield& hf)
{
    const int w = hf.width;
    const int h = hf.height;
    // Each column's highest span.
    std::vector<rcSpan*> highest(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < highest.size(); ++i) {
        rcSpan* s = hf.spans[i];
        while (s && s->next)
            s = s->next;
        highest[i] = s;
    }
    struct SetAside {
        rcSpan* span;
        unsigned char area;
    };
    std::vector<SetAside> aside;
    aside.reserve(highest.size()); // at most one a column; growing it cost more than the filter
    for (int z = 1; z + 1 < h; ++z)
        for (int x = 1; x + 1 < w; ++x) {
            const size_t i = static_cast<size_t>(x) + static_cast<size_t>(z) * w;
            rcSpan* s = highest[i];
            if (!s || s->area == RC_NULL_AREA)
                continue;
            const unsigned top = s->smax;
            // The free height over the neighbours' highest spans must count as a gap.
            if (0xffff - static_cast<int>(top) <= walkableHeight)
                continue;
            const rcSpan* left = highest[i - 1];
            const rcSpan* right = highest[i + 1];
            const rcSpan* back = highest[i - w];
            const rcSpan* front = highest[i + w];
            if (left && right && back && front && left->smax == top && right->smax == top &&
                back->smax == top && front->smax == top) {
                aside.push_back({s, static_cast<unsigned char>(s->area)});
                s->area = RC_NULL_AREA;
            }
        }
    rcFilterLedgeSpans(&ctx, walkableHeight, walkableClimb, hf);
    for (const SetAside& a : aside)
        a.span->area = a.area;
}

// Rasterizing a flat triangle (the top or the bottom of a box: every corner at one height, as a
// turn about the up axis keeps them) the way Recast's rasterizer does it, with less work. Recast
// clips a triangle into rows along z, then each row into cells along x, and adds a span for each
// cell left with a polygon of three corners or more, from the lowest corner to the highest. On a
// flat triangle every clipped corner keeps its height (it is interpolated between equal ones),
// so every span is the same; the rows need x and z only, and the cells x alone, since nothing
// else decides which cells get a span. The clipping below is Recast's, operation for operation
// on the coordinates it keeps, so it picks the same cells, in the same order.
template <int Dims>
void clipPolygon(const float* in, int count, float* below, int& belowCount, float* above,
                 int& aboveCount, float offset, int axis)
{
    float d[12];
    for (int i = 0; i < count; ++i)
        d[i] = offset - in[i * Dims + axis];
    int nb = 0;
    int na = 0;
    for (int a = 0, b = count - 1; a < count; b = a, ++a) {
        if ((d[a] >= 0) != (d[b] >= 0)) {
            // The edge crosses the line: its crossing goes to both sides.
            const float s = d[b] / (d[b] - d[a]);
            for (int k = 0; k < Dims; ++k)
                below[nb * Dims + k] = in[b * Dims + k] + (in[a * Dims + k] - in[b * Dims + k]) * s;
            for (int k = 0; k < Dims; ++k)
                above[na * Dims + k] = below[nb * Dims + k];
            ++nb;
            ++na;
            if (d[a] > 0) {
                for (int k = 0; k < Dims; ++k)
                    below[nb * Dims + k] = in[a * Dims + k];
                ++nb;
            } else if (d[a] < 0) {
                for (int k = 0; k < Dims; ++k)
                    above[na * Dims + k] = in[a * Dims + k];
                ++na;
            }
        } else {
            // A corner on the line goes to both sides.
            if (d[a] >= 0) {
                for (int k = 0; k < Dims; ++k)
                    below[nb * Dims + k] = in[a * Dims + k];
                ++nb;
                if (d[a] != 0)
                    continue;
            }
            for (int k = 0; k < Dims; ++k)
                above[na * Dims + k] = in[a * Dims + k];
            ++na;
        }
    }
    belowCount = nb;
    aboveCount = na;
}

// One row of a flat triangle cut into cells along x, as Recast cuts it: a cell gets the span when
// the piece of the row in it has three corners or more. A cut leaves the rest of the row with two
// corners of its own on the cut line and the row's corners past it. While every corner of the
// row left is past the next cut line, that cut only moves those two along: the piece has them,
// the two new ones and nothing else, so it gets the span. Those cells are taken in one go, without
// cutting. What the cuts would have made of the two corners only ever decides which side of a
// later cut line they are on, and that is the near side by most of a cell (the rounding of a cut
// is far smaller than a cell near the origin: `steady`), so they are put on the last cut line
// instead, and the cutting goes on from there as Recast's does.
bool rasterizeRow(rcContext& ctx, rcHeightfield& hf, const float* rowX, int rowCount, int x0,
                  int x1, int z, unsigned short smin, unsigned short smax, unsigned char area,
                  int mergeThreshold, bool steady)
{
    const float* bmin = hf.bmin;
    const float cs = hf.cs;
    // The rest of the row: x of each corner, and whether a cut made it.
    float bufA[12], bufB[12];
    bool cutA[12], cutB[12];
    float* rest = bufA;
    bool* restCut = cutA;
    float* next = bufB;
    bool* nextCut = cutB;
    int count = rowCount;
    for (int i = 0; i < count; ++i) {
        rest[i] = rowX[i];
        restCut[i] = false;
    }
    for (int x = x0; x <= x1; ++x) {
        const float offset = bmin[0] + static_cast<float>(x) * cs + cs;
        if (steady) {
            bool madeByCut = false;
            bool rowCorner = false;
            float nearest = std::numeric_limits<float>::max();
            for (int i = 0; i < count; ++i) {
                if (restCut[i]) {
                    madeByCut = true;
                } else {
                    rowCorner = true;
                    nearest = std::min(nearest, rest[i]);
                }
            }
            if (madeByCut && rowCorner && nearest > offset) {
                float last = offset;
                for (; x <= x1; ++x) {
                    const float o = bmin[0] + static_cast<float>(x) * cs + cs;
                    if (!(nearest > o))
                        break;
                    if (x >= 0 && !rcAddSpan(&ctx, hf, x, z, smin, smax, area, mergeThreshold))
                        return false;
                    last = o;
                }
                for (int i = 0; i < count; ++i)
                    if (restCut[i])
                        rest[i] = last;
                --x; // the loop's step brings it to the first column left to cut
                continue;
            }
        }
        // Recast's cut, on x alone (see clipPolygon), keeping track of the corners it makes.
        float d[12];
        for (int i = 0; i < count; ++i)
            d[i] = offset - rest[i];
        int piece = 0;
        int nextCount = 0;
        for (int a = 0, b = count - 1; a < count; b = a, ++a) {
            if ((d[a] >= 0) != (d[b] >= 0)) {
                const float t = d[b] / (d[b] - d[a]);
                next[nextCount] = rest[b] + (rest[a] - rest[b]) * t;
                nextCut[nextCount++] = true;
                ++piece;
                if (d[a] > 0) {
                    ++piece;
                } else if (d[a] < 0) {
                    next[nextCount] = rest[a];
                    nextCut[nextCount++] = restCut[a];
                }
            } else {
                if (d[a] >= 0) {
                    ++piece;
                    if (d[a] != 0)
                        continue;
                }
                next[nextCount] = rest[a];
                nextCut[nextCount++] = restCut[a];
            }
        }
        std::swap(rest, next);
        std::swap(restCut, nextCut);
        count = nextCount;
        if (piece < 3 || x < 0)
            continue;
        if (!rcAddSpan(&ctx, hf, x, z, smin, smax, area, mergeThreshold))
            return false;
    }
    return true;
}

bool rasterizeFlatTriangle(rcContext& ctx, const float* v0, const float* v1, const float* v2,
                           unsigned char area, rcHeightfield& hf, float inverseCellSize,
                           float inverseCellHeight, int mergeThreshold)
{
    const float* bmin = hf.bmin;
    const float* bmax = hf.bmax;
    const float cs = hf.cs;
    const float y = v0[1];
    const float lo[2] = {std::min({v0[0], v1[0], v2[0]}), std::min({v0[2], v1[2], v2[2]})};
    const float hi[2] = {std::max({v0[0], v1[0], v2[0]}), std::max({v0[2], v1[2], v2[2]})};
    if (!(lo[0] <= bmax[0] && hi[0] >= bmin[0] && y <= bmax[1] && y >= bmin[1] &&
          lo[1] <= bmax[2] && hi[1] >= bmin[2]))
        return true;

    // The one span every cell gets, or none anywhere.
    const float by = bmax[1] - bmin[1];
    float spanMin = y - bmin[1];
    float spanMax = y - bmin[1];
    if (spanMax < 0.0f || spanMin > by)
        return true;
    if (spanMin < 0.0f)
        spanMin = 0;
    if (spanMax > by)
        spanMax = by;
    const auto smin = static_cast<unsigned short>(
        rcClamp(static_cast<int>(std::floor(spanMin * inverseCellHeight)), 0, RC_SPAN_MAX_HEIGHT));
    const auto smax = static_cast<unsigned short>(
        rcClamp(static_cast<int>(std::ceil(spanMax * inverseCellHeight)), smin + 1, RC_SPAN_MAX_HEIGHT));

    const int w = hf.width;
    const int h = hf.height;
    int z0 = static_cast<int>((lo[1] - bmin[2]) * inverseCellSize);
    int z1 = static_cast<int>((hi[1] - bmin[2]) * inverseCellSize);
    z0 = rcClamp(z0, -1, h - 1);
    z1 = rcClamp(z1, 0, h - 1);

    // Corners as (x, z) while cutting rows, x alone while cutting cells.
    float bufA[12 * 2], bufB[12 * 2], bufRow[12 * 2];
    float* rest = bufA;
    float* spare = bufB;
    const float* corners[3] = {v0, v1, v2};
    for (int i = 0; i < 3; ++i) {
        rest[2 * i] = corners[i][0];
        rest[2 * i + 1] = corners[i][2];
    }
    int restCount = 3;
    // Near enough to the origin for the rounding of a cut to stay far below a cell (see
    // rasterizeRow), the triangle's corners and the heightfield's bounds alike.
    float far = 0;
    for (const float v : {v0[0], v0[2], v1[0], v1[2], v2[0], v2[2], bmin[0], bmin[2], bmax[0], bmax[2]})
        far = std::max(far, std::abs(v));
    const bool steady = far < cs * 4096;
    float rowX[12];
    for (int z = z0; z <= z1; ++z) {
        const float cellZ = bmin[2] + static_cast<float>(z) * cs;
        int rowCount = 0;
        clipPolygon<2>(rest, restCount, bufRow, rowCount, spare, restCount, cellZ + cs, 1);
        std::swap(rest, spare);
        if (rowCount < 3 || z < 0)
            continue;
        float minX = bufRow[0];
        float maxX = bufRow[0];
        for (int i = 0; i < rowCount; ++i) {
            rowX[i] = bufRow[2 * i];
            if (minX > rowX[i])
                minX = rowX[i];
            if (maxX < rowX[i])
                maxX = rowX[i];
        }
        int x0 = static_cast<int>((minX - bmin[0]) * inverseCellSize);
        int x1 = static_cast<int>((maxX - bmin[0]) * inverseCellSize);
        if (x1 < 0 || x0 >= w)
            continue;
        x0 = rcClamp(x0, -1, w - 1);
        x1 = rcClamp(x1, 0, w - 1);
        if (!rasterizeRow(ctx, hf, rowX, rowCount, x0, x1, z, smin, smax, area, mergeThreshold,
                          steady))
            return false;
    }
    return true;
}

std::string stepFailed(const char* step, const BuildContext& ctx)
{
    std::string e = std::string(step) + " failed";
    if (!ctx.firstError().empty())
        e += ": " + ctx.firstError();
    return e;
}

} // namespace

namespace navdetail {

bool rasterizeTriangles(rcContext& ctx, const float* verts, const int* tris,
                        const unsigned char* areas, int count, rcHeightfield& hf, int mergeThreshold)
{
    const float inverseCellSize = 1.0f / hf.cs;
    const float inverseCellHeight = 1.0f / hf.ch;
    // Far from the origin the clipping's sums could overflow; Recast's own way is taken there.
    constexpr float kFar = 1e18f;
    const bool near = std::abs(hf.bmin[0]) < kFar && std::abs(hf.bmin[1]) < kFar &&
                      std::abs(hf.bmin[2]) < kFar && std::abs(hf.bmax[0]) < kFar &&
                      std::abs(hf.bmax[1]) < kFar && std::abs(hf.bmax[2]) < kFar;
    for (int i = 0; i < count; ++i) {
        const float* v0 = &verts[tris[3 * i] * 3];
        const float* v1 = &verts[tris[3 * i + 1] * 3];
        const float* v2 = &verts[tris[3 * i + 2] * 3];
        const bool flat = near && sameBits(v0[1], v1[1]) && sameBits(v0[1], v2[1]);
        const bool ok = flat ? rasterizeFlatTriangle(ctx, v0, v1, v2, areas[i], hf, inverseCellSize,
                                                     inverseCellHeight, mergeThreshold)
                             : rcRasterizeTriangle(&ctx, v0, v1, v2, areas[i], hf, mergeThreshold);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace navdetail

struct NavBuildCache::Impl {
    // What the voxels were made from.
    std::vector<NavBox> walkable;
    NavBuildSettings settings;
    glm::vec3 bmin{0.0f};
    glm::vec3 bmax{0.0f};
    // The walkable boxes rasterized, before any obstacle.
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> floors;
    // The floors and the first obstacles rasterized over them: those two builds in a row
    // began with (the level's own walls come first in a scene, the bought stations after).
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> ahead;
    std::vector<NavBox> leading; // the obstacles in `ahead`, in order
    std::vector<NavBox> lastObstacles; // those of the last build through the cache
    int reuses = 0;
    int reusedObstacles = 0;

    bool holds(const NavBuildInput& in, glm::vec3 lo, glm::vec3 hi) const
    {
        return floors && sameBits(walkable, in.walkable) && sameBits(settings, in.settings) &&
               sameBits(bmin, lo) && sameBits(bmax, hi);
    }
};

namespace {

// How many boxes a and b begin with alike.
size_t commonLead(const std::vector<NavBox>& a, const std::vector<NavBox>& b)
{
    size_t n = 0;
    while (n < a.size() && n < b.size() && sameBits(a[n], b[n]))
        ++n;
    return n;
}

} // namespace

NavBuildCache::NavBuildCache() : impl_(std::make_unique<Impl>()) {}
NavBuildCache::~NavBuildCache() = default;
int NavBuildCache::reuses() const { return impl_->reuses; }
int NavBuildCache::reusedObstacles() const { return impl_->reusedObstacles; }

namespace {

// Detour's nearest-polygon search, which stops weighing polygons once one is at distance zero:
// the polygons come in the order of Detour's own walk, and a later one replaces the nearest so
// far only when strictly nearer, which none can be then. The same polygon and point as
// dtNavMeshQuery::findNearestPoly, without the closest-point work on the ones after it.
class NearestPolyQuery : public dtPolyQuery {
public:
    NearestPolyQuery(const dtNavMeshQuery& query, const float* center) : query_(query), center_(center) {}

    void process(const dtMeshTile* tile, dtPoly** /*polys*/, dtPolyRef* refs, int count) override
    {
        for (int i = 0; i < count && nearestDistanceSqr_ > 0; ++i) {
            float closest[3];
            bool over = false;
            query_.closestPointOnPoly(refs[i], center_, closest, &over);
            float diff[3];
            dtVsub(diff, center_, closest);
            float d;
            if (over) {
                d = dtAbs(diff[1]) - tile->header->walkableClimb;
                d = d > 0 ? d * d : 0;
            } else {
                d = dtVlenSqr(diff);
            }
            if (d < nearestDistanceSqr_) {
                dtVcopy(nearest, closest);
                nearestDistanceSqr_ = d;
                ref = refs[i];
                overPoly = over;
            }
        }
    }

    dtPolyRef ref = 0;
    float nearest[3] = {};
    bool overPoly = false;

private:
    const dtNavMeshQuery& query_;
    const float* center_;
    float nearestDistanceSqr_ = FLT_MAX;
};

// Which leaves of a tile's bounding-volume tree overlap each square of a coarse grid over the
// tile, in the tree's order, in the tree's own quantized units. A search box within one square
// needs only that square's leaves: the leaves the tree walk would find, met in the same order,
// without walking the tree from its root for each search.
class LeafGrid {
public:
    static constexpr int kShift = 5; // squares of 32 quantized units (3.2 m at a 0.1 m cell)

    void build(const dtMeshTile& tile)
    {
        const dtMeshHeader& h = *tile.header;
        if (!tile.bvTree)
            return;
        int maxX = 0;
        int maxZ = 0;
        for (int i = 0; i < h.bvNodeCount; ++i) {
            maxX = std::max(maxX, static_cast<int>(tile.bvTree[i].bmax[0]));
            maxZ = std::max(maxZ, static_cast<int>(tile.bvTree[i].bmax[2]));
        }
        width_ = (maxX >> kShift) + 1;
        depth_ = (maxZ >> kShift) + 1;
        std::vector<int> counts(static_cast<size_t>(width_) * depth_ + 1, 0);
        const auto eachSquare = [&](const dtBVNode& n, auto&& f) {
            for (int z = n.bmin[2] >> kShift; z <= n.bmax[2] >> kShift; ++z)
                for (int x = n.bmin[0] >> kShift; x <= n.bmax[0] >> kShift; ++x)
                    f(x + z * width_);
        };
        for (int i = 0; i < h.bvNodeCount; ++i)
            if (tile.bvTree[i].i >= 0)
                eachSquare(tile.bvTree[i], [&](int s) { ++counts[s + 1]; });
        for (size_t s = 1; s < counts.size(); ++s)
            counts[s] += counts[s - 1];
        first_ = counts;
        leaves_.resize(static_cast<size_t>(counts.back()));
        for (int i = 0; i < h.bvNodeCount; ++i)
            if (tile.bvTree[i].i >= 0)
                eachSquare(tile.bvTree[i], [&](int s) { leaves_[counts[s]++] = i; });
    }

    // The leaves (node indices) of the square holding the quantized box, or false when the box
    // is not within one square.
    bool square(const unsigned short* qmin, const unsigned short* qmax, const int*& begin,
                const int*& end) const
    {
        const int x = qmin[0] >> kShift;
        const int z = qmin[2] >> kShift;
        if (first_.empty() || x != qmax[0] >> kShift || z != qmax[2] >> kShift || x >= width_ ||
            z >= depth_)
            return false;
        const size_t s = static_cast<size_t>(x + z * width_);
        begin = leaves_.data() + first_[s];
        end = leaves_.data() + first_[s + 1];
        return true;
    }

private:
    int width_ = 0;
    int depth_ = 0;
    std::vector<int> first_;  // square s holds leaves_[first_[s]] up to leaves_[first_[s + 1]]
    std::vector<int> leaves_;
};

} // namespace

struct NavMesh::Impl {
    std::unique_ptr<dtNavMesh, DtMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, DtQueryDeleter> query;
    dtQueryFilter allAreas; // default filter: every polygon with a flag, every area cost 1
    LeafGrid grid; // the tile's tree leaves by squares, for the nearest-polygon searches
    int polygonCount = 0;
    // Scratch for queries; reused so a query allocates only its result.
    mutable std::vector<dtPolyRef> polys = std::vector<dtPolyRef>(kMaxPathPolys);
    mutable std::vector<float> corners = std::vector<float>(3 * (kMaxPathPolys + 1));

    float walkableClimb = 0; // as the tile stores it

    // The nearest polygon within kSearchExtents, as Detour's findNearestPoly finds it.
    bool nearest(glm::vec3 p, dtPolyRef& ref, float* onMesh) const
    {
        // The same points come back again and again (the ends of paths are the stations'
        // spots; the bot asks about the same places), and the mesh never changes: the answers
        // of the last searches are kept, by the point's bits.
        std::uint32_t bits[3];
        std::memcpy(bits, &p.x, sizeof bits);
        Recent& r = recent[((bits[0] * 73856093u) ^ (bits[1] * 19349663u) ^ (bits[2] * 83492791u)) %
                           recent.size()];
        if (!r.used || std::memcmp(r.bits, bits, sizeof bits) != 0) {
            r.used = true;
            std::memcpy(r.bits, bits, sizeof bits);
            r.found = search(p, r.ref, r.onMesh);
        }
        if (!r.found)
            return false;
        ref = r.ref;
        std::memcpy(onMesh, r.onMesh, sizeof r.onMesh);
        return true;
    }

    struct Recent {
        bool used = false;
        bool found = false;
        std::uint32_t bits[3] = {};
        dtPolyRef ref = 0;
        float onMesh[3] = {};
    };
    mutable std::array<Recent, 64> recent;

    // The search itself. Detour's findNearestPoly finds the polygon within kSearchExtents at
    // the least distance, the first of its tree walk among equals, where the distance of a
    // polygon the point is over is its height above it past the climb (zero for a point standing
    // on it) and the straight distance otherwise. A box of the same height but narrower is
    // walked in the same order and holds every polygon nearer than its half width, so when the
    // nearest in it is clearly nearer than that, it is the answer of the full search too, found
    // among a handful of polygons instead of every one within 2 m. Most points stand on the
    // mesh, and most of the others are just off its edge.
    bool search(glm::vec3 p, dtPolyRef& ref, float* onMesh) const
    {
        static constexpr float kNarrowReaches[] = {0.1f, 0.6f};
        for (const float reach : kNarrowReaches) {
            const glm::vec3 extents(reach, kSearchExtents.y, reach);
            bool over = false;
            // Nine tenths of the reach: a wide margin over the rounding of the distances.
            const float sure = 0.9f * reach;
            if (nearestWithin(p, extents, ref, onMesh, over) &&
                searchDistanceSqr(p, onMesh, over) < sure * sure)
                return true;
        }
        bool over = false;
        return nearestWithin(p, kSearchExtents, ref, onMesh, over);
    }

    // What dtNavMeshQuery::findNearestPoly answers for a box of these half extents around p:
    // false (and ref 0) when no polygon is in it.
    bool nearestWithin(glm::vec3 p, glm::vec3 extents, dtPolyRef& ref, float* onMesh,
                       bool& over) const
    {
        ref = 0;
        NearestPolyQuery q(*query, &p.x);
        if (dtStatusFailed(queryPolygons(&p.x, &extents.x, q)) || q.ref == 0)
            return false;
        ref = q.ref;
        dtVcopy(onMesh, q.nearest);
        over = q.overPoly;
        return true;
    }

    // dtNavMeshQuery::queryPolygons over all areas on this mesh of one tile: the same polygons,
    // in the same batches, found in the leaf grid when the box is within one of its squares.
    dtStatus queryPolygons(const float* center, const float* halfExtents, dtPolyQuery& q) const
    {
        if (!dtVisfinite(center) || !dtVisfinite(halfExtents))
            return DT_FAILURE | DT_INVALID_PARAM;
        float qmin[3];
        float qmax[3];
        dtVsub(qmin, center, halfExtents);
        dtVadd(qmax, center, halfExtents);
        // Detour asks the tiles at the places the box touches on the tile grid.
        const dtNavMesh& nav = *mesh;
        const dtMeshTile* tile = nav.getTile(0);
        const dtMeshHeader& h = *tile->header;
        int minx = 0, miny = 0, maxx = 0, maxy = 0;
        nav.calcTileLoc(qmin, &minx, &miny);
        nav.calcTileLoc(qmax, &maxx, &maxy);
        if (h.x < minx || h.x > maxx || h.y < miny || h.y > maxy)
            return DT_SUCCESS;
        // The box in the tree's units, as Detour's walk takes it.
        const float* tbmin = h.bmin;
        const float* tbmax = h.bmax;
        const float qfac = h.bvQuantFactor;
        const float minX = dtClamp(qmin[0], tbmin[0], tbmax[0]) - tbmin[0];
        const float minY = dtClamp(qmin[1], tbmin[1], tbmax[1]) - tbmin[1];
        const float minZ = dtClamp(qmin[2], tbmin[2], tbmax[2]) - tbmin[2];
        const float maxX = dtClamp(qmax[0], tbmin[0], tbmax[0]) - tbmin[0];
        const float maxY = dtClamp(qmax[1], tbmin[1], tbmax[1]) - tbmin[1];
        const float maxZ = dtClamp(qmax[2], tbmin[2], tbmax[2]) - tbmin[2];
        unsigned short bmin[3];
        unsigned short bmax[3];
        bmin[0] = static_cast<unsigned short>(qfac * minX) & 0xfffe;
        bmin[1] = static_cast<unsigned short>(qfac * minY) & 0xfffe;
        bmin[2] = static_cast<unsigned short>(qfac * minZ) & 0xfffe;
        bmax[0] = static_cast<unsigned short>(qfac * maxX + 1) | 1;
        bmax[1] = static_cast<unsigned short>(qfac * maxY + 1) | 1;
        bmax[2] = static_cast<unsigned short>(qfac * maxZ + 1) | 1;
        const int* leaf = nullptr;
        const int* end = nullptr;
        if (!grid.square(bmin, bmax, leaf, end))
            return query->queryPolygons(center, halfExtents, &allAreas, &q);
        constexpr int kBatch = 32; // Detour's
        dtPolyRef refs[kBatch];
        dtPoly* polys[kBatch];
        int n = 0;
        const dtPolyRef base = nav.getPolyRefBase(tile);
        for (; leaf != end; ++leaf) {
            const dtBVNode& node = tile->bvTree[*leaf];
            if (!dtOverlapQuantBounds(bmin, bmax, node.bmin, node.bmax))
                continue;
            // The filter's test (Detour's own is not in its header).
            const unsigned short flags = tile->polys[node.i].flags;
            if ((flags & allAreas.getIncludeFlags()) == 0 || (flags & allAreas.getExcludeFlags()) != 0)
                continue;
            const dtPolyRef ref = base | static_cast<dtPolyRef>(node.i);
            refs[n] = ref;
            polys[n] = &tile->polys[node.i];
            if (++n == kBatch) {
                q.process(tile, polys, refs, n);
                n = 0;
            }
        }
        if (n > 0)
            q.process(tile, polys, refs, n);
        return DT_SUCCESS;
    }

    // The distance (squared) the nearest-polygon search gives the point q found on a polygon.
    float searchDistanceSqr(glm::vec3 p, const float* q, bool over) const
    {
        if (over) {
            const float d = std::abs(p.y - q[1]) - walkableClimb;
            return d > 0 ? d * d : 0;
        }
        const glm::vec3 diff = p - glm::vec3(q[0], q[1], q[2]);
        return glm::dot(diff, diff);
    }
};

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

std::unique_ptr<NavMesh> NavMesh::build(const NavBuildInput& input, std::string& error,
                                        NavBuildCache* cache)
{
    if (std::string e = checkInput(input); !e.empty()) {
        error = "navigation mesh: " + e;
        return nullptr;
    }
    const NavBuildSettings& s = input.settings;
    const auto fail = [&error](const std::string& why) {
        error = "navigation mesh: " + why;
        return nullptr;
    };

    Geometry geo;
    for (const NavBox& b : input.walkable) {
        const size_t first = geo.areas.size();
        geo.addBox(b);
        // Only the faces flat enough for the agent (box tops) become walkable.
        rcMarkWalkableTriangles(nullptr, s.agentMaxSlope, geo.verts.data(), geo.vertCount(),
                                geo.tris.data() + 3 * first, 12, geo.areas.data() + first);
    }
    const int floorTris = geo.triCount();
    // Obstacle triangles stay RC_NULL_AREA: their tops must not become islands.
    for (const NavBox& b : input.obstacles)
        geo.addBox(b);

    const int walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    const int walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    const int walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    const float cellArea = s.cellSize * s.cellSize;

    // A cell of margin on the floor plane so floor edges are not clipped by rounding.
    glm::vec3 bmin = geo.bmin - glm::vec3(s.cellSize, 0, s.cellSize);
    glm::vec3 bmax = geo.bmax + glm::vec3(s.cellSize, 0, s.cellSize);
    int width = 0;
    int height = 0;
    rcCalcGridSize(&bmin.x, &bmax.x, s.cellSize, &width, &height);
    if (static_cast<long long>(width) * height > kMaxCells)
        return fail("level of " + std::to_string(width) + "x" + std::to_string(height) +
                    " cells is too large for cellSize " + std::to_string(s.cellSize));

    BuildContext ctx;
    // The floors first, then the obstacles over them in their order: the order of rasterizing
    // decides which area a merged span keeps. The cache holds the floors alone, and the floors
    // with the obstacles this build's predecessors began with.
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    const auto rasterizeObstacles = [&](size_t from, size_t to) {
        const int first = floorTris + 12 * static_cast<int>(from);
        return navdetail::rasterizeTriangles(ctx, geo.verts.data(), geo.tris.data() + 3 * first,
                                  geo.areas.data() + first, 12 * static_cast<int>(to - from),
                                  *solid, walkableClimb);
    };
    const size_t obstacles = input.obstacles.size();
    size_t done = 0; // obstacles in solid so far
    if (cache && cache->impl_->holds(input, bmin, bmax)) {
        NavBuildCache::Impl& c = *cache->impl_;
        const bool ahead = c.ahead && commonLead(input.obstacles, c.leading) == c.leading.size();
        if (!solid || !copyHeightfield(ctx, ahead ? *c.ahead : *c.floors, *solid))
            return fail(stepFailed("copying the rasterized floors", ctx));
        done = ahead ? c.leading.size() : 0;
        ++c.reuses;
        c.reusedObstacles += static_cast<int>(done);
        // Obstacles the last build began with too are likely to stay: keep them rasterized.
        const size_t common = commonLead(input.obstacles, c.lastObstacles);
        if (common > done) {
            if (!rasterizeObstacles(done, common))
                return fail(stepFailed("rasterizing the obstacles", ctx));
            done = common;
            c.ahead.reset(rcAllocHeightfield());
            if (!c.ahead || !copyHeightfield(ctx, *solid, *c.ahead)) {
                c.ahead.reset();
                return fail(stepFailed("keeping the rasterized obstacles", ctx));
            }
            c.leading.assign(input.obstacles.begin(), input.obstacles.begin() + common);
        }
        c.lastObstacles = input.obstacles;
    } else {
        if (!solid || !rcCreateHeightfield(&ctx, *solid, width, height, &bmin.x, &bmax.x,
                                           s.cellSize, s.cellHeight))
            return fail(stepFailed("creating the heightfield", ctx));
        if (!navdetail::rasterizeTriangles(ctx, geo.verts.data(), geo.tris.data(), geo.areas.data(),
                                floorTris, *solid, walkableClimb))
            return fail(stepFailed("rasterizing the floors", ctx));
        if (cache) {
            NavBuildCache::Impl& c = *cache->impl_;
            c.ahead.reset();
            c.leading.clear();
            c.floors.reset(rcAllocHeightfield());
            if (!c.floors || !copyHeightfield(ctx, *solid, *c.floors)) {
                c.floors.reset();
                return fail(stepFailed("keeping the rasterized floors", ctx));
            }
            c.walkable = input.walkable;
            c.settings = s;
            c.bmin = bmin;
            c.bmax = bmax;
            c.lastObstacles = input.obstacles;
        }
    }
    if (!rasterizeObstacles(done, obstacles))
        return fail(stepFailed("rasterizing the obstacles", ctx));
    // No low-obstacle filter: with box geometry its only effect would be to make the tops of
    // low obstacles walkable, and obstacles are solid whatever their height.
    filterLedges(ctx, walkableHeight, walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *solid, *chf))
        return fail(stepFailed("building the compact heightfield", ctx));
    solid.reset();
    if (!rcErodeWalkableArea(&ctx, walkableRadius, *chf))
        return fail(stepFailed("eroding by the agent radius", ctx));
    if (!rcBuildDistanceField(&ctx, *chf))
        return fail(stepFailed("building the distance field", ctx));
    if (!rcBuildRegions(&ctx, *chf, 0, static_cast<int>(kMinRegionArea / cellArea),
                        static_cast<int>(kMergeRegionArea / cellArea)))
        return fail(stepFailed("building regions", ctx));

    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, kMaxEdgeError,
                                  static_cast<int>(kMaxEdgeLength / s.cellSize), *cset))
        return fail(stepFailed("building contours", ctx));
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, kVertsPerPoly, *pmesh))
        return fail(stepFailed("building the polygon mesh", ctx));
    if (pmesh->npolys == 0)
        return fail("no walkable area is left: every floor is narrower than the agent "
                    "(radius " + std::to_string(s.agentRadius) + ", height " +
                    std::to_string(s.agentHeight) + ") or covered by obstacles");
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, kDetailSampleCells * s.cellSize,
                                         kDetailMaxErrorCells * s.cellHeight, *dmesh))
        return fail(stepFailed("building the detail mesh", ctx));

    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

    if (pmesh->nverts >= 0xffff)
        return fail("polygon mesh has " + std::to_string(pmesh->nverts) +
                    " vertices, more than one tile holds; use a larger cellSize");
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = s.cellSize;
    params.ch = s.cellHeight;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize))
        return fail("creating the tile data failed (" + std::to_string(pmesh->npolys) +
                    " polygons)");

    auto impl = std::make_unique<Impl>();
    impl->mesh.reset(dtAllocNavMesh());
    if (!impl->mesh) {
        dtFree(data);
        return fail("out of memory for the mesh");
    }
    // On success the mesh owns data; on failure it is still ours.
    if (dtStatusFailed(impl->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return fail("initialising the mesh from its tile data failed");
    }
    impl->query.reset(dtAllocNavMeshQuery());
    if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh.get(), kMaxSearchNodes)))
        return fail("initialising the path query failed");
    impl->allAreas.setIncludeFlags(0xffff);
    impl->allAreas.setExcludeFlags(0);
    impl->polygonCount = pmesh->npolys;
    impl->grid.build(*std::as_const(*impl->mesh).getTile(0));
    impl->walkableClimb = std::as_const(*impl->mesh).getTile(0)->header->walkableClimb;
    return std::unique_ptr<NavMesh>(new NavMesh(std::move(impl)));
}

NavPath NavMesh::findPath(glm::vec3 from, glm::vec3 to) const
{
    NavPath path;
    if (!impl_)
        return path;
    const Impl& m = *impl_;

    dtPolyRef startRef = 0;
    dtPolyRef endRef = 0;
    float start[3];
    float end[3];
    if (!m.nearest(from, startRef, start) || !m.nearest(to, endRef, end))
        return path;

    int polyCount = 0;
    dtStatus st = m.query->findPath(startRef, endRef, start, end, &m.allAreas, m.polys.data(),
                                    &polyCount, kMaxPathPolys);
    if (dtStatusFailed(st) || polyCount == 0)
        return path;
    // Unreachable ends come back as a corridor to the polygon nearest the end; Detour does not
    // always flag that as partial, so the last polygon is checked too.
    bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || m.polys[polyCount - 1] != endRef;

    // The straight path clamps the end to the corridor's last polygon, which is the nearest
    // reachable point when the corridor stops short.
    int cornerCount = 0;
    const int maxCorners = static_cast<int>(m.corners.size() / 3);
    st = m.query->findStraightPath(start, end, m.polys.data(), polyCount, m.corners.data(),
                                   nullptr, nullptr, &cornerCount, maxCorners);
    if (dtStatusFailed(st) || cornerCount == 0)
        return path;
    if (dtStatusDetail(st, DT_BUFFER_TOO_SMALL))
        partial = true;

    path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    path.corners.reserve(static_cast<size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i)
        path.corners.emplace_back(m.corners[3 * i], m.corners[3 * i + 1], m.corners[3 * i + 2]);
    return path;
}

bool NavMesh::nearestPoint(glm::vec3 p, glm::vec3& out) const
{
    if (!impl_)
        return false;
    dtPolyRef ref = 0;
    float onMesh[3];
    if (!impl_->nearest(p, ref, onMesh))
        return false;
    out = glm::vec3(onMesh[0], onMesh[1], onMesh[2]);
    return true;
}

int NavMesh::polygonCount() const { return impl_ ? impl_->polygonCount : 0; }

const dtNavMesh* NavMesh::detourMesh() const { return impl_ ? impl_->mesh.get() : nullptr; }

} // namespace sp
