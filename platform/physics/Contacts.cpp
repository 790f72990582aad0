// Contact and trigger begins: gathered from the manifolds after each sub-step, the deepest point
// of each pair, and delivered after the step to the components of the object that receives them.
#include <algorithm>

#include "platform/physics/BulletWorld.h"

namespace platform {

namespace {

// Turns Bullet's contact points into begin events in two phases. gatherContacts keeps one point
// per collider pair, compares the pairs with those touching before, and queues a Begin for each
// new one; deliver later empties that queue and calls both sides through sendTo. pairKey puts the
// smaller id in the upper half, so 3 with 7 and 7 with 3 share a key. The key lists must stay
// sorted, as the lookup in `touching` is a binary search.
uint64_t pairKey(uint32_t a, uint32_t b) {
    return a < b ? (static_cast<uint64_t>(a) << 32) | b : (static_cast<uint64_t>(b) << 32) | a;
}

}  // namespace

void Physics::Impl::gatherContacts() {
    scratch.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            Collider::Handle* a = colliderOf(m->getBody0(), p.m_index0);
            Collider::Handle* b = colliderOf(m->getBody1(), p.m_index1);
            // Two points of the same collider, or a side without one, make no pair.
            if (!a || !b || a == b) continue;
            Touch t;
            t.key = pairKey(a->id, b->id);
            t.distance = p.getDistance();
            t.point = fromBt(p.getPositionWorldOnB());
            // Bullet's normal points from body 1 toward body 0
            Vec3 towardA = fromBt(p.m_normalWorldOnB);
            // The stored normal points toward the collider with the lower id, whichever order
            // Bullet had the bodies in; deliver turns it round for the other side.
            if (a->id < b->id) {
                t.low = a, t.high = b, t.normal = towardA;
            } else {
                t.low = b, t.high = a, t.normal = -towardA;
            }
            scratch.push_back(t);
        }
    }
    // Overlap is a negative distance, so within a key the deepest point sorts first: -0.03 comes
    // before 0.01.
    std::sort(scratch.begin(), scratch.end(),
              [](const Touch& x, const Touch& y) { return x.key != y.key ? x.key < y.key : x.distance < y.distance; });
    nextTouching.clear();
    for (size_t i = 0; i < scratch.size(); ++i) {
        if (i > 0 && scratch[i].key == scratch[i - 1].key) continue;  // the deepest point of each pair
        const Touch& t = scratch[i];
        const bool was = std::binary_search(touching.begin(), touching.end(), t.key);
        // Only a new pair has to come within kTouching. One already touching stays so while it has
        // any contact point, so a tiny gap does not make it begin again.
        if (!was && t.distance > kTouching) continue;  // near, not touching yet
        nextTouching.push_back(t.key);
        if (!was)
            begins.push_back({Ref<Collider>(t.low->collider), Ref<Collider>(t.high->collider),
                              t.low->trigger || t.high->trigger, t.point, t.normal});
    }
    touching.swap(nextTouching);
}

SceneObject& Physics::Impl::receiverOf(Collider& c) {
    Rigidbody* rb = c.attachedRigidbody();
    return rb ? rb->object() : c.object();
}

template <class Event, class Call>
void Physics::Impl::sendTo(Collider& self, uint32_t hook, const Event& e, Call call) {
    if (!self.isActiveAndEnabled()) return;
    SceneObject& receiver = receiverOf(self);
    if (!receiver.activeInHierarchy() || receiver.isPendingDestroy()) return;
    // Collected as Refs before any call, since a handler may add, remove or destroy components;
    // each target is checked again just before its turn.
    std::vector<Ref<Component>> targets;
    for (auto& comp : receiver.components())
        if (comp->typeInfo().hooks & hook) targets.emplace_back(comp.get());
    for (auto& r : targets) {
        Component* comp = r.get();
        if (comp && comp->isActiveAndEnabled() && !comp->object().isPendingDestroy()) call(*comp, e);
    }
}

void Physics::Impl::deliver() {
    if (begins.empty()) return;
    // Taken out of the member first, so the list being walked stays as it is whatever the handlers
    // cause.
    auto list = std::move(begins);
    begins.clear();
    for (Begin& b : list) {
        for (int side = 0; side < 2; ++side) {
            // Looked up anew for each side, because the first side's handlers may have destroyed
            // either collider.
            Collider* self = (side == 0 ? b.low : b.high).get();
            Collider* other = (side == 0 ? b.high : b.low).get();
            if (!self || !other) break;
            if (b.trigger) {
                TriggerEvent e{&other->object(), other, self};
                sendTo(*self, kHookTrigger, e, [](Component& c, const TriggerEvent& ev) { c.onTriggerEnter(ev); });
            } else {
                Contact e{&other->object(), other, self, b.point, side == 0 ? b.normal : -b.normal};
                sendTo(*self, kHookContact, e, [](Component& c, const Contact& ev) { c.onContact(ev); });
            }
        }
    }
}

}  // namespace platform
