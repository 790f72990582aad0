// The character controller's queries against the Bullet side: its capsule swept along a move,
// pushed out of what it overlaps, and its Bullet object brought along when it moves.
#include "platform/physics/BulletWorld.h"

namespace platform {

namespace physics_internal {

namespace {

/// Solid for a character: not a trigger, not the character or anything it carries.
bool solidFor(const CharacterController& self, const btCollisionObject* o, int child) {
    const SceneObject& me = self.object();
    // A body is judged by its own object first, so everything on a body the character carries is
    // skipped at once.
    if (o->getUserIndex() == kTagBody) {
        auto* b = static_cast<const Rigidbody::Handle*>(o->getUserPointer());
        const SceneObject& bo = b->rb->object();
        if (&bo == &me || bo.isDescendantOf(me)) return false;
        // A negative child means the part is not known yet, as in the broadphase filters below.
        // The body is let through, and the test is repeated with the real child once a contact
        // names it; triggers among its parts drop out then.
        if (child < 0) return true;
    }
    Collider::Handle* h = colliderOf(o, child < 0 ? 0 : child);
    if (!h) return false;
    const Collider& c = *h->collider;
    if (&c == &self || c.isTrigger) return false;
    const SceneObject& co = c.object();
    return &co != &me && !co.isDescendantOf(me);
}

}  // namespace

bool sweepCapsule(Physics& physics, const CharacterController& self, float radius, float height, const Vec3& from,
                  const Vec3& to, SweepHit& hit) {
    Physics::Impl& im = physics.impl();
    // Colliders still waiting are placed and changed bodies rebuilt first, so the sweep meets them
    // too.
    im.flushPending();
    const Vec3 d = to - from;
    // A move shorter than about 1e-7 has no usable direction to normalize and counts as free.
    if (d.sqrLength() < 1e-14f) return false;
    // Bullet wants the length between the cap centres, not end to end: height 1.8 with radius 0.4
    // gives 1.0. A height under two radii becomes 0, which is a sphere.
    btCapsuleShape shape(std::max(radius, 1e-4f), std::max(0.0f, height - 2 * radius));

    struct Sweep final : btCollisionWorld::ClosestConvexResultCallback {
        const CharacterController& self;
        btVector3 dir;
        Collider* collider = nullptr;
        Sweep(const CharacterController& s, const btVector3& a, const btVector3& b)
            : ClosestConvexResultCallback(a, b), self(s), dir((b - a).normalized()) {}
        bool needsCollision(btBroadphaseProxy* p) const override { return solidFor(self, objectOf(p), -1); }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool worldNormal) override {
            const int child = childIndexOf(r.m_localShapeInfo);
            // Returning the closest fraction so far ignores this hit and lets the sweep go on.
            if (!solidFor(self, r.m_hitCollisionObject, child)) return m_closestHitFraction;
            btVector3 n = worldNormal ? r.m_hitNormalLocal
                                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // A surface in the way has a normal against the motion: moving straight down onto a
            // floor gives -1, walking along it gives 0 and is skipped. Without this the floor
            // underfoot could block every step.
            if (n.dot(dir) > -1e-4f) return m_closestHitFraction;  // leaving it, or gliding along it
            if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            m_hitCollisionObject = r.m_hitCollisionObject;
            m_hitNormalWorld = n;
            // Taken as it is despite its name, just as Bullet's own closest-hit callback does.
            m_hitPointWorld = r.m_hitPointLocal;
            Collider::Handle* h = colliderOf(r.m_hitCollisionObject, child);
            collider = h ? h->collider : nullptr;
            return r.m_hitFraction;
        }
    };
    Sweep cb(self, toBt(from), toBt(to));
    const btTransform a(btQuaternion::getIdentity(), toBt(from)), b(btQuaternion::getIdentity(), toBt(to));
    im.dyn.convexSweepTest(&shape, a, b, cb);
    if (!cb.hasHit()) return false;
    // The share of the way from `from` to `to` covered before the hit: 0.25 of a 2 unit move is
    // 0.5 units.
    hit.fraction = cb.m_closestHitFraction;
    hit.point = fromBt(cb.m_hitPointWorld);
    hit.normal = unit(cb.m_hitNormalWorld);
    hit.collider = cb.collider;
    return true;
}

bool deepestPenetration(Physics& physics, const CharacterController& self, float radius, float height,
                        const Vec3& center, Vec3& push) {
    Physics::Impl& im = physics.impl();
    btCapsuleShape shape(std::max(radius, 1e-4f), std::max(0.0f, height - 2 * radius));
    btCollisionObject q;
    q.setCollisionShape(&shape);
    q.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));

    struct Overlap final : QueryContacts {
        const CharacterController& self;
        // Overlaps no deeper than 1e-4 are ignored, so merely resting against a surface gives no
        // push.
        float deepest = -1e-4f;
        Vec3 push;
        Overlap(const btCollisionObject* qo, const CharacterController& s) : QueryContacts(qo), self(s) {}
        bool needsCollision(btBroadphaseProxy* p) const override { return solidFor(self, objectOf(p), -1); }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            auto [o, child] = other(w0, i0, w1, i1);
            if (!solidFor(self, o, child)) return 0;
            const float dist = cp.getDistance();
            // Distances are negative inside, so only a deeper contact than the best so far gets
            // past this.
            if (dist >= deepest) return 0;
            deepest = dist;
            // the normal points from body 1 toward body 0: out of the other, toward the query
            Vec3 n = fromBt(cp.m_normalWorldOnB);
            if (w0->getCollisionObject() != query) n = -n;
            // At a distance of -0.03 with n pointing up, the push is 0.03 upward. It answers this
            // one contact only; others may still overlap after it.
            push = n * -dist;
            return 0;
        }
    };
    Overlap cb(&q, self);
    im.dyn.contactTest(&q, cb);
    if (cb.deepest >= -1e-4f) return false;
    push = cb.push;
    return true;
}

void controllerMoved(CharacterController& c) {
    Collider::Handle* h = c.handle();
    // A collider not placed yet has nothing to bring along.
    if (!h || !h->placed || !h->object) return;
    Physics::Impl& im = *h->impl;
    const Pose o = worldPose(c.object(), &h->chain);
    if (!(o.scale == h->pose.scale)) return;  // the step rebuilds the shape
    h->object->setWorldTransform(im.standaloneTransform(*h, o));
    // The world is set not to refresh all boxes by itself, so the broadphase would keep the old
    // place without this call.
    im.dyn.updateSingleAabb(h->object.get());
    // Remember the pose the Bullet object now has; the scale check above compares against it next
    // time.
    h->pose = o;
    im.moved(*h);
    h->movedSinceStep = true;
}

}  // namespace physics_internal

}  // namespace platform
