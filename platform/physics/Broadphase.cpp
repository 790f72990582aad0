/*
 * Narrows down in stages which pairs of objects get a narrowphase test. Broadphase finds
 * overlapping boxes with Bullet's moving and resting trees, PairFilter refuses some pairs as they
 * form, and Dispatcher is asked at each step about those kept. Both read the handles behind the
 * objects through Dispatcher::info. createProxy and destroyProxy keep seekers_ in step with the
 * live proxies, and calculateOverlappingPairs relies on it before each search.
 */
#include "platform/physics/Broadphase.h"

#include <algorithm>

#include "platform/physics/BulletWorld.h"

namespace platform::physics_internal {

bool Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    Info ia = info(a), ib = info(b);
    if (ia.owner && ia.owner == ib.owner) return false;                            // parts of one rigid body
    if ((ia.onWheels && ib.terrain) || (ib.onWheels && ia.terrain)) return false;  // the wheels carry it there
    // a trigger pair counts when something in it moves, even while everything sleeps
    if (ia.trigger || ib.trigger) return ia.mobile || ib.mobile;
    // Bullet refuses a pair when neither object is active, so trigger pairs have to return before
    // this.
    return btCollisionDispatcher::needsCollision(a, b);
}

// Owner 0 means no rigid body. Callers check for it before comparing, or two unowned colliders
// would match as 0 == 0 and never meet.
Dispatcher::Info Dispatcher::info(const btCollisionObject* o) {
    if (o->getUserIndex() == kTagBody) {
        auto* b = static_cast<Rigidbody::Handle*>(o->getUserPointer());
        return {b->id, false, true, b->onWheels, false};
    }
    if (o->getUserIndex() == kTagCollider) {
        auto* h = static_cast<Collider::Handle*>(o->getUserPointer());
        return {h->owner ? h->owner->id : 0u, h->trigger, h->mobile, false, h->kind == Kind::Terrain};
    }
    return {};
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    auto ia = Dispatcher::info(static_cast<const btCollisionObject*>(p0->m_clientObject));
    auto ib = Dispatcher::info(static_cast<const btCollisionObject*>(p1->m_clientObject));
    return !(ia.owner && ia.owner == ib.owner);
}

btBroadphaseProxy* Broadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                           void* userPtr, int group, int mask, btDispatcher* dispatcher) {
    btBroadphaseProxy* p = btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
    if (group != kGroupFixed) seekers_.push_back(static_cast<btDbvtProxy*>(p));
    return p;
}

void Broadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // Must come before the base call, which frees the proxy: its group is read here, and a pointer
    // left in seekers_ would dangle.
    if (proxy->m_collisionFilterGroup != kGroupFixed) std::erase(seekers_, static_cast<btDbvtProxy*>(proxy));
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void Broadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax,
                         btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    // The base version moves a resting proxy back to the moving tree, so fixed ones already at
    // rest are updated below instead.
    if (proxy->stage != STAGECOUNT || proxy->m_collisionFilterGroup != kGroupFixed) {
        btDbvtBroadphase::setAabb(absproxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    // in place in the resting tree, with the same slack ahead as the moving tree gives
    btDbvtVolume aabb = btDbvtVolume::FromMM(aabbMin, aabbMax);
    if (Intersect(proxy->leaf->volume, aabb)) {
        const btVector3 delta = aabbMin - proxy->m_aabbMin;
        // With m_prediction 2, a box 1 wide that moved toward -x gets -0.5 * 2 = -1, so its leaf
        // reaches 1 further on that side.
        btVector3 velocity(((proxy->m_aabbMax - proxy->m_aabbMin) / 2) * m_prediction);
        for (int i = 0; i < 3; ++i)
            if (delta[i] < 0) velocity[i] = -velocity[i];
        if (m_sets[FIXED_SET].update(proxy->leaf, aabb, velocity, gDbvtMargin)) m_needcleanup = true;
    } else {
        m_sets[FIXED_SET].update(proxy->leaf, aabb);
        m_needcleanup = true;
    }
    // The exact box is kept, not the widened leaf: the next delta is measured from it.
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
}

void Broadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // a body or trigger at rest still meets the fixed group's moving colliders
    for (btDbvtProxy* p : seekers_)
        if (p->stage == STAGECOUNT) btDbvtBroadphase::setAabb(p, p->m_aabbMin, p->m_aabbMax, dispatcher);
    // Searches only after the loop, so seekers that had come to rest take part from the moving
    // tree.
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

}  // namespace platform::physics_internal
