#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/Collider.h"

namespace platform {

/// A heightfield centred on its object: `size` x by z, heights from 0 to size.y. Heights are the
/// scene data's `heights` (row-major, resolution x resolution, 0..1) or, when empty, made from
/// `seed` and `roughness` the same way on every machine.
class TerrainCollider : public Collider {
public:
    Vec3 size{200, 20, 200};
    int32_t resolution = 129;
    int32_t seed = 1;
    float roughness = 0.5f;
    float flatRadius = 0;  ///< around the centre the ground is flattened to this radius
    std::vector<float> heights;

    /// Height (world y) of the ground at a world x, z; the object's y when outside. Linear over
    /// the same two triangles per grid cell that the physics collides with and rays hit.
    float heightAt(float worldX, float worldZ) const;
    /// The resolution x resolution grid of normalised heights in use.
    const std::vector<float>& grid() const;
    /// A digest of grid(): equal for equal heights. A generated ground's is made with it, once.
    uint64_t gridDigest() const;
    static void describe(TypeBuilder<TerrainCollider>& d);

private:
    // The generated grid and the parameters it was made from.
    struct GridKey {
        int32_t resolution = 0, seed = 0;
        float roughness = 0, flatRadius = 0, sizeX = 0, sizeZ = 0;
        bool operator==(const GridKey&) const = default;
    };
    mutable std::shared_ptr<const std::vector<float>> generated_;  // shared with the process-wide cache
    mutable uint64_t generatedDigest_ = 0;                         // of *generated_
    mutable GridKey generatedFor_;
};

}  // namespace platform
