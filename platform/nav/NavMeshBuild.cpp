// The navigation mesh builder: world-space triangle soups in, a tiled Detour mesh out, and the
// process-wide cache that lets a reloaded level (the headless campaign reloads the same few
// levels dozens of times) pay for a hash instead of a rebuild.
//
// Tiles are built on worker threads, each from the triangles that overlap it (plus the border
// Recast needs to erode and connect at the seams), and then added to the mesh in tile order, so
// the result does not depend on which thread finished first.
#include <cstddef>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <list>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/Hash.h"
#include "platform/core/Workers.h"
#include "platform/nav/MeshCache.h"
#include "platform/nav/Navigation.h"

namespace platform {

struct NavMeshData::Mesh {
    dtNavMesh* nav = nullptr;
    Mesh() = default;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh() { dtFreeNavMesh(nav); }
};

namespace navdetail {
dtNavMesh* detourMesh(const NavMeshData& d) { return d.mesh ? d.mesh->nav : nullptr; }
}  // namespace navdetail

namespace {

/// One obstacle's footprint: the convex hull of its vertices seen from above, and its height span.
struct Obstacle {
    std::vector<float> hull;  // x, y, z per corner, y unused by Recast
    float hmin = 0, hmax = 0;
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
};

/// The convex hull of points on the x-z plane (monotone chain), counter-clockwise.
std::vector<Vec3> hullXZ(std::vector<Vec3> pts) {
    std::sort(pts.begin(), pts.end(),
              [](const Vec3& a, const Vec3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    pts.erase(
        std::unique(pts.begin(), pts.end(), [](const Vec3& a, const Vec3& b) { return a.x == b.x && a.z == b.z; }),
        pts.end());
    if (pts.size() < 3) return {};
    auto cross = [](const Vec3& o, const Vec3& a, const Vec3& b) {
        return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
    };
    std::vector<Vec3> h(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
        h[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], pts[i - 1]) <= 0) --k;
        h[k++] = pts[i - 1];
    }
    h.resize(k - 1);
    return h.size() >= 3 ? h : std::vector<Vec3>{};
}

/// Recast's area ids start at 1 (0 is "nothing"); ours start at 0.
unsigned char recastArea(int area) { return static_cast<unsigned char>(area + 1); }

struct BuildInput {
    std::vector<float> verts;          // 9 floats per triangle
    std::vector<unsigned char> areas;  // Recast area id per triangle (RC_NULL_AREA: solid, not walkable)
    std::vector<Obstacle> obstacles;
    float bmin[3]{}, bmax[3]{};
};

struct TileJob {
    int tx = 0, ty = 0;
    std::vector<uint32_t> tris;
    std::vector<uint32_t> obstacles;
    unsigned char* data = nullptr;
    int size = 0;
    int polys = 0;
};

// Grids larger than this take minutes to build: a cell size that small for the world is a fault.
constexpr double kMaxCells = 1 << 24;
// Agents taller, wider or climbing more than this many cells do not fit Recast's spans.
constexpr double kMaxAgentCells = 1000;

/// Why a mesh cannot be built with these settings over these bounds, or empty.
std::string unusable(const Navigation::Settings& s, const float* bmin, const float* bmax) {
    for (float v : {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope})
        if (!std::isfinite(v)) return "the settings hold a number that is not finite";
    if (s.cellSize <= 0 || s.cellHeight <= 0) return "the cell size and height must be above 0";
    if (s.agentHeight < 0 || s.agentRadius < 0 || s.agentMaxClimb < 0)
        return "the agent's height, radius and climb cannot be negative";
    if (s.agentHeight / s.cellHeight > kMaxAgentCells || s.agentMaxClimb / s.cellHeight > kMaxAgentCells ||
        s.agentRadius / s.cellSize > kMaxAgentCells)
        return "the agent spans more than " + std::to_string(static_cast<int>(kMaxAgentCells)) + " cells";
    const double w = (static_cast<double>(bmax[0]) - bmin[0]) / s.cellSize;
    const double h = (static_cast<double>(bmax[2]) - bmin[2]) / s.cellSize;
    if (!(w * h <= kMaxCells))
        return "the walkable ground spans " + std::to_string(w) + " x " + std::to_string(h) + " cells of " +
               std::to_string(s.cellSize) + "; at most " + std::to_string(static_cast<int64_t>(kMaxCells)) +
               " cells are built";
    return {};
}

rcConfig makeConfig(const Navigation::Settings& s, int tileSize) {
    rcConfig c{};
    c.cs = s.cellSize;
    c.ch = s.cellHeight;
    c.walkableSlopeAngle = s.agentMaxSlope;
    c.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / c.ch));
    c.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / c.ch));
    c.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / c.cs));
    c.maxEdgeLen = static_cast<int>(12.0f / c.cs);
    c.maxSimplificationError = 1.3f;
    c.minRegionArea = 8 * 8;
    c.mergeRegionArea = 20 * 20;
    c.maxVertsPerPoly = 6;
    c.tileSize = tileSize;
    c.borderSize = c.walkableRadius + 3;
    c.width = c.tileSize + c.borderSize * 2;
    c.height = c.tileSize + c.borderSize * 2;
    c.detailSampleDist = c.cs * 6.0f;
    c.detailSampleMaxError = c.ch * 1.0f;
    return c;
}

/// Build one tile; leaves job.data empty when nothing walkable lies in it.
void buildTile(const BuildInput& in, const rcConfig& base, TileJob& job) {
    rcContext ctx(false);
    rcConfig cfg = base;
    const float tw = static_cast<float>(cfg.tileSize) * cfg.cs;
    cfg.bmin[0] = in.bmin[0] + static_cast<float>(job.tx) * tw - static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[1] = in.bmin[1];
    cfg.bmin[2] = in.bmin[2] + static_cast<float>(job.ty) * tw - static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmax[0] = in.bmin[0] + static_cast<float>(job.tx + 1) * tw + static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmax[1] = in.bmax[1];
    cfg.bmax[2] = in.bmin[2] + static_cast<float>(job.ty + 1) * tw + static_cast<float>(cfg.borderSize) * cfg.cs;

    struct Owned {
        rcHeightfield* solid = nullptr;
        rcCompactHeightfield* chf = nullptr;
        rcContourSet* cset = nullptr;
        rcPolyMesh* pmesh = nullptr;
        rcPolyMeshDetail* dmesh = nullptr;
        ~Owned() {
            rcFreeHeightField(solid);
            rcFreeCompactHeightfield(chf);
            rcFreeContourSet(cset);
            rcFreePolyMesh(pmesh);
            rcFreePolyMeshDetail(dmesh);
        }
    } o;

    o.solid = rcAllocHeightfield();
    if (!o.solid || !rcCreateHeightfield(&ctx, *o.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return;
    for (uint32_t t : job.tris) {
        const float* v = &in.verts[static_cast<size_t>(t) * 9];
        rcRasterizeTriangle(&ctx, v, v + 3, v + 6, in.areas[t], *o.solid, cfg.walkableClimb);
    }
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *o.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *o.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *o.solid);

    o.chf = rcAllocCompactHeightfield();
    if (!o.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *o.solid, *o.chf)) return;
    rcFreeHeightField(o.solid);
    o.solid = nullptr;
    if (o.chf->spanCount == 0) return;

    // Recast sees surfaces only: the ground inside or on top of an obstacle would stay walkable
    // (an island the agents could be placed on). Cut the obstacle's whole volume out, before the
    // erosion so the agents also keep their radius away from it.
    for (uint32_t i : job.obstacles) {
        const Obstacle& ob = in.obstacles[i];
        rcMarkConvexPolyArea(&ctx, ob.hull.data(), static_cast<int>(ob.hull.size() / 3), ob.hmin, ob.hmax, RC_NULL_AREA,
                             *o.chf);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *o.chf)) return;
    if (!rcBuildRegionsMonotone(&ctx, *o.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return;

    o.cset = rcAllocContourSet();
    if (!o.cset || !rcBuildContours(&ctx, *o.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *o.cset)) return;
    if (o.cset->nconts == 0) return;
    o.pmesh = rcAllocPolyMesh();
    if (!o.pmesh || !rcBuildPolyMesh(&ctx, *o.cset, cfg.maxVertsPerPoly, *o.pmesh)) return;
    o.dmesh = rcAllocPolyMeshDetail();
    if (!o.dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *o.pmesh, *o.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *o.dmesh))
        return;
    if (o.pmesh->npolys == 0) return;
    if (o.pmesh->nverts >= 0xffff) return;  // Detour indexes vertices with 16 bits

    // Detour areas are our area indexes; the poly flags carry one bit per area, so a query's
    // area mask is simply its include flags.
    for (int i = 0; i < o.pmesh->npolys; ++i) {
        const int area = o.pmesh->areas[i] > 0 ? o.pmesh->areas[i] - 1 : 0;
        o.pmesh->areas[i] = static_cast<unsigned char>(area);
        o.pmesh->flags[i] = static_cast<unsigned short>(1u << area);
    }

    // Recast rounds span tops up to the next cell, so the surface it finds lies 0 to 1 cell
    // height above the ground. Lower the tile by half a cell: the error is then centred on the
    // true height and agents stand on flat ground instead of a hand's breadth above it.
    const float drop = cfg.ch * 0.5f;
    for (int i = 0; i < o.dmesh->nverts; ++i) o.dmesh->verts[i * 3 + 1] -= drop;
    o.pmesh->bmin[1] -= drop;
    o.pmesh->bmax[1] -= drop;

    dtNavMeshCreateParams p{};
    p.verts = o.pmesh->verts;
    p.vertCount = o.pmesh->nverts;
    p.polys = o.pmesh->polys;
    p.polyAreas = o.pmesh->areas;
    p.polyFlags = o.pmesh->flags;
    p.polyCount = o.pmesh->npolys;
    p.nvp = o.pmesh->nvp;
    p.detailMeshes = o.dmesh->meshes;
    p.detailVerts = o.dmesh->verts;
    p.detailVertsCount = o.dmesh->nverts;
    p.detailTris = o.dmesh->tris;
    p.detailTriCount = o.dmesh->ntris;
    p.walkableHeight = static_cast<float>(cfg.walkableHeight) * cfg.ch;
    p.walkableRadius = static_cast<float>(cfg.walkableRadius) * cfg.cs;
    p.walkableClimb = static_cast<float>(cfg.walkableClimb) * cfg.ch;
    p.tileX = job.tx;
    p.tileY = job.ty;
    p.tileLayer = 0;
    rcVcopy(p.bmin, o.pmesh->bmin);
    rcVcopy(p.bmax, o.pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) return;
    job.data = data;
    job.size = size;
    job.polys = o.pmesh->npolys;
}

int ilog2(unsigned v) {
    int r = 0;
    while (v > 1) {
        v >>= 1;
        ++r;
    }
    return r;
}

unsigned nextPow2(unsigned v) {
    unsigned p = 1;
    while (p < v) p <<= 1;
    return p;
}

}  // namespace

namespace {

uint64_t mixSettings(const Navigation::Settings& s) {
    uint64_t h = hash::kSeed;
    const float f[] = {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope};
    h = hash::bytes(h, f, sizeof f);
    return hash::word(h, static_cast<uint64_t>(s.tileSize));
}

uint64_t mixSources(uint64_t h, const std::vector<NavSourceMesh>& sources) {
    for (const NavSourceMesh& m : sources) {
        h = hash::word(h, static_cast<uint64_t>(static_cast<uint32_t>(m.area)));
        h = hash::bytes(h, m.triangles.data(), m.triangles.size() * sizeof(Vec3));
    }
    return h;
}

/// The mesh of the sources; its key is left for the caller to give.
NavMeshData buildUnkeyed(const std::vector<NavSourceMesh>& sources, const Navigation::Settings& settings,
                         unsigned threads = 0);

}  // namespace

uint64_t navMeshKey(const std::vector<NavSourceMesh>& sources, const Navigation::Settings& s) {
    return hash::finish(mixSources(mixSettings(s), sources));
}

namespace navdetail {
uint64_t worldMeshKey(const std::vector<SourceDigest>& colliders, const std::vector<NavSourceMesh>& extra,
                      const Navigation::Settings& s) {
    uint64_t h = mixSettings(s);
    for (const SourceDigest& c : colliders) {
        h = hash::word(h, static_cast<uint64_t>(static_cast<uint32_t>(c.area)));
        h = hash::word(h, c.digest);
    }
    h = hash::word(h, colliders.size());  // where the colliders end and the soups begin
    return hash::finish(mixSources(h, extra));
}
}  // namespace navdetail

NavMeshData buildNavMesh(const std::vector<NavSourceMesh>& sources, const Navigation::Settings& settings,
                         unsigned threads) {
    NavMeshData out = buildUnkeyed(sources, settings, threads);
    out.key = navMeshKey(sources, settings);
    return out;
}

namespace {

NavMeshData buildUnkeyed(const std::vector<NavSourceMesh>& sources, const Navigation::Settings& settings,
                         unsigned threads) {
    const auto t0 = std::chrono::steady_clock::now();
    NavMeshData out;

    // Flatten the sources: walkable triangles keep their area when flat enough (either winding:
    // colliders do not agree on one), steeper ones and obstacles are solid but not walkable.
    BuildInput in;
    in.bmin[0] = in.bmin[1] = in.bmin[2] = std::numeric_limits<float>::max();
    in.bmax[0] = in.bmax[1] = in.bmax[2] = -std::numeric_limits<float>::max();
    const float walkableCos = std::cos(settings.agentMaxSlope * 3.14159265f / 180.0f);
    bool anyWalkable = false;
    for (const NavSourceMesh& m : sources) {
        if (m.area < 0 || m.area >= 16) continue;  // the poly flags hold 16 areas
        const bool obstacle = m.area == navareas::kNotWalkable;
        const size_t n = m.triangles.size() / 3;
        for (size_t t = 0; t < n; ++t) {
            const Vec3& a = m.triangles[t * 3];
            const Vec3& b = m.triangles[t * 3 + 1];
            const Vec3& c = m.triangles[t * 3 + 2];
            unsigned char area = RC_NULL_AREA;
            if (!obstacle) {
                const Vec3 nrm = Vec3::cross(b - a, c - a);
                const float len = nrm.length();
                if (len > 0 && std::fabs(nrm.y) / len >= walkableCos) {
                    area = recastArea(m.area);
                    anyWalkable = true;
                }
            }
            for (const Vec3* v : {&a, &b, &c}) {
                in.verts.insert(in.verts.end(), {v->x, v->y, v->z});
                in.bmin[0] = std::min(in.bmin[0], v->x);
                in.bmin[1] = std::min(in.bmin[1], v->y);
                in.bmin[2] = std::min(in.bmin[2], v->z);
                in.bmax[0] = std::max(in.bmax[0], v->x);
                in.bmax[1] = std::max(in.bmax[1], v->y);
                in.bmax[2] = std::max(in.bmax[2], v->z);
            }
            in.areas.push_back(area);
        }
        if (obstacle && n > 0) {
            std::vector<Vec3> hull = hullXZ(
                std::vector<Vec3>(m.triangles.begin(), m.triangles.begin() + static_cast<std::ptrdiff_t>(n * 3)));
            if (hull.empty()) continue;
            Obstacle ob;
            ob.hmin = ob.hmax = m.triangles[0].y;
            for (size_t i = 0; i < n * 3; ++i) {
                ob.hmin = std::min(ob.hmin, m.triangles[i].y);
                ob.hmax = std::max(ob.hmax, m.triangles[i].y);
            }
            // A cell of slack below and two above: span tops are rounded to the cell height.
            ob.hmin -= settings.cellHeight;
            ob.hmax += 2 * settings.cellHeight;
            ob.minX = ob.maxX = hull[0].x;
            ob.minZ = ob.maxZ = hull[0].z;
            for (const Vec3& p : hull) {
                ob.hull.insert(ob.hull.end(), {p.x, p.y, p.z});
                ob.minX = std::min(ob.minX, p.x);
                ob.maxX = std::max(ob.maxX, p.x);
                ob.minZ = std::min(ob.minZ, p.z);
                ob.maxZ = std::max(ob.maxZ, p.z);
            }
            in.obstacles.push_back(std::move(ob));
        }
    }
    if (!anyWalkable) {
        out.buildMilliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        return out;
    }
    out.refused = unusable(settings, in.bmin, in.bmax);
    if (!out.refused.empty()) {
        out.buildMilliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        return out;
    }
    // Room above the highest surface for the agents' clearance test.
    in.bmax[1] += settings.agentHeight;

    // Tiles: grow the tile size until the tile index fits the 32-bit polygon reference beside
    // enough bits for the polygons of a tile and the salt. A tile wider than the whole grid
    // would only be a larger empty heightfield.
    int gw = 0, gh = 0;
    rcCalcGridSize(in.bmin, in.bmax, settings.cellSize, &gw, &gh);
    int tileSize = std::clamp(settings.tileSize, 8, std::max({8, gw, gh}));
    int tilesX = 0, tilesY = 0;
    for (;;) {
        tilesX = (gw + tileSize - 1) / tileSize;
        tilesY = (gh + tileSize - 1) / tileSize;
        if (tilesX * tilesY <= (1 << 14)) break;
        tileSize *= 2;
    }
    const rcConfig cfg = makeConfig(settings, tileSize);
    const float tileWorld = static_cast<float>(tileSize) * settings.cellSize;
    const float border = static_cast<float>(cfg.borderSize) * settings.cellSize;

    std::vector<TileJob> jobs(static_cast<size_t>(tilesX * tilesY));
    for (int y = 0; y < tilesY; ++y)
        for (int x = 0; x < tilesX; ++x) {
            jobs[static_cast<size_t>(y) * tilesX + x].tx = x;
            jobs[static_cast<size_t>(y) * tilesX + x].ty = y;
        }
    auto tileRange = [&](float lo, float hi, float origin, int count, int& first, int& last) {
        first = std::max(0, static_cast<int>(std::floor((lo - border - origin) / tileWorld)));
        last = std::min(count - 1, static_cast<int>(std::floor((hi + border - origin) / tileWorld)));
    };
    const size_t ntris = in.areas.size();
    for (size_t t = 0; t < ntris; ++t) {
        const float* v = &in.verts[t * 9];
        const float x0 = std::min({v[0], v[3], v[6]}), x1 = std::max({v[0], v[3], v[6]});
        const float z0 = std::min({v[2], v[5], v[8]}), z1 = std::max({v[2], v[5], v[8]});
        int fx, lx, fz, lz;
        tileRange(x0, x1, in.bmin[0], tilesX, fx, lx);
        tileRange(z0, z1, in.bmin[2], tilesY, fz, lz);
        for (int y = fz; y <= lz; ++y)
            for (int x = fx; x <= lx; ++x)
                jobs[static_cast<size_t>(y) * tilesX + x].tris.push_back(static_cast<uint32_t>(t));
    }
    for (size_t i = 0; i < in.obstacles.size(); ++i) {
        const Obstacle& ob = in.obstacles[i];
        int fx, lx, fz, lz;
        tileRange(ob.minX, ob.maxX, in.bmin[0], tilesX, fx, lx);
        tileRange(ob.minZ, ob.maxZ, in.bmin[2], tilesY, fz, lz);
        for (int y = fz; y <= lz; ++y)
            for (int x = fx; x <= lx; ++x)
                jobs[static_cast<size_t>(y) * tilesX + x].obstacles.push_back(static_cast<uint32_t>(i));
    }

    // the tiles do not depend on one another, so any number of threads builds the same mesh; a
    // tile that throws (out of memory) fails the build on the caller's thread, the tiles built
    // meanwhile freed
    std::atomic<size_t> next{0};
    const unsigned hw = threads ? threads : std::max(1u, std::thread::hardware_concurrency());
    try {
        shareOut(std::min<size_t>({hw, 8, jobs.size()}), [&](const std::atomic<bool>& stop) {
            for (size_t i; !stop && (i = next.fetch_add(1)) < jobs.size();)
                if (!jobs[i].tris.empty()) buildTile(in, cfg, jobs[i]);
        });
    } catch (...) {
        for (TileJob& j : jobs) dtFree(j.data);
        throw;
    }

    const int tileBits = std::min(ilog2(nextPow2(static_cast<unsigned>(tilesX * tilesY))), 14);
    dtNavMeshParams params{};
    rcVcopy(params.orig, in.bmin);
    params.tileWidth = tileWorld;
    params.tileHeight = tileWorld;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (22 - tileBits);

    auto mesh = std::make_shared<NavMeshData::Mesh>();
    mesh->nav = dtAllocNavMesh();
    bool ok = mesh->nav && dtStatusSucceed(mesh->nav->init(&params));
    for (TileJob& j : jobs) {
        if (!j.data) continue;
        if (ok && dtStatusSucceed(mesh->nav->addTile(j.data, j.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            out.polygons += j.polys;
            ++out.tiles;
        } else {
            dtFree(j.data);
        }
        j.data = nullptr;
    }
    if (ok && out.tiles > 0) out.mesh = std::move(mesh);
    else out.polygons = out.tiles = 0;
    out.buildMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return out;
}

}  // namespace

// ------------------------------------------------------------------ baked meshes
//
// A baked file holds a built mesh exactly as Detour keeps it: the mesh's parameters and each
// tile's data in tile order, so a mesh read back hands out the same polygon references (and the
// agents walk the same paths) as the one that was built. The file names the key of the geometry
// and settings it was built from; a checksum over the whole payload turns a damaged file into a
// rebuild instead of a mesh Detour would trust blindly.

namespace {

constexpr char kBakeMagic[8] = {'H', 'N', 'A', 'V', 'M', 'E', 'S', 'H'};
constexpr uint32_t kBakeVersion = 1;
// Tile data is Detour's in-memory layout: a file of another layout (or Detour version) is foreign.
constexpr uint32_t kBakeLayout =
    static_cast<uint32_t>(DT_NAVMESH_VERSION) << 24 | sizeof(dtMeshHeader) << 12 | sizeof(dtPoly) << 6 | sizeof(dtLink);
// a baked mesh is some tens of kilobytes; like every content file it is read only up to 64 MB
constexpr size_t kMaxBakedBytes = size_t(64) << 20;

struct BakeWriter {
    std::string bytes;
    template <class T>
    void put(const T& v) {
        bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
};

struct BakeReader {
    const std::string& bytes;
    size_t at = 0;
    template <class T>
    bool get(T& v) {
        if (bytes.size() - at < sizeof v) return false;
        std::memcpy(&v, bytes.data() + at, sizeof v);
        at += sizeof v;
        return true;
    }
};

// What is wrong with one tile of a baked file, or null when Detour may take it. Detour trusts a
// tile's header: its counts place every section of the data, and the indices inside the polygons,
// detail meshes, bounding volumes and off-mesh links are followed without a check. A file whose
// checksum was made good over a lying header must not reach it.
const char* tileProblem(const unsigned char* data, int32_t size) {
    auto aligned = [](int64_t bytes) { return (bytes + 3) & ~int64_t(3); };
    if (size < aligned(sizeof(dtMeshHeader))) return "holds a tile shorter than its header";
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return "holds a tile of another format";
    const int64_t counts[] = {h.polyCount,       h.vertCount,      h.maxLinkCount, h.detailMeshCount,
                              h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
    for (int64_t n : counts)
        if (n < 0 || n > size) return "holds a tile whose header counts more than the tile holds";
    if (h.polyCount == 0 || h.maxLinkCount == 0 || h.offMeshBase < 0 || h.offMeshBase > h.polyCount ||
        h.detailMeshCount < h.offMeshBase)
        return "holds a tile whose header does not add up";
    // the sections in Detour's order
    const int64_t header = aligned(sizeof(dtMeshHeader));
    const int64_t verts = aligned(int64_t(sizeof(float)) * 3 * h.vertCount);
    const int64_t polys = aligned(int64_t(sizeof(dtPoly)) * h.polyCount);
    const int64_t links = aligned(int64_t(sizeof(dtLink)) * h.maxLinkCount);
    const int64_t details = aligned(int64_t(sizeof(dtPolyDetail)) * h.detailMeshCount);
    const int64_t detailVerts = aligned(int64_t(sizeof(float)) * 3 * h.detailVertCount);
    const int64_t detailTris = aligned(int64_t(4) * h.detailTriCount);
    const int64_t bvNodes = aligned(int64_t(sizeof(dtBVNode)) * h.bvNodeCount);
    const int64_t offMesh = aligned(int64_t(sizeof(dtOffMeshConnection)) * h.offMeshConCount);
    if (header + verts + polys + links + details + detailVerts + detailTris + bvNodes + offMesh > size)
        return "holds a tile whose header counts more than the tile holds";

    const unsigned char* at = data + header + verts;
    for (int i = 0; i < h.polyCount; ++i) {
        dtPoly p;
        std::memcpy(&p, at + int64_t(sizeof(dtPoly)) * i, sizeof p);
        if (p.vertCount < 2 || p.vertCount > DT_VERTS_PER_POLYGON)
            return "holds a polygon with an impossible corner count";
        for (int v = 0; v < p.vertCount; ++v) {
            if (p.verts[v] >= h.vertCount) return "holds a polygon with a corner past the tile's vertices";
            const unsigned short nei = p.neis[v];
            if (!(nei & DT_EXT_LINK) && nei > h.polyCount)
                return "holds a polygon with a neighbour past the tile's polygons";
        }
        const bool offMeshPoly = p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
        if (offMeshPoly != (i >= h.offMeshBase)) return "holds a polygon of the wrong kind for its place";
        if (offMeshPoly) continue;
        dtPolyDetail d;
        std::memcpy(&d, data + header + verts + polys + links + int64_t(sizeof(dtPolyDetail)) * i, sizeof d);
        if (int64_t(d.vertBase) + d.vertCount > h.detailVertCount || int64_t(d.triBase) + d.triCount > h.detailTriCount)
            return "holds a detail mesh past the tile's detail vertices or triangles";
        const unsigned char* tris = data + header + verts + polys + links + details + detailVerts;
        for (int t = 0; t < d.triCount; ++t)
            for (int k = 0; k < 3; ++k)
                if (tris[(int64_t(d.triBase) + t) * 4 + k] >= p.vertCount + d.vertCount)
                    return "holds a detail triangle with a corner past its polygon";
    }
    const unsigned char* nodes = data + header + verts + polys + links + details + detailVerts + detailTris;
    for (int i = 0; i < h.bvNodeCount; ++i) {
        dtBVNode n;
        std::memcpy(&n, nodes + int64_t(sizeof(dtBVNode)) * i, sizeof n);
        if (n.i >= h.polyCount || (n.i < 0 && -int64_t(n.i) > h.bvNodeCount - i))
            return "holds a bounding volume that points past the tile";
    }
    const unsigned char* cons = nodes + bvNodes;
    for (int i = 0; i < h.offMeshConCount; ++i) {
        dtOffMeshConnection c;
        std::memcpy(&c, cons + int64_t(sizeof(dtOffMeshConnection)) * i, sizeof c);
        if (c.poly >= h.polyCount) return "holds an off-mesh link past the tile's polygons";
    }
    return nullptr;
}

}  // namespace

std::string bakedNavMeshFile(uint64_t key) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.navmesh", static_cast<unsigned long long>(key));
    return name;
}

bool writeBakedNavMesh(const std::string& folder, const NavMeshData& d, std::string& error) {
    const dtNavMesh* nav = navdetail::detourMesh(d);
    if (!nav) return error = "there is no mesh to write", false;
    BakeWriter payload;
    const dtNavMeshParams* params = nav->getParams();
    payload.put(*params);
    int32_t tiles = 0;
    for (int i = 0; i < nav->getMaxTiles(); ++i)
        if (const dtMeshTile* t = nav->getTile(i); t && t->header && t->dataSize > 0) ++tiles;
    payload.put(tiles);
    payload.put(static_cast<int32_t>(d.polygons));
    for (int i = 0; i < nav->getMaxTiles(); ++i) {
        const dtMeshTile* t = nav->getTile(i);
        if (!t || !t->header || t->dataSize <= 0) continue;
        payload.put(static_cast<int32_t>(t->dataSize));
        payload.bytes.append(reinterpret_cast<const char*>(t->data), static_cast<size_t>(t->dataSize));
    }
    BakeWriter file;
    file.bytes.append(kBakeMagic, sizeof kBakeMagic);
    file.put(kBakeVersion);
    file.put(kBakeLayout);
    file.put(d.key);
    file.put(hash::finish(hash::bytes(d.key, payload.bytes.data(), payload.bytes.size())));
    file.bytes += payload.bytes;

    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path path = fs::path(folder) / bakedNavMeshFile(d.key);
    const fs::path part = fs::path(path).concat(".part");
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
        if (!out.flush()) {
            fs::remove(part, ec);
            return error = "cannot write " + part.string(), false;
        }
    }
    // in place at once: a reader never sees half a file
    fs::rename(part, path, ec);
    if (ec) {
        fs::remove(part, ec);
        return error = "cannot write " + path.string() + ": " + ec.message(), false;
    }
    return true;
}

NavMeshData readBakedNavMesh(const std::string& folder, uint64_t key, std::string& problem) {
    const auto t0 = std::chrono::steady_clock::now();
    problem.clear();
    namespace fs = std::filesystem;
    const fs::path path = fs::path(folder) / bakedNavMeshFile(key);
    std::error_code ec;
    if (folder.empty() || !fs::is_regular_file(path, ec)) return {};
    const auto size = fs::file_size(path, ec);
    if (ec || size > kMaxBakedBytes)
        return problem = "the baked mesh " + path.string() + " is too large to be one", NavMeshData{};
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        if (!in.good() && !in.eof()) return problem = "cannot read the baked mesh " + path.string(), NavMeshData{};
    }
    auto bad = [&](const char* why) {
        problem = "the baked mesh " + path.string() + " " + why + "; the mesh is built anew";
        return NavMeshData{};
    };
    BakeReader r{bytes};
    char magic[sizeof kBakeMagic];
    uint32_t version = 0, layout = 0;
    uint64_t storedKey = 0, checksum = 0;
    if (!r.get(magic) || std::memcmp(magic, kBakeMagic, sizeof magic) != 0) return bad("is not a baked mesh");
    if (!r.get(version) || version != kBakeVersion || !r.get(layout) || layout != kBakeLayout)
        return bad("is of another format");
    if (!r.get(storedKey) || storedKey != key) return bad("holds the mesh of other geometry");
    if (!r.get(checksum) || hash::finish(hash::bytes(key, bytes.data() + r.at, bytes.size() - r.at)) != checksum)
        return bad("is damaged");

    dtNavMeshParams params{};
    int32_t tiles = 0, polygons = 0;
    if (!r.get(params) || !r.get(tiles) || !r.get(polygons) || tiles <= 0 || tiles > params.maxTiles ||
        params.maxTiles > (1 << 14) || params.maxPolys <= 0 || params.maxPolys > (1 << 22))
        return bad("is damaged");
    auto mesh = std::make_shared<NavMeshData::Mesh>();
    mesh->nav = dtAllocNavMesh();
    if (!mesh->nav || !dtStatusSucceed(mesh->nav->init(&params))) return bad("has parameters Detour refuses");
    for (int32_t i = 0; i < tiles; ++i) {
        int32_t n = 0;
        if (!r.get(n) || n <= static_cast<int32_t>(sizeof(dtMeshHeader)) ||
            bytes.size() - r.at < static_cast<size_t>(n))
            return bad("is cut short");
        if (const char* why = tileProblem(reinterpret_cast<const unsigned char*>(bytes.data() + r.at), n))
            return bad(why);
        auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<size_t>(n), DT_ALLOC_PERM));
        if (!data) return bad("does not fit in memory");
        std::memcpy(data, bytes.data() + r.at, static_cast<size_t>(n));
        r.at += static_cast<size_t>(n);
        if (!dtStatusSucceed(mesh->nav->addTile(data, n, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            return bad("holds a tile Detour refuses");
        }
    }
    if (r.at != bytes.size()) return bad("has bytes after its last tile");
    NavMeshData out;
    out.mesh = std::move(mesh);
    out.key = key;
    out.tiles = tiles;
    out.polygons = polygons;
    out.buildMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return out;
}

namespace {

/// The last few meshes built in this process, most recent first. Meshes are immutable once
/// built, so worlds on any thread may share them; an evicted mesh lives on while a world uses it.
struct MeshCache {
    static constexpr size_t kCapacity = 8;
    std::mutex mutex;
    std::list<NavMeshData> entries;
};

MeshCache& meshCache() {
    static MeshCache cache;
    return cache;
}

}  // namespace

namespace navdetail {
NavMeshData cachedNavMeshByKey(uint64_t key, const std::function<const std::vector<NavSourceMesh>&()>& sources,
                               const Navigation::Settings& settings, MeshSource* source, const BakedMeshes* baked) {
    MeshCache& cache = meshCache();
    {
        std::lock_guard lock(cache.mutex);
        for (auto it = cache.entries.begin(); it != cache.entries.end(); ++it)
            if (it->key == key) {
                cache.entries.splice(cache.entries.begin(), cache.entries, it);
                if (source) *source = MeshSource::Cache;
                return cache.entries.front();
            }
    }
    // Read or built outside the lock: other worlds keep reading the cache meanwhile.
    NavMeshData found;
    if (baked && !baked->folder.empty() && !baked->writeBuilt) {
        found = readBakedNavMesh(baked->folder, key, baked->problem);
        if (source && !found.empty()) *source = MeshSource::Baked;
    }
    if (found.empty()) {
        if (source) *source = MeshSource::Built;
        found = buildUnkeyed(sources(), settings);
        found.key = key;  // an empty result too: the same geometry again is not built again
        if (found.empty()) return found;
        if (baked && !baked->folder.empty() && baked->writeBuilt &&
            !writeBakedNavMesh(baked->folder, found, baked->problem))
            baked->problem = "the mesh could not be baked: " + baked->problem;
    }
    std::lock_guard lock(cache.mutex);
    for (auto it = cache.entries.begin(); it != cache.entries.end(); ++it)
        if (it->key == key) {  // made meanwhile by another world: share that one
            cache.entries.splice(cache.entries.begin(), cache.entries, it);
            return cache.entries.front();
        }
    cache.entries.push_front(found);
    while (cache.entries.size() > MeshCache::kCapacity) cache.entries.pop_back();
    return found;
}
}  // namespace navdetail

void clearNavMeshCache() {
    MeshCache& cache = meshCache();
    std::lock_guard lock(cache.mutex);
    cache.entries.clear();
}

NavMeshData cachedNavMesh(const std::vector<NavSourceMesh>& sources, const Navigation::Settings& settings,
                          bool* fromCache) {
    navdetail::MeshSource from = navdetail::MeshSource::Built;
    NavMeshData d = navdetail::cachedNavMeshByKey(
        navMeshKey(sources, settings), [&]() -> const std::vector<NavSourceMesh>& { return sources; }, settings, &from,
        nullptr);
    if (fromCache) *fromCache = from == navdetail::MeshSource::Cache;
    return d;
}

}  // namespace platform
