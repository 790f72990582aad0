/*
 * Makes coarser index lists by snapping vertices to a grid. clusterTriangles maps each vertex to
 * the first one in its cell and rewrites the triangles; coarseLevel calls it with growing cells
 * until the result is small enough.
 */
#include "platform/model/Simplify.h"

#include <cmath>
#include <unordered_map>

namespace platform {

namespace {

// The joint with the largest weight, the earlier slot winning a tie; -1 for a rigid vertex.
int leadJoint(const ModelVertex& v) {
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (v.weights[i] > v.weights[best]) best = i;
    return v.weights[best] > 0 ? v.joints[best] : -1;
}

}  // namespace

std::vector<uint32_t> clusterTriangles(const std::vector<ModelVertex>& vertices, const std::vector<uint32_t>& indices,
                                       float cell) {
    std::vector<uint32_t> out;
    // Written this way round so that NaN is caught too.
    if (!(cell > 0)) return indices;
    std::unordered_map<uint64_t, uint32_t> cells;
    std::vector<uint32_t> rep(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const ModelVertex& v = vertices[i];
        // Keeps 20 bits an axis. floor puts -0.2 with cell 0.5 in cell -1, masked to 0xfffff,
        // apart from cell 0.
        auto q = [&](float x) { return static_cast<uint64_t>(static_cast<int64_t>(std::floor(x / cell)) & 0xfffff); };
        const uint64_t key = q(v.position[0]) | (q(v.position[1]) << 20) | (q(v.position[2]) << 40) |
                             (static_cast<uint64_t>(leadJoint(v) + 1) & 0xf) << 60;
        rep[i] = cells.emplace(key, static_cast<uint32_t>(i)).first->second;
    }
    out.reserve(indices.size());
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        if (indices[t] >= rep.size() || indices[t + 1] >= rep.size() || indices[t + 2] >= rep.size()) continue;
        const uint32_t a = rep[indices[t]], b = rep[indices[t + 1]], c = rep[indices[t + 2]];
        // Two corners in one cell leave no area to draw.
        if (a == b || b == c || a == c) continue;
        out.insert(out.end(), {a, b, c});
    }
    return out;
}

std::vector<uint32_t> coarseLevel(const std::vector<ModelVertex>& vertices, const std::vector<uint32_t>& indices,
                                  float diagonal, float share) {
    // Under 64 triangles no coarse level is made.
    if (indices.size() < size_t{3} * 64 || !(diagonal > 0)) return {};
    for (float cells : {40.0f, 28.0f, 20.0f}) {
        std::vector<uint32_t> coarse = clusterTriangles(vertices, indices, diagonal / cells);
        // With share 0.45, 3000 indices allow at most 1350, or 450 triangles; an empty result is
        // refused.
        if (coarse.size() >= 3 && static_cast<float>(coarse.size()) <= share * static_cast<float>(indices.size()))
            return coarse;
    }
    return {};
}

}  // namespace platform
