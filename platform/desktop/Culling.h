// What a view can see, to leave out what it cannot before the GPU transforms it: the six planes
// of a view-projection (perspective for the eye, orthographic for a shadow cascade) and bounding
// spheres tested against them. Pure arithmetic, no OpenGL. A software renderer transforms every
// vertex it is given on one thread, so each tree behind the hunter or outside a cascade that is
// left out is time back in the frame.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/core/Matrix.h"

namespace platform::desktop {

struct Sphere {
    Vec3 centre{0, 0, 0};
    float radius = 0;
};

/// The largest factor `m` stretches a length by (the longest of its axes).
inline float largestScale(const Mat4& m) {
    float scale = 0;
    for (int col = 0; col < 3; ++col) {
        const float x = m.at(0, col), y = m.at(1, col), z = m.at(2, col);
        scale = std::max(scale, std::sqrt(x * x + y * y + z * z));
    }
    return scale;
}

/// The sphere around a box of a model's space placed by `m` (any rotation and scale).
inline Sphere boundingSphere(const Mat4& m, const Vec3& lo, const Vec3& hi) {
    const Vec3 c{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
    const Vec3 e{(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, (hi.z - lo.z) * 0.5f};
    return {m.transformPoint(c), e.length() * largestScale(m)};
}

/// A sphere of a model's space placed by `m`.
inline Sphere placed(const Mat4& m, const Sphere& s) {
    return {m.transformPoint(s.centre), s.radius * largestScale(m)};
}

class Frustum {
public:
    /// The planes of clip space (-w..w on each axis) taken back to the world.
    static Frustum of(const Mat4& viewProj) {
        Frustum f;
        auto row = [&](int r, int i) { return viewProj.at(r, i); };
        for (int axis = 0; axis < 3; ++axis)
            for (int sign : {1, -1}) {
                float p[4];
                for (int i = 0; i < 4; ++i) p[i] = row(3, i) + static_cast<float>(sign) * row(axis, i);
                const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                Plane& pl = f.planes_[axis * 2 + (sign > 0 ? 0 : 1)];
                const float k = len > 1e-20f ? 1 / len : 0;
                pl = {{p[0] * k, p[1] * k, p[2] * k}, p[3] * k};
            }
        return f;
    }

    /// False only when the sphere is wholly outside one plane.
    bool sees(const Sphere& s) const {
        for (const Plane& p : planes_)
            if (Vec3::dot(p.normal, s.centre) + p.d < -s.radius) return false;
        return true;
    }

private:
    struct Plane {
        Vec3 normal;
        float d = 0;
    };
    Plane planes_[6];
};

}  // namespace platform::desktop
