// Whether a body collider lies within the body a model draws: the model's meshes put in a pose
// (skinned as the window skins them), and a point inside them or not. `hunt validate` and the
// tests use it to keep an animal's hitboxes on what the player sees.
#pragma once

#include <vector>

#include "platform/model/Pose.h"

namespace platform {

struct HitboxShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vec3 size{1, 1, 1};   ///< Box
    float radius = 0.5f;  ///< Sphere, Capsule
    float height = 2;     ///< Capsule, end to end
    int direction = 1;    ///< Capsule: 0 x, 1 y, 2 z
};

class DrawnBody {
public:
    /// Every mesh of the model in `pose`, in the model's space.
    DrawnBody(const ModelData& model, const Pose& pose);
    /// Inside the closed surfaces the mesh is made of (the body, a mane over its neck, a skin
    /// that folds through itself): some surface winds round the point, as counted along two of
    /// three rays along the axes (a seam hit edge-on spoils one ray, not the answer).
    bool inside(const Vec3& p) const;
    /// The nodes' matrices in the pose, in the model's space.
    const std::vector<Mat4>& nodes() const { return nodes_; }
    size_t triangles() const { return tris_.size() / 3; }

private:
    std::vector<Vec3> tris_;
    std::vector<Mat4> nodes_;
};

struct HitboxFit {
    bool centreInside = false;
    float inside = 0;  ///< the share of the hitbox's volume inside the body (of points spread through it)
};

/// How a hitbox placed at `placement` (its centre and axes, in the model's space) lies in `body`.
HitboxFit fitInBody(const DrawnBody& body, const Mat4& placement, const HitboxShape& shape);

}  // namespace platform
