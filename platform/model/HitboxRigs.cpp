/*
 * Finds a world's rig service, creating it on first use, and poses rigs just before their
 * colliders are needed: those near a ray, or those under one object.
 */
#include "platform/model/HitboxRigs.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/model/RigColliders.h"

namespace platform {

namespace {

float segmentDistance(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = b - a;
    const float len2 = ab.sqrLength();
    // Clamping keeps the nearest point on the segment: for a point beyond b, t stops at 1. A
    // segment without length is treated as the point a.
    const float t = len2 > 0 ? std::clamp(Vec3::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return Vec3::distance(p, a + ab * t);
}

}  // namespace

HitboxRigs& HitboxRigs::of(World& w) {
    if (auto* s = w.findService<HitboxRigs>()) return *s;
    return w.addService<HitboxRigs>();
}

void HitboxRigs::prepareRay(const Vec3& from, const Vec3& to) {
    for (size_t i = 0; i < rigs_.size(); ++i) {
        RigColliders* r = rigs_[i];
        // Rigs that aren't stale are skipped.
        if (!r->stale_ || r->followers_.empty()) continue;
        if (segmentDistance(r->transform().position(), from, to) > r->reach_) continue;
        r->poseNow();
    }
}

void poseRigsUnder(SceneObject& o) {
    if (auto* r = o.getComponent<RigColliders>(); r && r->isActiveAndEnabled()) r->poseNow();
    for (size_t i = 0; i < o.childCount(); ++i) poseRigsUnder(*o.child(i));
}

}  // namespace platform
