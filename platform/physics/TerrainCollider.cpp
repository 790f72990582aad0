// The terrain collider: its height grid (generated the same way on every machine, or the scene's
// own) and the height lookup on the surface the physics collides with.
#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "platform/physics/Internal.h"

namespace platform {

using physics_internal::digestOfHeights;
using physics_internal::Pose;

void TerrainCollider::describe(TypeBuilder<TerrainCollider>& d) {
    d.base<Collider>()
        .engine()
        .field("size", &TerrainCollider::size)
        .field("resolution", &TerrainCollider::resolution)
        .field("seed", &TerrainCollider::seed)
        .field("roughness", &TerrainCollider::roughness)
        .field("flatRadius", &TerrainCollider::flatRadius)
        .field("heights", &TerrainCollider::heights);
}

namespace {

// Our own integer hash (the finaliser of a well-known 32-bit mixer): the ground must come out
// the same on every machine, so no library random source takes part.
uint32_t mix(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

double lattice(uint32_t seed, uint32_t octave, int32_t x, int32_t z) {
    uint32_t h = mix(
        seed ^ mix(octave * 0x9E3779B9u ^ mix(static_cast<uint32_t>(x) ^ mix(static_cast<uint32_t>(z) + 0x632BE5ABu))));
    return static_cast<double>(h >> 8) * (1.0 / 16777216.0);
}

double smooth(double t) { return t * t * (3 - 2 * t); }

/// Fractal value noise over the grid, stretched to 0..1, then flattened to the bottom (height 0,
/// the terrain object's own height) near the centre: a level hunting ground in a ring of hills. Only + - * / and sqrt
/// (exactly rounded) are used, so the result is the same everywhere.
std::vector<float> generateGround(int res, int32_t seed, float roughness, float flatRadius, float sizeX, float sizeZ) {
    const size_t n = static_cast<size_t>(res) * res;
    std::vector<double> h(n, 0.0);
    const double persistence = std::clamp(static_cast<double>(roughness), 0.0, 1.0);
    double amplitude = 1;
    uint32_t octave = 0;
    // from 4 cells across the field down to cells of two grid steps
    for (int cells = 4; cells * 2 <= std::max(res - 1, 8); cells *= 2, ++octave, amplitude *= persistence) {
        if (amplitude <= 0) break;
        for (int row = 0; row < res; ++row) {
            double v = static_cast<double>(row) / (res - 1) * cells;
            int32_t iz = std::min(static_cast<int32_t>(v), cells - 1);
            double tz = smooth(v - iz);
            for (int col = 0; col < res; ++col) {
                double u = static_cast<double>(col) / (res - 1) * cells;
                int32_t ix = std::min(static_cast<int32_t>(u), cells - 1);
                double tx = smooth(u - ix);
                auto s = static_cast<uint32_t>(seed);
                double a = lattice(s, octave, ix, iz), b = lattice(s, octave, ix + 1, iz);
                double c = lattice(s, octave, ix, iz + 1), d = lattice(s, octave, ix + 1, iz + 1);
                double top = a + (b - a) * tx, bottom = c + (d - c) * tx;
                h[static_cast<size_t>(row) * res + col] += amplitude * (top + (bottom - top) * tz);
            }
        }
    }
    auto [lo, hi] = std::minmax_element(h.begin(), h.end());
    const double low = *lo, range = *hi - *lo;
    for (double& v : h) v = range > 1e-12 ? (v - low) / range : 0.5;
    if (flatRadius > 0) {
        // fully flat in the inner part of the radius, blending smoothly out to the radius
        const double floor = 0.0;
        const double inner = 0.6 * flatRadius, outer = flatRadius;
        for (int row = 0; row < res; ++row)
            for (int col = 0; col < res; ++col) {
                double dx = (static_cast<double>(col) / (res - 1) - 0.5) * sizeX;
                double dz = (static_cast<double>(row) / (res - 1) - 0.5) * sizeZ;
                double dist = std::sqrt(dx * dx + dz * dz);
                if (dist >= outer) continue;
                double keep = dist <= inner ? 0.0 : smooth((dist - inner) / (outer - inner));
                double& v = h[static_cast<size_t>(row) * res + col];
                v = floor + (v - floor) * keep;
            }
    }
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<float>(h[i]);
    return out;
}

}  // namespace

const std::vector<float>& TerrainCollider::grid() const {
    const int res = physics_internal::terrainResolution(*this);
    const size_t n = static_cast<size_t>(res) * res;
    if (heights.size() == n) return heights;
    if (!heights.empty())
        sceneFault("heights", "has " + std::to_string(heights.size()) + " values, the resolution " +
                                  std::to_string(res) + " needs " + std::to_string(n) +
                                  "; the ground is generated instead");
    GridKey key{res, seed, roughness, flatRadius, size.x, size.z};
    if (!generated_ || generated_->size() != n || !(generatedFor_ == key)) {
        // every load of a scene makes the same few grounds again: keep the last ones made, with
        // their digests (the navigation asks for one at every load)
        struct Made {
            GridKey key;
            std::shared_ptr<const std::vector<float>> grid;
            uint64_t digest = 0;
        };
        static std::mutex mutex;
        static std::vector<Made> recent;
        constexpr size_t kKept = 8;
        std::lock_guard lock(mutex);
        auto hit = std::find_if(recent.begin(), recent.end(), [&](const Made& e) { return e.key == key; });
        if (hit != recent.end()) {
            std::rotate(recent.begin(), hit, hit + 1);  // most recent first
        } else {
            auto made = std::make_shared<const std::vector<float>>(
                generateGround(res, seed, roughness, flatRadius, size.x, size.z));
            const uint64_t digest = digestOfHeights(*made);
            recent.insert(recent.begin(), {key, std::move(made), digest});
            if (recent.size() > kKept) recent.pop_back();
        }
        generated_ = recent.front().grid;
        generatedDigest_ = recent.front().digest;
        generatedFor_ = key;
    }
    return *generated_;
}

uint64_t TerrainCollider::gridDigest() const {
    const std::vector<float>& g = grid();
    if (&g == generated_.get()) return generatedDigest_;
    // The scene's own heights may be edited in place at any time: they are digested afresh.
    return digestOfHeights(g);
}

float TerrainCollider::heightAt(float worldX, float worldZ) const {
    const Pose o = physics_internal::worldPose(object());
    const int res = physics_internal::terrainResolution(*this);
    // into the terrain's own space (turned about y at most, as ground is)
    Vec3 v = o.rot.inverse() * (Vec3{worldX, o.pos.y, worldZ} - o.pos);
    float lx = (o.scale.x != 0 ? v.x / o.scale.x : 0) - center.x;
    float lz = (o.scale.z != 0 ? v.z / o.scale.z : 0) - center.z;
    if (size.x <= 0 || size.z <= 0) return o.pos.y;
    float fx = (lx / size.x + 0.5f) * static_cast<float>(res - 1);
    float fz = (lz / size.z + 0.5f) * static_cast<float>(res - 1);
    if (!(fx >= 0 && fz >= 0 && fx <= static_cast<float>(res - 1) && fz <= static_cast<float>(res - 1))) return o.pos.y;
    int col = std::min(static_cast<int>(fx), res - 2), row = std::min(static_cast<int>(fz), res - 2);
    float tx = fx - static_cast<float>(col), tz = fz - static_cast<float>(row);
    const std::vector<float>& g = grid();
    auto at = [&](int c, int r) { return g[static_cast<size_t>(r) * res + c]; };
    float h00 = at(col, row), h10 = at(col + 1, row), h01 = at(col, row + 1), h11 = at(col + 1, row + 1);
    // linear over the cell's two triangles, split as the physics heightfield splits them, so
    // the ground drawn, walked and collided with is one surface
    float h = tx + tz <= 1 ? h00 + (h10 - h00) * tx + (h01 - h00) * tz
                           : h11 + (h01 - h11) * (1 - tx) + (h10 - h11) * (1 - tz);
    Vec3 local{lx + center.x, center.y + h * size.y, lz + center.z};
    return (o.pos + o.rot * Vec3::scale(o.scale, local)).y;
}

}  // namespace platform
