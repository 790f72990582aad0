// A box on the ground (the car, a crate) touches only a few of the terrain triangles its bounding
// box overlaps, but the general convex-against-mesh test runs the full closest-point search on
// every one of them, each step: on a drive level that was a fifth of the whole frame. This test
// walks the same triangles in the same order and looks at each along the separating axes (the
// triangle's normal, the box's three axes, the crosses of an edge of each):
// - a triangle some axis keeps farther from the box than the contact distance could not give a
//   contact point and is passed over;
// - where a face's normal is the axis the two touch along (a corner of one against a face of the
//   other, the box sitting on the ground), the contacts are those corners, measured between the
//   rounded shapes as the exact test measures them;
// - where an edge crosses an edge (a ridge under the box, a tilted landing), and for walls, the
//   triangle goes to the same exact test as before.
#include "platform/physics/BoxTerrain.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <atomic>

namespace platform::physics_internal {

namespace {

std::atomic<unsigned long long> gTriangles{0}, gExact{0}, gDirect{0};
std::atomic<bool> gShortcuts{true};

/// How far apart the box and the triangle are at least along `axis` (unit), margins included;
/// negative where their shadows on the axis overlap.
btScalar gapAlong(const btVector3& axis, const btVector3& centre, const btMatrix3x3& basis, const btVector3& half,
                  const btVector3* tri, btScalar triMargin) {
    const btScalar c = axis.dot(centre);
    const btScalar r = half.x() * btFabs(axis.dot(basis.getColumn(0))) +
                       half.y() * btFabs(axis.dot(basis.getColumn(1))) +
                       half.z() * btFabs(axis.dot(basis.getColumn(2)));
    const btScalar p0 = axis.dot(tri[0]), p1 = axis.dot(tri[1]), p2 = axis.dot(tri[2]);
    const btScalar lo = std::min({p0, p1, p2}) - triMargin, hi = std::max({p0, p1, p2}) + triMargin;
    return std::max(lo - (c + r), (c - r) - hi);
}

class TriangleSieve final : public btTriangleCallback {
public:
    btVector3 aabbMin, aabbMax;
    btTransform boxInTerrain;
    btVector3 half;        // the box's half extents, margin included: the rounded box lies inside it
    btVector3 core;        // ... and without it: the rounded box is this box grown by the margin
    btVector3 corners[8];  // the core's corners, in the terrain's space
    btScalar margins = 0;  // the box's margin and the triangles'
    btScalar triMargin = 0;
    btScalar reach = 0;  // the contact distance, with a little slack for the exact test's rounding
    const btCollisionObjectWrapper* boxWrap = nullptr;
    const btCollisionObjectWrapper* terrainWrap = nullptr;
    btManifoldResult* result = nullptr;
    btDispatcher* dispatcher = nullptr;
    const btDispatcherInfo* info = nullptr;
    btPersistentManifold* manifold = nullptr;
    bool shortcuts = true;
    unsigned long long seen = 0, exact = 0, direct = 0;
    btAlignedObjectArray<btVector3> vertsDone;  // terrain vertices already held against the box

    enum class Verdict { Apart, FaceContact, EdgeContact };

    /// What the separating axes say: the triangle out of reach, or touching with a face of
    /// either (the box's corners and the triangle's corners are then the contact points), or
    /// with an edge of each (left to the exact test).
    Verdict classify(const btVector3* tri, btVector3& up) const {
        const btVector3& centre = boxInTerrain.getOrigin();
        const btMatrix3x3& basis = boxInTerrain.getBasis();
        btVector3 normal = (tri[1] - tri[0]).cross(tri[2] - tri[0]);
        const btScalar len = normal.length();
        btScalar faceGap = -BT_LARGE_FLOAT;
        if (len > SIMD_EPSILON) {
            up = normal / len;
            faceGap = gapAlong(up, centre, basis, half, tri, triMargin);
            if (faceGap > reach) return Verdict::Apart;
        } else {
            up.setValue(0, 0, 0);
        }
        for (int i = 0; i < 3; ++i) {
            const btScalar g = gapAlong(basis.getColumn(i), centre, basis, half, tri, triMargin);
            if (g > reach) return Verdict::Apart;
            faceGap = std::max(faceGap, g);
        }
        // an edge of the triangle passing an edge of the box
        btScalar edgeGap = -BT_LARGE_FLOAT;
        for (int e = 0; e < 3; ++e) {
            const btVector3 edge = tri[(e + 1) % 3] - tri[e];
            for (int i = 0; i < 3; ++i) {
                btVector3 axis = edge.cross(basis.getColumn(i));
                const btScalar l = axis.length();
                if (l <= SIMD_EPSILON) continue;
                const btScalar g = gapAlong(axis / l, centre, basis, half, tri, triMargin);
                if (g > reach) return Verdict::Apart;
                edgeGap = std::max(edgeGap, g);
            }
        }
        // the axis that separates best (or overlaps least) names the touching features; faces
        // win near-ties, since an edge axis next to a face's normal measures the same
        return edgeGap > faceGap + btScalar(1e-3) ? Verdict::EdgeContact : Verdict::FaceContact;
    }

    void processTriangle(btVector3* tri, int partId, int triangleIndex) override {
        if (!TestTriangleAgainstAabb2(tri, aabbMin, aabbMax)) return;
        ++seen;
        if (!shortcuts) return exactTest(tri, partId, triangleIndex);
        btVector3 up;
        switch (classify(tri, up)) {
            case Verdict::Apart: return;
            case Verdict::EdgeContact: return exactTest(tri, partId, triangleIndex);
            case Verdict::FaceContact:
                if (up.y() < 0) up = -up;  // the ground is below its surface
                if (up.y() < btScalar(0.05)) return exactTest(tri, partId, triangleIndex);  // a wall
                return faceContacts(tri, up, partId, triangleIndex);
        }
    }

    /// The contacts of a face with a corner: each corner of the box over (or under) the
    /// triangle against its plane, and each corner of the triangle inside a face of the box
    /// against that face. Distances are between the rounded shapes, as the exact test measures.
    void faceContacts(const btVector3* tri, const btVector3& up, int partId, int triangleIndex) {
        ++direct;
        const btTransform& toWorld = terrainWrap->getWorldTransform();
        const btScalar threshold = manifold->getContactBreakingThreshold();
        identify(partId, triangleIndex);

        // corners of the box above the triangle, seen straight down
        const btVector3 a = tri[0], b = tri[1], c = tri[2];
        const btScalar area = (b.x() - a.x()) * (c.z() - a.z()) - (c.x() - a.x()) * (b.z() - a.z());
        if (btFabs(area) > SIMD_EPSILON) {
            const btVector3 normalWorld = toWorld.getBasis() * up;
            for (const btVector3& p : corners) {
                const btScalar u = ((b.x() - p.x()) * (c.z() - p.z()) - (c.x() - p.x()) * (b.z() - p.z())) / area;
                const btScalar v = ((c.x() - p.x()) * (a.z() - p.z()) - (a.x() - p.x()) * (c.z() - p.z())) / area;
                const btScalar eps = btScalar(-1e-5);
                if (u < eps || v < eps || 1 - u - v < eps) continue;
                const btScalar d = up.dot(p - a) - margins;
                if (d > threshold) continue;
                const btVector3 onGround = p - up * (d + margins - triMargin);  // on the grown triangle
                result->addContactPoint(normalWorld, toWorld * onGround, d);
            }
        }

        // corners of the triangle in a face of the box
        const btMatrix3x3& basis = boxInTerrain.getBasis();
        const btVector3& centre = boxInTerrain.getOrigin();
        for (int k = 0; k < 3; ++k) {
            const btVector3& v = tri[k];
            bool done = false;
            for (int i = 0; i < vertsDone.size() && !done; ++i) done = vertsDone[i] == v;
            if (done) continue;
            vertsDone.push_back(v);
            const btVector3 q = (v - centre) * basis;  // in the box's own axes
            // the face the corner is nearest to going out, among those it lies in front of
            int face = -1;
            btScalar depth = BT_LARGE_FLOAT;  // how far inside that face (negative: in front of it)
            for (int i = 0; i < 3; ++i) {
                const int j = (i + 1) % 3, l = (i + 2) % 3;
                if (btFabs(q[j]) > core[j] || btFabs(q[l]) > core[l]) continue;  // beside the face
                const btScalar in = core[i] + margins - btFabs(q[i]);
                if (in < -threshold) continue;
                if (in < depth) depth = in, face = i;
            }
            if (face < 0) continue;
            const btScalar side = q[face] < 0 ? btScalar(-1) : btScalar(1);
            const btVector3 outward = basis.getColumn(face) * side;  // out of the box through that face
            // the box leaves against its face's normal; the point is the corner grown by the margin
            const btVector3 onGround = v - outward * triMargin;
            result->addContactPoint(toWorld.getBasis() * -outward, toWorld * onGround, -depth);
        }
    }

    void identify(int partId, int triangleIndex) {
        if (result->getBody0Internal() == terrainWrap->getCollisionObject())
            result->setShapeIdentifiersA(partId, triangleIndex);
        else result->setShapeIdentifiersB(partId, triangleIndex);
    }

    /// The exact test, as the general convex-against-mesh path runs it.
    void exactTest(btVector3* tri, int partId, int triangleIndex) {
        ++exact;
        btTriangleShape shape(tri[0], tri[1], tri[2]);
        shape.setMargin(triMargin);
        btCollisionObjectWrapper triWrap(terrainWrap, &shape, terrainWrap->getCollisionObject(),
                                         terrainWrap->getWorldTransform(), partId, triangleIndex);
        btCollisionAlgorithm* algo =
            dispatcher->findAlgorithm(boxWrap, &triWrap, manifold, BT_CONTACT_POINT_ALGORITHMS);
        const bool terrainFirst = result->getBody0Internal() == terrainWrap->getCollisionObject();
        const btCollisionObjectWrapper* kept;
        if (terrainFirst) {
            kept = result->getBody0Wrap();
            result->setBody0Wrap(&triWrap);
            result->setShapeIdentifiersA(partId, triangleIndex);
        } else {
            kept = result->getBody1Wrap();
            result->setBody1Wrap(&triWrap);
            result->setShapeIdentifiersB(partId, triangleIndex);
        }
        algo->processCollision(boxWrap, &triWrap, *info, result);
        if (terrainFirst) result->setBody0Wrap(kept);
        else result->setBody1Wrap(kept);
        algo->~btCollisionAlgorithm();
        dispatcher->freeCollisionAlgorithm(algo);
    }
};

class BoxTerrainAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    BoxTerrainAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, bool swapped)
        : btActivatingCollisionAlgorithm(ci, body0, body1), swapped_(swapped) {
        const btCollisionObjectWrapper* box = swapped ? body1 : body0;
        const btCollisionObjectWrapper* terrain = swapped ? body0 : body1;
        manifold_ = m_dispatcher->getNewManifold(box->getCollisionObject(), terrain->getCollisionObject());
        m_dispatcher->clearManifold(manifold_);
    }
    ~BoxTerrainAlgorithm() override {
        m_dispatcher->clearManifold(manifold_);
        m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override {
        const btCollisionObjectWrapper* boxWrap = swapped_ ? body1 : body0;
        const btCollisionObjectWrapper* terrainWrap = swapped_ ? body0 : body1;
        const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
        const auto* terrain = static_cast<const btConcaveShape*>(terrainWrap->getCollisionShape());

        TriangleSieve sieve;
        sieve.triMargin = terrain->getMargin();
        sieve.boxInTerrain = terrainWrap->getWorldTransform().inverse() * boxWrap->getWorldTransform();
        box->getAabb(sieve.boxInTerrain, sieve.aabbMin, sieve.aabbMax);
        const btScalar extra = sieve.triMargin + result->m_closestPointDistanceThreshold;
        sieve.aabbMin -= btVector3(extra, extra, extra);
        sieve.aabbMax += btVector3(extra, extra, extra);
        sieve.half = box->getHalfExtentsWithMargin();
        sieve.core = box->getHalfExtentsWithoutMargin();
        sieve.margins = box->getMargin() + sieve.triMargin;
        for (int i = 0; i < 8; ++i) {
            const btVector3 local((i & 1) ? sieve.core.x() : -sieve.core.x(),
                                  (i & 2) ? sieve.core.y() : -sieve.core.y(),
                                  (i & 4) ? sieve.core.z() : -sieve.core.z());
            sieve.corners[i] = sieve.boxInTerrain * local;
        }
        result->setPersistentManifold(manifold_);
        manifold_->setBodies(boxWrap->getCollisionObject(), terrainWrap->getCollisionObject());
        sieve.reach =
            manifold_->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold + btScalar(0.01);
        sieve.boxWrap = boxWrap;
        sieve.terrainWrap = terrainWrap;
        sieve.result = result;
        sieve.dispatcher = m_dispatcher;
        sieve.info = &info;
        sieve.manifold = manifold_;
        sieve.shortcuts = gShortcuts.load(std::memory_order_relaxed);
        terrain->processAllTriangles(&sieve, sieve.aabbMin, sieve.aabbMax);
        result->refreshContactPoints();
        gTriangles.fetch_add(sieve.seen, std::memory_order_relaxed);
        gExact.fetch_add(sieve.exact, std::memory_order_relaxed);
        gDirect.fetch_add(sieve.direct, std::memory_order_relaxed);
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;  // the world steps discretely; fast bodies sweep in its own continuous pass
    }

    void getAllContactManifolds(btManifoldArray& out) override {
        if (manifold_) out.push_back(manifold_);
    }

    struct Create final : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override {
            void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxTerrainAlgorithm));
            return new (mem) BoxTerrainAlgorithm(ci, body0, body1, m_swapped);
        }
    };

private:
    btPersistentManifold* manifold_ = nullptr;
    bool swapped_;
};

}  // namespace

void useBoxTerrainContacts(btCollisionDispatcher& dispatcher) {
    static BoxTerrainAlgorithm::Create boxFirst;
    static BoxTerrainAlgorithm::Create terrainFirst = [] {
        BoxTerrainAlgorithm::Create c;
        c.m_swapped = true;
        return c;
    }();
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TERRAIN_SHAPE_PROXYTYPE, &boxFirst);
    dispatcher.registerCollisionCreateFunc(TERRAIN_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &terrainFirst);
}

void setBoxTerrainShortcuts(bool on) { gShortcuts.store(on, std::memory_order_relaxed); }

BoxTerrainCounts boxTerrainCounts() {
    return {gTriangles.load(std::memory_order_relaxed), gExact.load(std::memory_order_relaxed),
            gDirect.load(std::memory_order_relaxed)};
}

}  // namespace platform::physics_internal
