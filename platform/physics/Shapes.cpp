// Shape geometry without Bullet: world poses, scaled sizes, navigation triangles and the digests
// that stand for them.
#include <algorithm>
#include <bit>
#include <cmath>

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
    // Packs two floats into each word, the first in the low half, and an odd last one alone. Bit
    // patterns are fed, not values, so 0.0 and -0.0 digest differently.
    void floats(const float* p, size_t n) {
        size_t i = 0;
        for (; i + 2 <= n; i += 2)
            word(std::bit_cast<uint32_t>(p[i]) | static_cast<uint64_t>(std::bit_cast<uint32_t>(p[i + 1])) << 32);
        if (i < n) word(std::bit_cast<uint32_t>(p[i]));
        // The count closes the run: {1} and {1, 0} pack to the same word, since 0.0 has no bits
        // set, and only the counts 1 and 2 tell them apart.
        word(n);
    }
    void vec(const Vec3& v) {
        const float f[3] = {v.x, v.y, v.z};
        floats(f, 3);
    }
    uint64_t done() const { return hash::finish(h); }
};

}  // namespace

namespace physics_internal {

uint64_t digestOfHeights(const std::vector<float>& g) {
    Digest d;
    d.floats(g.data(), g.size());
    return d.done();
}

// The first match wins. A collider of no listed type becomes None, which gets default dimensions
// and no triangles.
Kind kindOf(const Collider& c) {
    if (dynamic_cast<const CharacterController*>(&c)) return Kind::Character;
    if (dynamic_cast<const BoxCollider*>(&c)) return Kind::Box;
    if (dynamic_cast<const SphereCollider*>(&c)) return Kind::Sphere;
    if (dynamic_cast<const CapsuleCollider*>(&c)) return Kind::Capsule;
    if (dynamic_cast<const TerrainCollider*>(&c)) return Kind::Terrain;
    return Kind::None;
}

// Folds the objects' addresses into one key, outermost first, so the same objects in another order
// give another key. Being made of addresses, it means something only within one run.
uint64_t chainOf(const SceneObject& o) {
    // which objects the pose comes through: a new parent puts a collider on another body
    const SceneObject* up[64];
    // At most the 64 nearest levels take part, the object itself included; the bound also keeps
    // the walk within the array.
    int n = 0;
    for (const SceneObject* p = &o; p && n < 64; p = p->parent()) up[n++] = p;
    uint64_t key = 0x9E3779B97F4A7C15ull;
    for (int i = n - 1; i >= 0; --i)
        key = (key ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(up[i]))) * 0x100000001B3ull;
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
}  // namespace

// Puts `along` on the chosen axis and fills the other two with p and q in x, y, z order. Any axis
// other than 0 or 2 counts as y.
Vec3 onAxis(int axis, float along, float p, float q) {
    if (axis == 0) return {along, p, q};
    if (axis == 2) return {p, q, along};
    return {p, along, q};
}

// Applies the world scale to the collider's own sizes. Absolute values keep them positive under a
// mirroring scale: a box side of 2 at scale -3 has a half extent of 3.
ShapeDims dimsOf(Kind k, const Collider& c, const Vec3& s) {
    ShapeDims d;
    switch (k) {
        case Kind::Box: {
            const Vec3& size = static_cast<const BoxCollider&>(c).size;
            d.half = {std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f, std::fabs(size.z * s.z) * 0.5f};
            break;
        }
        case Kind::Sphere:
            // A sphere stays round under uneven scale by taking the largest factor: radius 0.5 at
            // scale (1, 2, 3) becomes 1.5.
            d.radius =
                std::fabs(static_cast<const SphereCollider&>(c).radius) * std::max(std::fabs(s.x), absMax(s.y, s.z));
            break;
        case Kind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            // Clamped so that the scale picked below and the axis later given to onAxis are the
            // same one.
            d.axis = std::clamp(cap.direction, 0, 2);
            float across = d.axis == 0 ? absMax(s.y, s.z) : (d.axis == 1 ? absMax(s.x, s.z) : absMax(s.x, s.y));
            d.radius = std::fabs(cap.radius) * across;
            // The height includes both caps, so it cannot be less than the diameter. An upright
            // capsule of radius 0.5 and height 2 at scale (3, 1, 1) gets radius 1.5 and height 3,
            // which is a sphere.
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
        case Kind::None: break;
    }
    return d;
}

// Gives the pose of the shape's middle: the centre offset is scaled, then turned, then added to
// the object's position. A character of height 2 with no offset, on an object at y = 0, has its
// middle at y = 1 and spans 0 to 2.
Pose shapeFrame(Kind k, const Collider& c, const Pose& o, const ShapeDims& d) {
    Pose f;
    f.pos = o.pos + o.rot * Vec3::scale(o.scale, c.center);
    f.rot = o.rot;
    f.scale = o.scale;
    if (k == Kind::Character) {
        // upright, standing on the object's origin plus the centre offset
        f.pos.y += d.height * 0.5f;
        // The offset above has already been turned with the object; only the capsule itself stays
        // upright.
        f.rot = Quat::identity();
    }
    return f;
}

// Two points a side is the least that makes a cell, and the grid coordinates divide by res - 1.
// The grid and the height lookup use this same clamped value, so their indices agree.
int terrainResolution(const TerrainCollider& t) { return std::clamp(t.resolution, 2, 4097); }

namespace {

// three vertices at once, cheaper than a ranged insert (a terrain pushes tens of thousands)
inline void push3(std::vector<Vec3>& out, const Vec3& a, const Vec3& b, const Vec3& c) {
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}

// Orders the corners so that the normal points away from `inside`, which spares callers from
// tracking winding. It relies on the shape being convex, with `inside` within it.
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
    // Called with seg equal to kSegments as well, which comes back round to the angle of seg 0 and
    // closes the ring.
    auto point = [&](size_t ring, int seg) {
        float a = static_cast<float>(seg) * (6.28318530718f / kSegments);
        Vec3 local =
            onAxis(axis, rings[ring].first, rings[ring].second * std::cos(a), rings[ring].second * std::sin(a));
        return f.pos + f.rot * local;
    };
    // Each quad becomes two triangles, and at a pole one of them collapses and is dropped. A
    // sphere's five rings make 4 strips of 8 quads, 64 triangles less 16, so 48.
    for (size_t r = 0; r + 1 < rings.size(); ++r)
        for (int s = 0; s < kSegments; ++s) {
            Vec3 a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1), d = point(r + 1, s);
            pushOutward(out, a, b, c, f.pos);
            pushOutward(out, a, c, d, f.pos);
        }
}

std::vector<std::pair<float, float>> capsuleRings(float radius, float height) {
    // Half the length of the straight part between the caps. Radius 0.5 and height 2 give 0.5,
    // with rings at about -1, -0.85, -0.5, 0.5, 0.85 and 1.
    const float half = std::max(0.0f, height * 0.5f - radius);
    const float c45 = 0.70710678f * radius;
    // With no straight part the two widest rings would coincide, so one serves for both.
    if (half <= 0) return {{-radius, 0}, {-c45, c45}, {0, radius}, {c45, c45}, {radius, 0}};
    return {{-half - radius, 0}, {-half - c45, c45}, {-half, radius},
            {half, radius},      {half + c45, c45},  {half + radius, 0}};
}

}  // namespace

// Adds the shape's world-space triangles to `out`, three vertices each, keeping what is already
// there. Solids face outward and terrain faces up.
void appendTriangles(Kind k, const Collider& c, const Pose& o, std::vector<Vec3>& out) {
    ShapeDims d = dimsOf(k, c, o.scale);
    Pose f = shapeFrame(k, c, o, d);
    switch (k) {
        case Kind::Box: {
            Vec3 corner[8];
            // Bits 0, 1 and 2 of the index choose the positive side in x, y and z: corner 5 is +x,
            // -y, +z. The face table below relies on this numbering.
            for (int i = 0; i < 8; ++i) {
                Vec3 local{(i & 1) ? d.half.x : -d.half.x, (i & 2) ? d.half.y : -d.half.y,
                           (i & 4) ? d.half.z : -d.half.z};
                corner[i] = f.pos + f.rot * local;
            }
            // Each row goes round the edge of one face, so the cut from its first to its third
            // corner is a diagonal. The direction of travel does not matter, as pushOutward
            // settles it.
            static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                                 {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
            for (const auto& q : kFaces) {
                pushOutward(out, corner[q[0]], corner[q[1]], corner[q[2]], f.pos);
                pushOutward(out, corner[q[0]], corner[q[2]], corner[q[3]], f.pos);
            }
            break;
        }
        case Kind::Sphere: appendRings(out, f, 1, capsuleRings(d.radius, 2 * d.radius)); break;
        case Kind::Capsule:
        case Kind::Character: appendRings(out, f, d.axis, capsuleRings(d.radius, d.height)); break;
        case Kind::Terrain: {
            const auto& t = static_cast<const TerrainCollider&>(c);
            // grid() returns exactly res * res heights, row by row, whether they are the scene's
            // own or generated.
            const std::vector<float>& g = t.grid();
            const int res = terrainResolution(t);
            // each grid point once (a cell shares its corners with three others)
            std::vector<Vec3> points(static_cast<size_t>(res) * res);
            for (int row = 0; row < res; ++row)
                for (int col = 0; col < res; ++col) {
                    // The grid is centred on the origin: with 5 points over a size of 100, column
                    // 1 lies at (0.25 - 0.5) * 100 = -25.
                    Vec3 local{(static_cast<float>(col) / static_cast<float>(res - 1) - 0.5f) * t.size.x,
                               g[static_cast<size_t>(row) * res + col] * t.size.y,
                               (static_cast<float>(row) / static_cast<float>(res - 1) - 0.5f) * t.size.z};
                    // Built from the object's pose rather than `f`, whose position already
                    // contains the centre offset added here.
                    points[static_cast<size_t>(row) * res + col] =
                        o.pos + o.rot * Vec3::scale(o.scale, c.center + local);
                }
            auto vertex = [&](int col, int row) { return points[static_cast<size_t>(row) * res + col]; };
            auto push = [&](const Vec3& a, const Vec3& b, const Vec3& cc) {
                // An open surface has no inside point to face away from, so the sign of the
                // normal's y decides, which also holds under a mirroring scale.
                if (Vec3::cross(b - a, cc - a).y >= 0) {
                    push3(out, a, b, cc);
                } else {
                    push3(out, a, cc, b);
                }
            };
            // Two triangles of three vertices per cell: 5 points a side make 16 cells and 96
            // vertices.
            out.reserve(out.size() + static_cast<size_t>(res - 1) * (res - 1) * 6);
            // the same split of each cell as the physics heightfield: along (col+1,row)-(col,row+1)
            for (int row = 0; row + 1 < res; ++row)
                for (int col = 0; col + 1 < res; ++col) {
                    Vec3 v00 = vertex(col, row), v10 = vertex(col + 1, row), v01 = vertex(col, row + 1),
                         v11 = vertex(col + 1, row + 1);
                    // TerrainCollider::heightAt chooses between these same two triangles by tx +
                    // tz <= 1, so the diagonal must change in both places or in neither.
                    push(v00, v01, v10);
                    push(v10, v01, v11);
                }
            break;
        }
        case Kind::None: break;
    }
}

// The pose is part of the digest, so a collider that moves, turns or is rescaled gets a new one.
// Anything new that appendTriangles comes to read must be fed here too.
uint64_t shapeDigest(Kind k, const Collider& c, const Pose& o) {
    // exactly what appendTriangles reads, so equal digests make equal triangles
    Digest d;
    // Keeps kinds apart whose fields could otherwise match, such as a capsule and a character of
    // equal radius and height.
    d.word(static_cast<uint64_t>(k));
    d.vec(c.center);
    d.vec(o.pos);
    const float rot[4] = {o.rot.x, o.rot.y, o.rot.z, o.rot.w};
    d.floats(rot, 4);
    d.vec(o.scale);
    switch (k) {
        case Kind::Box: d.vec(static_cast<const BoxCollider&>(c).size); break;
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
            // The clamped value is fed, so resolutions of 0 and 2, which both give a 2 by 2 grid,
            // add the same word.
            d.word(static_cast<uint32_t>(terrainResolution(t)));
            // Stands for all the heights. For generated ground it is a stored value; the scene's
            // own heights are hashed again on each call.
            d.word(t.gridDigest());
            break;
        }
        case Kind::None: break;
    }
    return d.done();
}

}  // namespace physics_internal

}  // namespace platform
