// Shape geometry without Bullet: world poses, scaled sizes, bounds, navigation triangles and the
// digests that stand for them, and the terrain's height grid (generated the same way on every
// machine) with its height lookup.
#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <mutex>

#include "platform/core/Hash.h"
#include "platform/physics/Internal.h"

namespace platform {

using physics_internal::Kind;
using physics_internal::Pose;
using physics_internal::ShapeDims;

namespace {

/// A 64-bit digest of words fed in order. It only tells geometry apart (the navigation finds its
/// meshes by it), so unlike the ground's noise hash it is free to change between versions.
struct Digest {
    uint64_t h = hash::kSeed;
    void word(uint64_t w) { h = hash::word(h, w); }
    void floats(const float* p, size_t n) {
        size_t i = 0;
        for (; i + 2 <= n; i += 2)
            word(std::bit_cast<uint32_t>(p[i]) | static_cast<uint64_t>(std::bit_cast<uint32_t>(p[i + 1])) << 32);
        if (i < n) word(std::bit_cast<uint32_t>(p[i]));
        word(n);
    }
    void vec(const Vec3& v) {
        const float f[3] = {v.x, v.y, v.z};
        floats(f, 3);
    }
    uint64_t done() const { return hash::finish(h); }
};

uint64_t digestOfHeights(const std::vector<float>& g) {
    Digest d;
    d.floats(g.data(), g.size());
    return d.done();
}

}  // namespace

namespace physics_internal {

Kind kindOf(const Collider& c) {
    if (dynamic_cast<const CharacterController*>(&c)) return Kind::Character;
    if (dynamic_cast<const BoxCollider*>(&c)) return Kind::Box;
    if (dynamic_cast<const SphereCollider*>(&c)) return Kind::Sphere;
    if (dynamic_cast<const CapsuleCollider*>(&c)) return Kind::Capsule;
    if (dynamic_cast<const TerrainCollider*>(&c)) return Kind::Terrain;
    return Kind::None;
}

uint64_t chainOf(const SceneObject& o) {
    // which objects the pose comes through: a new parent puts a collider on another body
    const SceneObject* up[64];
    int n = 0;
    for (const SceneObject* p = &o; p && n < 64; p = p->parent()) up[n++] = p;
    uint64_t key = 0x9E3779B97F4A7C15ull;
    for (int i = n - 1; i >= 0; --i) key = (key ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(up[i]))) * 0x100000001B3ull;
    return key;
}

Pose worldPose(const SceneObject& o, uint64_t* chain) {
    if (chain) *chain = chainOf(o);
    const Transform& t = o.transform();  // the transform caches its world pose
    return {t.position(), t.rotation(), t.lossyScale()};
}

namespace {
float absMax(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }
float component(const Vec3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
/// A point given along a capsule's axis and across it.
Vec3 onAxis(int axis, float along, float p, float q) {
    if (axis == 0) return {along, p, q};
    if (axis == 2) return {p, q, along};
    return {p, along, q};
}
}  // namespace

ShapeDims dimsOf(Kind k, const Collider& c, const Vec3& s) {
    ShapeDims d;
    switch (k) {
        case Kind::Box: {
            const Vec3& size = static_cast<const BoxCollider&>(c).size;
            d.half = {std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f, std::fabs(size.z * s.z) * 0.5f};
            break;
        }
        case Kind::Sphere:
            d.radius = std::fabs(static_cast<const SphereCollider&>(c).radius) *
                       std::max(std::fabs(s.x), absMax(s.y, s.z));
            break;
        case Kind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            d.axis = std::clamp(cap.direction, 0, 2);
            float across = d.axis == 0 ? absMax(s.y, s.z) : (d.axis == 1 ? absMax(s.x, s.z) : absMax(s.x, s.y));
            d.radius = std::fabs(cap.radius) * across;
            d.height = std::max(std::fabs(cap.height * component(s, d.axis)), 2 * d.radius);
            break;
        }
        case Kind::Character: {
            const auto& cc = static_cast<const CharacterController&>(c);
            d.axis = 1;
            d.radius = std::fabs(cc.radius) * absMax(s.x, s.z);
            d.height = std::max(std::fabs(cc.height * s.y), 2 * d.radius);
            break;
        }
        case Kind::Terrain:
        case Kind::None:
            break;
    }
    return d;
}

Pose shapeFrame(Kind k, const Collider& c, const Pose& o, const ShapeDims& d) {
    Pose f;
    f.pos = o.pos + o.rot * Vec3::scale(o.scale, c.center);
    f.rot = o.rot;
    f.scale = o.scale;
    if (k == Kind::Character) {
        // upright, standing on the object's origin plus the centre offset
        f.pos.y += d.height * 0.5f;
        f.rot = Quat::identity();
    }
    return f;
}

int terrainResolution(const TerrainCollider& t) { return std::clamp(t.resolution, 2, 4097); }

namespace {

// three vertices at once, cheaper than a ranged insert (a terrain pushes tens of thousands)
inline void push3(std::vector<Vec3>& out, const Vec3& a, const Vec3& b, const Vec3& c) {
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}

void pushOutward(std::vector<Vec3>& out, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& inside) {
    Vec3 n = Vec3::cross(b - a, c - a);
    if (n.sqrLength() < 1e-14f) return;  // a pole of a ring strip
    Vec3 centroid = (a + b + c) / 3.0f;
    if (Vec3::dot(n, centroid - inside) >= 0) {
        push3(out, a, b, c);
    } else {
        push3(out, a, c, b);
    }
}

/// Rings of a round shape (sphere, capsule): `rings` are (offset along the axis, radius) pairs
/// from one pole to the other, joined by strips of `segments` quads.
void appendRings(std::vector<Vec3>& out, const Pose& f, int axis, const std::vector<std::pair<float, float>>& rings) {
    constexpr int kSegments = 8;
    auto point = [&](size_t ring, int seg) {
        float a = static_cast<float>(seg) * (6.28318530718f / kSegments);
        Vec3 local = onAxis(axis, rings[ring].first, rings[ring].second * std::cos(a), rings[ring].second * std::sin(a));
        return f.pos + f.rot * local;
    };
    for (size_t r = 0; r + 1 < rings.size(); ++r)
        for (int s = 0; s < kSegments; ++s) {
            Vec3 a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1), d = point(r + 1, s);
            pushOutward(out, a, b, c, f.pos);
            pushOutward(out, a, c, d, f.pos);
        }
}

std::vector<std::pair<float, float>> capsuleRings(float radius, float height) {
    const float half = std::max(0.0f, height * 0.5f - radius);
    const float c45 = 0.70710678f * radius;
    if (half <= 0) return {{-radius, 0}, {-c45, c45}, {0, radius}, {c45, c45}, {radius, 0}};
    return {{-half - radius, 0}, {-half - c45, c45}, {-half, radius}, {half, radius}, {half + c45, c45}, {half + radius, 0}};
}

}  // namespace

void appendTriangles(Kind k, const Collider& c, const Pose& o, std::vector<Vec3>& out) {
    ShapeDims d = dimsOf(k, c, o.scale);
    Pose f = shapeFrame(k, c, o, d);
    switch (k) {
        case Kind::Box: {
            Vec3 corner[8];
            for (int i = 0; i < 8; ++i) {
                Vec3 local{(i & 1) ? d.half.x : -d.half.x, (i & 2) ? d.half.y : -d.half.y, (i & 4) ? d.half.z : -d.half.z};
                corner[i] = f.pos + f.rot * local;
            }
            static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
            for (const auto& q : kFaces) {
                pushOutward(out, corner[q[0]], corner[q[1]], corner[q[2]], f.pos);
                pushOutward(out, corner[q[0]], corner[q[2]], corner[q[3]], f.pos);
            }
            break;
        }
        case Kind::Sphere:
            appendRings(out, f, 1, capsuleRings(d.radius, 2 * d.radius));
            break;
        case Kind::Capsule:
        case Kind::Character:
            appendRings(out, f, d.axis, capsuleRings(d.radius, d.height));
            break;
        case Kind::Terrain: {
            const auto& t = static_cast<const TerrainCollider&>(c);
            const std::vector<float>& g = t.grid();
            const int res = terrainResolution(t);
            // each grid point once (a cell shares its corners with three others)
            std::vector<Vec3> points(static_cast<size_t>(res) * res);
            for (int row = 0; row < res; ++row)
                for (int col = 0; col < res; ++col) {
                    Vec3 local{(static_cast<float>(col) / static_cast<float>(res - 1) - 0.5f) * t.size.x,
                               g[static_cast<size_t>(row) * res + col] * t.size.y,
                               (static_cast<float>(row) / static_cast<float>(res - 1) - 0.5f) * t.size.z};
                    points[static_cast<size_t>(row) * res + col] = o.pos + o.rot * Vec3::scale(o.scale, c.center + local);
                }
            auto vertex = [&](int col, int row) { return points[static_cast<size_t>(row) * res + col]; };
            auto push = [&](const Vec3& a, const Vec3& b, const Vec3& cc) {
                if (Vec3::cross(b - a, cc - a).y >= 0) {
                    push3(out, a, b, cc);
                } else {
                    push3(out, a, cc, b);
                }
            };
            out.reserve(out.size() + static_cast<size_t>(res - 1) * (res - 1) * 6);
            // the same split of each cell as the physics heightfield: along (col+1,row)-(col,row+1)
            for (int row = 0; row + 1 < res; ++row)
                for (int col = 0; col + 1 < res; ++col) {
                    Vec3 v00 = vertex(col, row), v10 = vertex(col + 1, row), v01 = vertex(col, row + 1),
                         v11 = vertex(col + 1, row + 1);
                    push(v00, v01, v10);
                    push(v10, v01, v11);
                }
            break;
        }
        case Kind::None:
            break;
    }
}

uint64_t shapeDigest(Kind k, const Collider& c, const Pose& o) {
    // exactly what appendTriangles reads, so equal digests make equal triangles
    Digest d;
    d.word(static_cast<uint64_t>(k));
    d.vec(c.center);
    d.vec(o.pos);
    const float rot[4] = {o.rot.x, o.rot.y, o.rot.z, o.rot.w};
    d.floats(rot, 4);
    d.vec(o.scale);
    switch (k) {
        case Kind::Box:
            d.vec(static_cast<const BoxCollider&>(c).size);
            break;
        case Kind::Sphere: {
            const float r = static_cast<const SphereCollider&>(c).radius;
            d.floats(&r, 1);
            break;
        }
        case Kind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            const float f[2] = {cap.radius, cap.height};
            d.floats(f, 2);
            d.word(static_cast<uint32_t>(cap.direction));
            break;
        }
        case Kind::Character: {
            const auto& cc = static_cast<const CharacterController&>(c);
            const float f[2] = {cc.radius, cc.height};
            d.floats(f, 2);
            break;
        }
        case Kind::Terrain: {
            const auto& t = static_cast<const TerrainCollider&>(c);
            d.vec(t.size);
            d.word(static_cast<uint32_t>(terrainResolution(t)));
            d.word(t.gridDigest());
            break;
        }
        case Kind::None:
            break;
    }
    return d.done();
}

}  // namespace physics_internal

// ------------------------------------------------------------------ collider queries

Bounds Collider::bounds() const {
    const Kind k = physics_internal::kindOf(*this);
    const Pose o = physics_internal::worldPose(object());
    const ShapeDims d = physics_internal::dimsOf(k, *this, o.scale);
    const Pose f = physics_internal::shapeFrame(k, *this, o, d);
    Bounds b{f.pos, f.pos};
    auto grow = [&b](const Vec3& p) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    };
    switch (k) {
        case Kind::Box:
            for (int i = 0; i < 8; ++i)
                grow(f.pos + f.rot * Vec3{(i & 1) ? d.half.x : -d.half.x, (i & 2) ? d.half.y : -d.half.y,
                                          (i & 4) ? d.half.z : -d.half.z});
            break;
        case Kind::Sphere:
            b = {f.pos - Vec3::one() * d.radius, f.pos + Vec3::one() * d.radius};
            break;
        case Kind::Capsule:
        case Kind::Character: {
            Vec3 axis = f.rot * physics_internal::onAxis(d.axis, d.height * 0.5f - d.radius, 0, 0);
            Vec3 r = Vec3::one() * d.radius;
            b = {f.pos - axis, f.pos - axis};
            grow(f.pos + axis);
            b.min -= r;
            b.max += r;
            break;
        }
        case Kind::Terrain: {
            const auto& t = static_cast<const TerrainCollider&>(*this);
            const auto& g = t.grid();
            auto [lo, hi] = std::minmax_element(g.begin(), g.end());
            b = {o.pos, o.pos};
            bool first = true;
            for (int i = 0; i < 8; ++i) {
                Vec3 local{(i & 1) ? t.size.x * 0.5f : -t.size.x * 0.5f, ((i & 2) ? *hi : *lo) * t.size.y,
                           (i & 4) ? t.size.z * 0.5f : -t.size.z * 0.5f};
                Vec3 p = o.pos + o.rot * Vec3::scale(o.scale, center + local);
                if (first) b = {p, p}, first = false;
                grow(p);
            }
            break;
        }
        case Kind::None:
            break;
    }
    return b;
}

Rigidbody* Collider::attachedRigidbody() const {
    for (const SceneObject* o = &object(); o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->enabled()) return rb;
    return nullptr;
}

// ------------------------------------------------------------------ terrain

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
    uint32_t h = mix(seed ^ mix(octave * 0x9E3779B9u ^ mix(static_cast<uint32_t>(x) ^ mix(static_cast<uint32_t>(z) + 0x632BE5ABu))));
    return static_cast<double>(h >> 8) * (1.0 / 16777216.0);
}

double smooth(double t) { return t * t * (3 - 2 * t); }

/// Fractal value noise over the grid, stretched to 0..1, then flattened to the bottom (height 0,
/// the terrain object's own height) near the centre: a level hunting ground in a ring of hills. Only + - * / and sqrt (exactly rounded) are used, so the result is the same
/// everywhere.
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
                                  std::to_string(res) + " needs " + std::to_string(n) + "; the ground is generated instead");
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
