// Between the mesh builder and the navigation service: where a world's mesh comes from. Not a
// public header: the Detour type stays out of Navigation.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/nav/Navigation.h"

class dtNavMesh;

namespace platform::navdetail {

dtNavMesh* detourMesh(const NavMeshData& d);

enum class MeshSource { Built, Cache, Baked };

/// A world's baked meshes: read from `folder` on a miss of the process cache or, when
/// `writeBuilt`, built and written there. `problem` says why the folder was of no use.
struct BakedMeshes {
    std::string folder;
    bool writeBuilt = false;
    mutable std::string problem;
};

/// A collider source as the key of its mesh sees it: its area and the physics' digest of its
/// shape, pose and (for a terrain) heights.
struct SourceDigest {
    int area = navareas::kWalkable;
    uint64_t digest = 0;
};

/// The key of a world's mesh without a triangle made: the settings, the collider sources'
/// digests in order, then the triangle soups added beside them (hashed whole, as `navMeshKey`
/// hashes its sources).
uint64_t worldMeshKey(const std::vector<SourceDigest>& colliders, const std::vector<NavSourceMesh>& extra,
                      const Navigation::Settings& settings);

/// The mesh of `key`: from the process-wide cache, else the baked folder, else built (and
/// baked when asked) from what `sources` gathers, called only then; `source` says which. The
/// mesh carries `key` whichever way it came.
NavMeshData cachedNavMeshByKey(uint64_t key, const std::function<const std::vector<NavSourceMesh>&()>& sources,
                               const Navigation::Settings& settings, MeshSource* source, const BakedMeshes* baked);

}  // namespace platform::navdetail
