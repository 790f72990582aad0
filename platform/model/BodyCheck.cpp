/*
 * Measures how much of a hitbox lies inside a posed model. The constructor flattens the meshes
 * into model-space triangles, `inside` tests a point against them by winding, and `fitInBody` runs
 * that test over a grid of points in the hitbox. Each point test walks the triangles once per
 * axis, so cost grows with samples times triangles.
 */
#include "platform/model/BodyCheck.h"

#include <algorithm>
#include <cmath>

namespace platform {

DrawnBody::DrawnBody(const ModelData& model, const Pose& pose) {
    // Must come first: joint matrices and unskinned vertices both read these.
    nodeMatrices(model, pose, nodes_);
    std::vector<Mat4> joints;
    for (size_t n = 0; n < model.nodes.size(); ++n) {
        const ModelNode& node = model.nodes[n];
        if (node.mesh < 0) continue;
        const bool skinned = node.skin >= 0;
        if (skinned) jointMatrices(model.skins[static_cast<size_t>(node.skin)], nodes_, joints);
        for (const ModelPrimitive& p : model.meshes[static_cast<size_t>(node.mesh)].primitives)
            for (uint32_t i : p.indices) {
                const ModelVertex& v = p.vertices[i];
                // Indices are expanded, so three consecutive points form one triangle. Skinned
                // vertices are placed by the joints alone; the mesh node's own matrix applies only
                // to unskinned ones.
                tris_.push_back(skinned ? skinPoint(v, joints)
                                        : nodes_[n].transformPoint({v.position[0], v.position[1], v.position[2]}));
            }
    }
}

bool DrawnBody::inside(const Vec3& p) const {
    int votes = 0;
    for (int axis = 0; axis < 3; ++axis) {
        // Cyclic order matters: it makes a positive projected area mean a triangle facing along
        // +axis. Swapping a and b would flip the signs.
        const int a = (axis + 1) % 3, b = (axis + 2) % 3;
        auto c = [](const Vec3& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; };
        const float pa = c(p, a), pb = c(p, b), pz = c(p, axis);
        // the surfaces a ray along +axis leaves (+1) and enters (-1): what is left is how many
        // closed surfaces wind round the point
        int winding = 0;
        for (size_t t = 0; t + 2 < tris_.size(); t += 3) {
            const Vec3 &u = tris_[t], &v = tris_[t + 1], &w = tris_[t + 2];
            const float ua = c(u, a) - pa, ub = c(u, b) - pb, va = c(v, a) - pa, vb = c(v, b) - pb, wa = c(w, a) - pa,
                        wb = c(w, b) - pb;
            const float e0 = ua * vb - ub * va, e1 = va * wb - vb * wa, e2 = wa * ub - wb * ua;
            // The ray passes through when the three edge terms share a sign; both signs are
            // accepted, since entered and left surfaces wind oppositely.
            if (!((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0))) continue;
            const float sum = e0 + e1 + e2;
            if (std::fabs(sum) < 1e-12f) continue;  // edge-on
            // Each edge term weighs the corner opposite its edge: e1 for u, e2 for v, e0 for w.
            const float depth = (e1 * c(u, axis) + e2 * c(v, axis) + e0 * c(w, axis)) / sum;
            // Only surfaces beyond the point count. Inside a closed box the ray leaves once,
            // giving 1; in front of it, entering and leaving cancel to 0.
            if (depth > pz) winding += sum > 0 ? 1 : -1;
        }
        votes += winding != 0;
    }
    return votes >= 2;
}

HitboxFit fitInBody(const DrawnBody& body, const Mat4& placement, const HitboxShape& shape) {
    HitboxFit fit;
    fit.centreInside = body.inside(placement.transformPoint({0, 0, 0}));
    // points spread evenly through the shape's box, those inside the shape kept
    Vec3 half = shape.size * 0.5f;
    if (shape.kind == HitboxShape::Kind::Sphere) half = {shape.radius, shape.radius, shape.radius};
    if (shape.kind == HitboxShape::Kind::Capsule) {
        half = {shape.radius, shape.radius, shape.radius};
        // Never shorter than the radius, so a squat capsule is sampled as a sphere.
        const float along = std::max(shape.height * 0.5f, shape.radius);
        (shape.direction == 0 ? half.x : shape.direction == 2 ? half.z : half.y) = along;
    }
    constexpr int kSteps = 6;
    int total = 0, in = 0;
    for (int i = 0; i < kSteps; ++i)
        for (int j = 0; j < kSteps; ++j)
            for (int k = 0; k < kSteps; ++k) {
                // Cell midpoints, from -5/6 to 5/6 of each half extent, so no sample sits on the
                // box's faces. A box uses all 216.
                const Vec3 q{half.x * ((static_cast<float>(i) + 0.5f) / kSteps * 2 - 1),
                             half.y * ((static_cast<float>(j) + 0.5f) / kSteps * 2 - 1),
                             half.z * ((static_cast<float>(k) + 0.5f) / kSteps * 2 - 1)};
                if (shape.kind == HitboxShape::Kind::Sphere && q.length() > shape.radius) continue;
                if (shape.kind == HitboxShape::Kind::Capsule) {
                    Vec3 axisPart = q;
                    float& along = shape.direction == 0 ? axisPart.x : shape.direction == 2 ? axisPart.z : axisPart.y;
                    const float reach = std::max(shape.height * 0.5f - shape.radius, 0.0f);
                    // Removes the part along the core segment, leaving the offset from its nearest
                    // point. With height 2 and radius 0.5 the reach is 0.5, so 0.8 along the axis
                    // leaves 0.3.
                    const float s = std::clamp(along, -reach, reach);
                    along -= s;
                    if (axisPart.length() > shape.radius) continue;
                }
                ++total;
                if (body.inside(placement.transformPoint(q))) ++in;
            }
    // A negative radius rejects every sample; the share is then 0, not 0 / 0.
    fit.inside = total > 0 ? static_cast<float>(in) / static_cast<float>(total) : 0;
    return fit;
}

}  // namespace platform
