// Grass tufts and bushes scattered over a terrain by its GroundCover, by the thousand: placed
// once, deterministically (a hash of the cell, so every run and every machine sees the same
// plants), never on steep slopes or in water, bushes kept out of the middle where the animals
// run. Each frame the plants near enough are gathered by chunk, culled to the view, thinned to
// the quality's density and shrunk away toward their distance so they fade rather than pop.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/desktop/Primitives.h"

namespace platform {
class Component;
class TerrainCollider;
class GroundCover;
}  // namespace platform

namespace platform::desktop {

struct Plant {
    Vec3 position;
    float scale = 1;
    float yaw = 0;   ///< radians
    float tint = 0;  ///< -1..1: a little lighter or darker
    float rank = 0;  ///< 0..1: drawn while below the density asked for
};

/// A rectangle of water seen from above (plants keep out of it).
struct WaterArea {
    float x0, z0, x1, z1;
};

/// The plants of one terrain, placed once.
class PlantField {
public:
    static constexpr float kChunk = 16;

    /// Scatter over the terrain: `perSquareMetre` plants at full density, none within
    /// `clearRadius` of the terrain's centre, none in `water`, none steeper than `maxSlope`
    /// (1 - the normal's y).
    void scatter(const TerrainCollider& terrain, float perSquareMetre, float clearRadius, float maxSlope,
                 const std::vector<WaterArea>& water, uint32_t seed, float minScale, float maxScale);
    size_t size() const;

    /// The plants within `distance` of `eye` in the view's cone (`forward`, half-angle by its
    /// cosine), of rank below `density`.
    template <class F>
    void gather(const Vec3& eye, const Vec3& forward, float cosHalfAngle, float distance, float density,
                F&& each) const {
        if (chunks_.empty()) return;
        const float r = kChunk * 0.7072f;
        for (const Chunk& c : chunks_) {
            const Vec3 d{c.centre.x - eye.x, 0, c.centre.z - eye.z};
            const float len = d.length();
            if (len > distance + r) continue;
            if (len > r) {
                // a chunk wholly outside the view's cone is skipped
                const float along = (d.x * forward.x + d.z * forward.z) / len;
                const float flat = std::sqrt(std::max(0.0f, 1 - forward.y * forward.y));
                const float widen = std::asin(std::min(1.0f, r / len));
                if (std::acos(std::clamp(along / std::max(flat, 1e-3f), -1.0f, 1.0f)) - widen > std::acos(cosHalfAngle))
                    continue;
            }
            for (size_t i = c.first; i < c.first + c.count; ++i) {
                const Plant& p = plants_[i];
                if (p.rank >= density) continue;
                const float dx = p.position.x - eye.x, dz = p.position.z - eye.z;
                const float dist = std::sqrt(dx * dx + dz * dz);
                if (dist < distance) each(p, dist);
            }
        }
    }

    Ref<Component> terrain;  ///< what it was scattered for
    uint64_t key = 0;        ///< of the terrain and its cover's settings

private:
    struct Chunk {
        Vec3 centre;
        size_t first = 0, count = 0;
    };
    std::vector<Plant> plants_;
    std::vector<Chunk> chunks_;
};

/// A tuft of blades (two triangles each, one a side), `height` tall at scale 1.
MeshData makeGrassTuft(int blades = 7, float height = 0.45f);
/// A low rounded bush about a metre across.
MeshData makeBush();

}  // namespace platform::desktop
