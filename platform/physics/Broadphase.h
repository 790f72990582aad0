// Which pairs of Bullet objects the simulation looks at: the broadphase with its resting tree
// for the colliders that never touch one another, the filter on its pairs and the dispatcher
// that decides which pairs get a narrowphase test.
#pragma once

#include <vector>

#include "platform/physics/BulletCommon.h"

namespace platform::physics_internal {

/// Decides which of the broadphase's pairs are worth a narrowphase test this step.
class Dispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

    struct Info {
        uint32_t owner = 0;
        bool trigger = false;
        bool mobile = false;
        bool onWheels = false;  // a vehicle's body, which its wheels keep off the terrains
        bool terrain = false;
    };
    static Info info(const btCollisionObject* o);
};

struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

/// The broadphase, with the fixed group (colliders without a dynamic body: static or moved by
/// their transforms, never touching one another) kept in the tree of things at rest even while
/// they move. Only what can touch them looks for pairs: dynamic bodies and triggers, which are
/// held in the moving tree at every step, sleeping or not. A herd's thousands of moving body
/// parts then cost a box update each rather than a share of a pair search among themselves.
class Broadphase final : public btDbvtBroadphase {
public:
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int group, int mask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;

private:
    std::vector<btDbvtProxy*> seekers_;  // proxies outside the fixed group
};

}  // namespace platform::physics_internal
