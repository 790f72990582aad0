// The physics queries: ray casts (closest and all along a segment, a heightfield walked cell by
// cell) and sphere overlaps, by the ray contract on the shapes' exact surfaces.
#include <algorithm>
#include <cmath>
#include <limits>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/physics/BulletWorld.h"

namespace platform {

namespace {

// A query point this close to a shape's surface is on it (a tenth of a millimetre: the precision
// of a float height a few tens of metres up, well inside any collision margin).
constexpr float kOnSurface = 1e-4f;

/// Where a point stands against a collider's shape, as the simulation holds it now.
struct Surface {
    float distance = std::numeric_limits<float>::infinity();  ///< from the surface; negative inside
    btVector3 outward{0, 1, 0};                               ///< away from the shape, at its nearest point
};

/// The shape's exact geometry, without Bullet's collision margins: a box's faces, a sphere's and a
/// capsule's round surfaces, a terrain's triangles (the ground is solid below them, and a point
/// beside the terrain is outside it).
Surface surfaceAt(const Collider::Handle& h, const btVector3& point) {
    Surface s;
    const btCollisionShape* shape = h.shape.get();
    if (!shape) return s;
    btTransform t;
    if (h.inBody) {
        if (!h.owner || !h.owner->body) return s;
        t = h.owner->body->getWorldTransform() * h.rel;
    } else if (h.object) {
        t = h.object->getWorldTransform();
    } else {
        return s;
    }
    const btVector3 p = t.inverse() * point;
    const btMatrix3x3& basis = t.getBasis();
    auto unitOr = [](const btVector3& v, const btVector3& fallback) {
        return v.length2() > 1e-20f ? v.normalized() : fallback;
    };
    switch (h.kind) {
        case Kind::Box: {
            const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            const btVector3 q(std::fabs(p.x()) - half.x(), std::fabs(p.y()) - half.y(), std::fabs(p.z()) - half.z());
            const btVector3 out(std::max(q.x(), 0.0f), std::max(q.y(), 0.0f), std::max(q.z(), 0.0f));
            const float inner = std::min(std::max({q.x(), q.y(), q.z()}), 0.0f);
            s.distance = out.length() + inner;
            btVector3 n;
            if (out.length2() > 0) {
                n = btVector3(std::copysign(out.x(), p.x()), std::copysign(out.y(), p.y()),
                              std::copysign(out.z(), p.z()));
            } else {  // inside or on a face: the nearest face
                const int axis = q.x() >= q.y() && q.x() >= q.z() ? 0 : (q.y() >= q.z() ? 1 : 2);
                n = btVector3(0, 0, 0);
                n[axis] = p[axis] < 0 ? -1.0f : 1.0f;
            }
            s.outward = basis * unitOr(n, btVector3(0, 1, 0));
            break;
        }
        case Kind::Sphere:
            s.distance = p.length() - static_cast<const btSphereShape*>(shape)->getRadius();
            s.outward = basis * unitOr(p, btVector3(0, 1, 0));
            break;
        case Kind::Capsule:
        case Kind::Character: {
            const auto* cap = static_cast<const btCapsuleShape*>(shape);
            const int up = cap->getUpAxis();
            btVector3 axisPoint(0, 0, 0);
            axisPoint[up] = std::clamp(p[up], -cap->getHalfHeight(), cap->getHalfHeight());
            const btVector3 d = p - axisPoint;
            s.distance = d.length() - cap->getRadius();
            btVector3 fallback(0, 0, 0);
            fallback[up] = p[up] < 0 ? -1.0f : 1.0f;
            s.outward = basis * unitOr(d, fallback);
            break;
        }
        case Kind::Terrain: {
            const int res = h.resolution, last = res - 2;
            if (res < 2) return s;
            const float half = 0.5f * static_cast<float>(res - 1);
            const float gx = p.x() / h.cellX + half, gz = p.z() / h.cellZ + half;
            if (!(gx >= 0 && gz >= 0 && gx <= 2 * half && gz <= 2 * half)) return s;  // beside it
            const int ci = std::clamp(static_cast<int>(std::floor(gx)), 0, last);
            const int cj = std::clamp(static_cast<int>(std::floor(gz)), 0, last);
            const float fx = gx - static_cast<float>(ci), fz = gz - static_cast<float>(cj);
            const float* hs = h.heights.data();
            const float h00 = hs[cj * res + ci], h10 = hs[cj * res + ci + 1];
            const float h01 = hs[(cj + 1) * res + ci], h11 = hs[(cj + 1) * res + ci + 1];
            // the two triangles of the cell, split along the diagonal from (1, 0) to (0, 1)
            float ground, slopeX, slopeZ;
            if (fx + fz <= 1) {
                ground = h00 + (h10 - h00) * fx + (h01 - h00) * fz;
                slopeX = h10 - h00, slopeZ = h01 - h00;
            } else {
                ground = h11 + (h01 - h11) * (1 - fx) + (h10 - h11) * (1 - fz);
                slopeX = h11 - h01, slopeZ = h11 - h10;
            }
            s.distance = p.y() + h.terrainMid - ground;  // measured upright: enough to tell above from below
            s.outward = basis * btVector3(-slopeX / h.cellX, 1, -slopeZ / h.cellZ).normalized();
            break;
        }
        case Kind::None: break;
    }
    return s;
}

/// The ray contract: a collider that holds the ray's origin is not seen (the ray starts inside it
/// and only leaves it); one whose surface the origin lies on is hit there, at distance 0, if the
/// ray heads into it; otherwise a hit counts only where the ray enters the shape, against its
/// surface. `fraction` and `normal` come in as the candidate hit and leave as the hit to report.
bool rayEnters(const Collider::Handle& h, const btVector3& from, const btVector3& dir, float& fraction,
               btVector3& normal) {
    const Surface s = surfaceAt(h, from);
    if (s.distance < -kOnSurface) return false;
    if (s.distance <= kOnSurface) {
        if (s.outward.dot(dir) >= 0) return false;  // leaving it, or gliding along it
        fraction = 0;
        normal = s.outward;
        return true;
    }
    return normal.dot(dir) < 0;
}

struct ClosestRay final : btCollisionWorld::RayResultCallback {
    Physics::Impl::Filter filter;
    btVector3 from, dir;
    Collider::Handle* best = nullptr;
    btVector3 normal{0, 1, 0};
    ClosestRay(Physics::Impl::Filter f, const btVector3& a, const btVector3& b) : filter(f), from(a), dir(b - a) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.proxy(objectOf(p)); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool worldNormal) override {
        Collider::Handle* h = filter.accept(r.m_collisionObject, childIndexOf(r.m_localShapeInfo));
        if (!h || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        float fraction = r.m_hitFraction;
        btVector3 n =
            worldNormal ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (!rayEnters(*h, from, dir, fraction, n)) return m_closestHitFraction;
        m_closestHitFraction = fraction;
        m_collisionObject = r.m_collisionObject;
        best = h;
        normal = n;
        return fraction;
    }
};

struct AllRay final : btCollisionWorld::RayResultCallback {
    Physics::Impl::Filter filter;
    btVector3 from, dir;
    struct Hit {
        Collider::Handle* h;
        float fraction;
        btVector3 normal;
    };
    std::vector<Hit> hits;  // the nearest per collider
    AllRay(Physics::Impl::Filter f, const btVector3& a, const btVector3& b) : filter(f), from(a), dir(b - a) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.proxy(objectOf(p)); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool worldNormal) override {
        Collider::Handle* h = filter.accept(r.m_collisionObject, childIndexOf(r.m_localShapeInfo));
        if (!h) return m_closestHitFraction;
        btVector3 n =
            worldNormal ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        float fraction = r.m_hitFraction;
        if (!rayEnters(*h, from, dir, fraction, n)) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        for (Hit& hit : hits)
            if (hit.h == h) {
                if (fraction < hit.fraction) hit.fraction = fraction, hit.normal = n;
                return m_closestHitFraction;
            }
        hits.push_back({h, fraction, n});
        return m_closestHitFraction;  // keep going: every hit along the segment
    }
};

/// How much of the segment a→b (as a fraction, from a) lies before it leaves the box around
/// everything registered; false when it misses that box. Rays beyond it cannot hit anything,
/// and a heightfield is walked all along the ray, so long shots are cut short here.
bool clipToWorld(const btBroadphaseInterface& broadphase, const btVector3& a, const btVector3& b, float& end) {
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    const btVector3 pad(0.1f, 0.1f, 0.1f);
    lo -= pad;
    hi += pad;
    float t0 = 0, t1 = 1;
    for (int i = 0; i < 3; ++i) {
        const float d = b[i] - a[i];
        if (std::fabs(d) < 1e-12f) {
            if (a[i] < lo[i] || a[i] > hi[i]) return false;
            continue;
        }
        float u = (lo[i] - a[i]) / d, v = (hi[i] - a[i]) / d;
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 > t1) return false;
    }
    end = t1;
    return true;
}

/// A ray against a placed heightfield: its cells walked from the ray's start, stopping at the
/// first triangle hit. The triangles are the ones Bullet collides with; walking them ourselves
/// skips the cells the ray passes high above and everything past the hit, which keeps a long
/// shot over the ground cheap. `fraction` is along from→to.
bool rayTerrain(const Collider::Handle& h, const btVector3& from, const btVector3& to, float& fraction,
                btVector3& normal) {
    const btTransform& placed = h.object->getWorldTransform();
    const btTransform inv = placed.inverse();
    const int res = h.resolution, last = res - 2;
    const float half = 0.5f * static_cast<float>(res - 1);
    // grid space: cells are unit squares, y is the height as stored
    auto grid = [&](const btVector3& w) {
        btVector3 p = inv * w;
        return btVector3(p.x() / h.cellX + half, p.y() + h.terrainMid, p.z() / h.cellZ + half);
    };
    const btVector3 a = grid(from), d = grid(to) - a;
    float t0 = 0, t1 = 1;
    const float lo[3] = {0, h.lowest, 0}, hi[3] = {2 * half, h.highest, 2 * half};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (a[i] < lo[i] - 1e-4f || a[i] > hi[i] + 1e-4f) return false;
            continue;
        }
        float u = (lo[i] - 1e-4f - a[i]) / d[i], v = (hi[i] + 1e-4f - a[i]) / d[i];
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 > t1) return false;
    }
    auto cellOf = [last](float g) { return std::clamp(static_cast<int>(std::floor(g)), 0, last); };
    int ci = cellOf(a.x() + d.x() * t0), cj = cellOf(a.z() + d.z() * t0);
    const int si = d.x() > 0 ? 1 : -1, sj = d.z() > 0 ? 1 : -1;
    constexpr float kNever = std::numeric_limits<float>::infinity();
    float nextI = d.x() != 0 ? (static_cast<float>(ci + (si > 0)) - a.x()) / d.x() : kNever;
    float nextJ = d.z() != 0 ? (static_cast<float>(cj + (sj > 0)) - a.z()) / d.z() : kNever;
    const float stepI = d.x() != 0 ? std::fabs(1 / d.x()) : kNever, stepJ = d.z() != 0 ? std::fabs(1 / d.z()) : kNever;
    const float* heights = h.heights.data();
    float start = t0;
    for (;;) {
        const float end = std::min({nextI, nextJ, t1});
        const float h00 = heights[cj * res + ci], h10 = heights[cj * res + ci + 1];
        const float h01 = heights[(cj + 1) * res + ci], h11 = heights[(cj + 1) * res + ci + 1];
        const float y0 = a.y() + d.y() * start, y1 = a.y() + d.y() * end;
        if (std::min(y0, y1) <= std::max({h00, h10, h01, h11}) + 1e-4f &&
            std::max(y0, y1) >= std::min({h00, h10, h01, h11}) - 1e-4f) {
            float best = kNever;
            btVector3 edges[2];
            auto triangle = [&](const btVector3& p, const btVector3& q, const btVector3& r) {
                const btVector3 e1 = q - p, e2 = r - p, pv = d.cross(e2);
                const float det = e1.dot(pv);
                if (std::fabs(det) < 1e-12f) return;
                const float inv = 1 / det;
                const btVector3 s = a - p;
                const float u = s.dot(pv) * inv;
                if (u < -1e-6f || u > 1 + 1e-6f) return;
                const btVector3 qv = s.cross(e1);
                const float v = d.dot(qv) * inv;
                if (v < -1e-6f || u + v > 1 + 1e-6f) return;
                const float t = e2.dot(qv) * inv;
                if (t < t0 - 1e-6f || t > t1 || t >= best) return;
                best = t;
                edges[0] = e1;
                edges[1] = e2;
            };
            const auto x = static_cast<float>(ci), z = static_cast<float>(cj);
            const btVector3 p00(x, h00, z), p10(x + 1, h10, z), p01(x, h01, z + 1), p11(x + 1, h11, z + 1);
            triangle(p00, p01, p10);
            triangle(p10, p01, p11);
            if (best <= t1) {
                fraction = std::max(best, 0.0f);
                auto local = [&h](const btVector3& e) { return btVector3(e.x() * h.cellX, e.y(), e.z() * h.cellZ); };
                btVector3 n = placed.getBasis() * local(edges[0]).cross(local(edges[1]));
                if (n.dot(to - from) > 0) n = -n;  // facing the ray, from whichever side it came
                normal = n;
                return true;
            }
        }
        if (end >= t1) return false;
        if (nextI < nextJ) {
            ci += si;
            nextI += stepI;
        } else {
            cj += sj;
            nextJ += stepJ;
        }
        if (ci < 0 || ci > last || cj < 0 || cj > last) return false;
        start = end;
    }
}

/// A ray against a terrain, by the ray contract: the ground is solid below its surface, so a ray
/// that starts under it does not see it, and one from above hits it where it first comes down
/// through it (not where it comes up from under the terrain beside it).
bool rayIntoTerrain(const Collider::Handle& h, const btVector3& from, const btVector3& to, float& fraction,
                    btVector3& normal) {
    const btVector3 dir = to - from;
    const Surface s = surfaceAt(h, from);
    if (s.distance < -kOnSurface) return false;
    if (s.distance <= kOnSurface) {
        if (s.outward.dot(dir) >= 0) return false;
        fraction = 0;
        normal = s.outward;
        return true;
    }
    if (!rayTerrain(h, from, to, fraction, normal)) return false;
    return surfaceAt(h, from + dir * fraction).outward.dot(dir) < 0;
}

}  // namespace

bool Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit, uint32_t layerMask,
                      bool hitTriggers) {
    Vec3 dir = direction.normalized();
    if (dir.sqrLength() == 0 || !(maxDistance > 0)) return false;
    impl_->flushPending();
    float end = 1;
    if (!clipToWorld(impl_->broadphase, toBt(origin), toBt(origin + dir * std::min(maxDistance, kMaxRay)), end))
        return false;
    const float length = std::min(maxDistance, kMaxRay) * end;
    const Vec3 to = origin + dir * length;
    ClosestRay cb({layerMask, hitTriggers, false}, toBt(origin), toBt(to));
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    impl_->dyn.rayTest(toBt(origin), toBt(to), cb);
    for (Collider::Handle* t : impl_->terrains) {
        float fraction = 1;
        btVector3 n;
        if (cb.filter.accept(t->object.get(), 0) && rayIntoTerrain(*t, toBt(origin), toBt(to), fraction, n) &&
            (!cb.best || fraction < cb.m_closestHitFraction)) {
            cb.best = t;
            cb.m_closestHitFraction = fraction;
            cb.normal = n;
        }
    }
    if (!cb.best) return false;
    hit.collider = cb.best->collider;
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = origin + dir * hit.distance;
    hit.normal = unit(cb.normal);
    return true;
}

std::vector<RaycastHit> Physics::raycastAll(const Vec3& from, const Vec3& to, uint32_t layerMask, bool hitTriggers) {
    std::vector<RaycastHit> out;
    const Vec3 d = to - from;
    const float length = d.length();
    if (!(length > 1e-6f)) return out;
    impl_->flushPending();
    float end = 1;
    if (!clipToWorld(impl_->broadphase, toBt(from), toBt(to), end)) return out;
    AllRay cb({layerMask, hitTriggers, false}, toBt(from), toBt(from + d * end));
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    impl_->dyn.rayTest(toBt(from), toBt(from + d * end), cb);
    for (Collider::Handle* t : impl_->terrains) {
        float fraction = 1;
        btVector3 n;
        if (cb.filter.accept(t->object.get(), 0) && rayIntoTerrain(*t, toBt(from), toBt(from + d * end), fraction, n))
            cb.hits.push_back({t, fraction, n});
    }
    std::sort(cb.hits.begin(), cb.hits.end(), [](const AllRay::Hit& a, const AllRay::Hit& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.h->id < b.h->id;
    });
    out.reserve(cb.hits.size());
    for (const auto& h : cb.hits) {
        RaycastHit r;
        r.collider = h.h->collider;
        r.distance = h.fraction * end * length;
        r.point = from + d * (h.fraction * end);
        r.normal = unit(h.normal);
        out.push_back(r);
    }
    return out;
}

namespace {

struct SphereOverlap final : QueryContacts {
    Physics::Impl::Filter filter;
    std::vector<Collider::Handle*> found;
    SphereOverlap(const btCollisionObject* q, Physics::Impl::Filter f) : QueryContacts(q), filter(f) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.proxy(objectOf(p)); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Bullet reports points a little apart too (its contact threshold): only a touch counts
        if (cp.getDistance() > kOnSurface) return 0;
        auto [o, child] = other(w0, i0, w1, i1);
        if (Collider::Handle* h = filter.accept(o, child))
            if (std::find(found.begin(), found.end(), h) == found.end()) found.push_back(h);
        return 0;
    }
};

}  // namespace

std::vector<Collider*> Physics::overlapSphere(const Vec3& center, float radius, uint32_t layerMask) {
    impl_->flushPending();
    btSphereShape shape(std::max(radius, 1e-4f));
    btCollisionObject q;
    q.setCollisionShape(&shape);
    q.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    SphereOverlap cb(&q, {layerMask, true});
    impl_->dyn.contactTest(&q, cb);
    // the ground is solid below its surface: a ball sunk wholly under it overlaps it too
    for (Collider::Handle* t : impl_->terrains)
        if (cb.filter.accept(t->object.get(), 0) && surfaceAt(*t, toBt(center)).distance < 0 &&
            std::find(cb.found.begin(), cb.found.end(), t) == cb.found.end())
            cb.found.push_back(t);
    std::sort(cb.found.begin(), cb.found.end(), [](auto* a, auto* b) { return a->id < b->id; });
    std::vector<Collider*> out;
    out.reserve(cb.found.size());
    for (auto* h : cb.found) out.push_back(h->collider);
    return out;
}

}  // namespace platform
