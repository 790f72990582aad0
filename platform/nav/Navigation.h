// Navigation on Recast/Detour: a navigation mesh built from the scene's walkable geometry (the
// colliders whose `navArea` is "Walkable", with "Not Walkable" ones cut out as obstacles), areas
// by name, nearest-point sampling within a radius and an area mask, and agents moved over the
// mesh by a crowd.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Describe.h"
#include "platform/core/World.h"

namespace platform {

/// Area indexes by name: "Walkable" 0, "Not Walkable" 1, "Jump" 2.
namespace navareas {
inline constexpr int kWalkable = 0;
inline constexpr int kNotWalkable = 1;
inline constexpr int kJump = 2;
}  // namespace navareas
inline constexpr uint32_t kAllAreas = 0xffffffffu;

struct NavHit {
    bool hit = false;
    /// On a miss: the distinct miss value, every component +infinity.
    Vec3 position{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                  std::numeric_limits<float>::infinity()};
    float distance = std::numeric_limits<float>::infinity();
    int area = -1;
};

class NavAgent;
struct NavSourceMesh;
struct NavMeshData;

class Navigation final : public Service {
public:
    static Navigation& of(World& w);
    explicit Navigation(World& w);
    ~Navigation() override;

    struct Settings {
        float cellSize = 0.4f;
        float cellHeight = 0.2f;
        float agentHeight = 2.0f;
        float agentRadius = 0.5f;
        float agentMaxClimb = 0.9f;
        float agentMaxSlope = 45.0f;
        int tileSize = 64;  ///< cells per tile side
    };
    Settings settings;
    /// What the next build uses: a scene's NavMeshSettings, else `settings`.
    Settings effectiveSettings() const;

    /// Index of an area name, or -1.
    int areaFromName(std::string_view name) const;
    /// Nearest point of the mesh within `maxDistance` of `source` on an area of `areaMask`.
    bool samplePosition(const Vec3& source, NavHit& hit, float maxDistance, uint32_t areaMask = kAllAreas);

    /// The walkable geometry changed (a source collider enabled or disabled): rebuild when next needed.
    void markDirty() { dirty_ = true; }
    /// Build now if the geometry changed since the last build.
    void ensureBuilt();
    bool hasMesh() const;
    double lastBuildMilliseconds() const { return buildMs_; }
    int polygonCount() const;

    /// Frame step 2 (after physics): update the crowd and move the agents' objects.
    void onPhysics(World& w) override;
    void onSceneLoaded(World& w) override {
        (void)w;
        markDirty();
    }

    /// Geometry that is not a collider (generated ground, tests), merged with the colliders'.
    void addSourceMesh(NavSourceMesh mesh);
    void clearSourceMeshes();

    /// The mesh in use (shared with every world built from the same geometry and settings).
    const NavMeshData& meshData() const;
    /// The last build was served by the process-wide cache.
    bool lastBuildFromCache() const;
    /// Baked meshes: a folder of meshes built before, found by the key of their geometry and
    /// settings and read in place of a build (a mesh of other geometry is built as usual). With
    /// `writeBuilt`, every mesh this world builds is written there as well: that is how a
    /// content's meshes are baked.
    void setBakedFolder(std::string folder, bool writeBuilt = false);
    const std::string& bakedFolder() const;
    /// The last build was read from the baked folder.
    bool lastBuildFromBake() const;
    /// Agents currently walking in the crowd.
    int crowdAgentCount() const;
    /// Destinations handed to the crowd since the start: path searches and slides of a path's end.
    uint64_t moveRequestCount() const;
    /// Where the player is: agents farther than `radius` (on the ground plane, give or take a
    /// couple of metres so none flickers between the two) avoid each other more coarsely, with
    /// fewer neighbours and fewer sampled velocities. Avoidance is most of a crowd's cost, and
    /// far away nobody sees the difference. Without a focus every agent gets the full avoidance.
    void setFocus(const Vec3& focus, float radius);
    void clearFocus();
    /// Agents in the crowd with the coarse avoidance.
    int coarseAgentCount() const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    friend class NavAgent;
    bool needsBuild();
    std::unique_ptr<Impl> impl_;
    bool dirty_ = true;
    double buildMs_ = 0;
};

/// Input of the mesh builder: a world-space triangle soup (three vertices per triangle) and its
/// area index. Walkable areas are rasterised as ground; "Not Walkable" sources are obstacles.
struct NavSourceMesh {
    std::vector<Vec3> triangles;
    int area = navareas::kWalkable;
};

/// A built navigation mesh. The mesh itself is immutable once built and shared by everyone who
/// asks for the same geometry and settings.
struct NavMeshData {
    struct Mesh;
    std::shared_ptr<Mesh> mesh;  ///< empty when nothing walkable was found
    uint64_t key = 0;            ///< hash of the sources and the settings
    int polygons = 0;
    int tiles = 0;
    double buildMilliseconds = 0;
    std::string refused;  ///< why no mesh was built from what was there to build (bad settings, ...)
    bool empty() const { return !mesh; }
};

/// A baked mesh file: the mesh of `key` read from `folder`. Empty with `problem` set when the
/// file is there but cannot be used (damaged, of another format); empty and no problem when
/// there is none.
NavMeshData readBakedNavMesh(const std::string& folder, uint64_t key, std::string& problem);
/// Write a built mesh to `folder` (made if missing) under its key; false with `error` set.
bool writeBakedNavMesh(const std::string& folder, const NavMeshData& mesh, std::string& error);
/// The file name of a baked mesh in its folder.
std::string bakedNavMeshFile(uint64_t key);

/// Forget the process-wide cache of built meshes (meshes in use live on with their worlds).
void clearNavMeshCache();

/// Build a mesh from triangles, uncached, on up to `threads` threads (0: as many as the machine
/// has, at most 8).
NavMeshData buildNavMesh(const std::vector<NavSourceMesh>& sources, const Navigation::Settings& settings,
                         unsigned threads = 0);
/// The same through the process-wide cache of recent meshes (keyed by `navMeshKey`).
NavMeshData cachedNavMesh(const std::vector<NavSourceMesh>& sources, const Navigation::Settings& settings,
                          bool* fromCache = nullptr);
uint64_t navMeshKey(const std::vector<NavSourceMesh>& sources, const Navigation::Settings& settings);

void registerNavigationTypes(TypeRegistry& r);

}  // namespace platform
