// Between the mesh builder and the navigation service: where a world's mesh comes from. Not a
// public header: the Detour type stays out of Navigation.h.
#pragma once

#include <cstdint>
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

/// The mesh of `key`: from the process-wide cache, else the baked folder, else built (and
/// baked when asked); `source` says which.
NavMeshData cachedNavMeshByKey(uint64_t key, const std::vector<NavSourceMesh>& sources,
                               const Navigation::Settings& settings, MeshSource* source, const BakedMeshes* baked);

}  // namespace platform::navdetail
