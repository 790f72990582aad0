// A coarser level of detail of a model's primitive for when it is far and small on the screen:
// its vertices clustered on a grid (each cell's vertices become its first one), the triangles
// that collapse dropped. The kept vertices are the primitive's own, so the coarse level is only
// another list of indices over the same vertices. On a skinned primitive a vertex merges only
// with those led by the same joint, so a far animal's legs never web together as it runs.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/model/ModelData.h"

namespace platform {

/// The triangles of `indices` over `vertices` clustered on cells of `cell` metres.
std::vector<uint32_t> clusterTriangles(const std::vector<ModelVertex>& vertices, const std::vector<uint32_t>& indices,
                                       float cell);

/// A coarse level for a primitive of a model whose rest box has the diagonal `diagonal`: the
/// finest clustering that keeps no more than `share` of its triangles, tried over a few cell
/// sizes; empty when none does (the primitive is drawn as it is at every distance).
std::vector<uint32_t> coarseLevel(const std::vector<ModelVertex>& vertices, const std::vector<uint32_t>& indices,
                                  float diagonal, float share = 0.45f);

}  // namespace platform
