// A box on the ground (the car, a crate) touches only a few of the terrain triangles its bounding
// box overlaps, but the general convex-against-mesh test runs the full closest-point search on
// every one of them, each step: on a drive level that was a fifth of the whole frame. This test
// walks the same triangles in the same order and hands the same ones to the same exact test, but
// first throws out each triangle that a separating axis (the triangle's normal, one of the box's
// three axes, or the cross of an edge of each) keeps farther from the box than the contact
// distance. Such a triangle could not have given a contact point, so the contacts, and the
// simulation, are what they were.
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

std::atomic<unsigned long long> gTriangles{0}, gTested{0};
std::atomic<bool> gSieve{true};

/// How far apart the box and the triangle are at least along `axis` (unit), margins included;
/// negative where their shadows on the axis overlap.
btScalar gapAlong(const btVector3& axis, const btVector3& centre, const btMatrix3x3& basis, const btVector3& half,
                  const btVector3* tri, btScalar triMargin) {
    const btScalar c = axis.dot(centre);
    const btScalar r = half.x() * btFabs(axis.dot(basis.getColumn(0))) + half.y() * btFabs(axis.dot(basis.getColumn(1))) +
                       half.z() * btFabs(axis.dot(basis.getColumn(2)));
    const btScalar p0 = axis.dot(tri[0]), p1 = axis.dot(tri[1]), p2 = axis.dot(tri[2]);
    const btScalar lo = std::min({p0, p1, p2}) - triMargin, hi = std::max({p0, p1, p2}) + triMargin;
    return std::max(lo - (c + r), (c - r) - hi);
}

class TriangleSieve final : public btTriangleCallback {
public:
    btVector3 aabbMin, aabbMax;
    btTransform boxInTerrain;
    btVector3 half;  // the box's half extents, margin included: the rounded box lies inside it
    btScalar triMargin = 0;
    btScalar reach = 0;  // the contact distance, with a little slack for the exact test's rounding
    const btCollisionObjectWrapper* boxWrap = nullptr;
    const btCollisionObjectWrapper* terrainWrap = nullptr;
    btManifoldResult* result = nullptr;
    btDispatcher* dispatcher = nullptr;
    const btDispatcherInfo* info = nullptr;
    btPersistentManifold* manifold = nullptr;
    bool sieve = true;
    unsigned long long seen = 0, tested = 0;

    /// Whether a separating axis keeps the triangle out of the box's contact distance.
    bool rejects(const btVector3* tri) const {
        const btVector3& centre = boxInTerrain.getOrigin();
        const btMatrix3x3& basis = boxInTerrain.getBasis();
        btVector3 normal = (tri[1] - tri[0]).cross(tri[2] - tri[0]);
        const btScalar len = normal.length();
        if (len > SIMD_EPSILON && gapAlong(normal / len, centre, basis, half, tri, triMargin) > reach) return true;
        for (int i = 0; i < 3; ++i)
            if (gapAlong(basis.getColumn(i), centre, basis, half, tri, triMargin) > reach) return true;
        // an edge of the triangle passing an edge of the box
        for (int e = 0; e < 3; ++e) {
            const btVector3 edge = tri[(e + 1) % 3] - tri[e];
            for (int i = 0; i < 3; ++i) {
                btVector3 axis = edge.cross(basis.getColumn(i));
                const btScalar l = axis.length();
                if (l > SIMD_EPSILON && gapAlong(axis / l, centre, basis, half, tri, triMargin) > reach) return true;
            }
        }
        return false;
    }

    void processTriangle(btVector3* tri, int partId, int triangleIndex) override {
        if (!TestTriangleAgainstAabb2(tri, aabbMin, aabbMax)) return;
        ++seen;
        if (sieve && rejects(tri)) return;
        ++tested;

        // the exact test, as the general convex-against-mesh path runs it
        btTriangleShape shape(tri[0], tri[1], tri[2]);
        shape.setMargin(triMargin);
        btCollisionObjectWrapper triWrap(terrainWrap, &shape, terrainWrap->getCollisionObject(),
                                         terrainWrap->getWorldTransform(), partId, triangleIndex);
        btCollisionAlgorithm* algo = dispatcher->findAlgorithm(boxWrap, &triWrap, manifold, BT_CONTACT_POINT_ALGORITHMS);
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
        result->setPersistentManifold(manifold_);
        manifold_->setBodies(boxWrap->getCollisionObject(), terrainWrap->getCollisionObject());
        sieve.reach = manifold_->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold + btScalar(0.01);
        sieve.boxWrap = boxWrap;
        sieve.terrainWrap = terrainWrap;
        sieve.result = result;
        sieve.dispatcher = m_dispatcher;
        sieve.info = &info;
        sieve.manifold = manifold_;
        sieve.sieve = gSieve.load(std::memory_order_relaxed);
        terrain->processAllTriangles(&sieve, sieve.aabbMin, sieve.aabbMax);
        result->refreshContactPoints();
        gTriangles.fetch_add(sieve.seen, std::memory_order_relaxed);
        gTested.fetch_add(sieve.tested, std::memory_order_relaxed);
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

void setBoxTerrainSieve(bool on) { gSieve.store(on, std::memory_order_relaxed); }

BoxTerrainCounts boxTerrainCounts() {
    return {gTriangles.load(std::memory_order_relaxed), gTested.load(std::memory_order_relaxed)};
}

}  // namespace platform::physics_internal
