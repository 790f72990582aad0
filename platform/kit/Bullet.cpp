/*
 * Flies a bullet frame by frame and strikes what lies on its way. Each frame bends the velocity by
 * gravity, sweeps the segment to the new position for hits, then moves the object, until maxHits
 * or lifetime ends the flight. predictHit runs the same steps on copies, so asking changes nothing
 * in the bullet.
 */
#include "platform/kit/Bullet.h"

#include "platform/kit/HitReceiver.h"
#include "platform/kit/Internal.h"
#include "platform/model/HitboxRig.h"

namespace platform {

using kit_internal::strike;

void Bullet::onCreated() { startTime_ = world().time(); }

void Bullet::onStart() {
    // A velocity set before the start is kept; only a zero one is replaced.
    if (velocity.sqrLength() == 0) velocity = transform().forward() * speed;
}

void Bullet::onFrame() {
    if (spent_) return;
    float dt = world().deltaTime();
    Vec3 from = transform().position();
    // Gravity is applied before the move, as in predictHit; keep both in the same order or the
    // prediction drifts from the flight.
    velocity.y -= gravity * dt;
    Vec3 to = from + velocity * dt;
    HitboxRigs::of(world()).prepareRay(from, to);  // the animals it passes, in their clips' poses
    auto hits = Physics::of(world()).raycastAll(from, to);
    for (auto& hit : hits) {
        Collider* c = hit.collider;
        if (!c) continue;
        if (SceneObject* from = shooter.get(); from && (&c->object() == from || c->object().isDescendantOf(*from)))
            continue;  // the rifle's own holder
        ++hits_;
        if (auto* receiver = c->object().getComponent<HitReceiver>()) receiver->OnHit(hit, *this);
        else strike(world(), hit, *this, impactSound, false);  // the ground, a tree, a rock
        // hits_ adds up over frames, and the return leaves the bullet at the last point struck,
        // not at the segment's end.
        if (hits_ >= maxHits) {
            spent_ = true;
            transform().setPosition(hit.point);
            world().destroy(&object());
            return;
        }
    }
    transform().setPosition(to);
    if (velocity.sqrLength() > 0) transform().setRotation(Quat::lookRotation(velocity));
    if (world().time() - startTime_ > lifetime) {
        spent_ = true;
        world().destroy(&object());
    }
}

// A step of zero or less would never end the loop, so it is refused. The last step may overrun: 1
// second in steps of 0.3 checks 1.2. On false, out is untouched.
bool Bullet::predictHit(RaycastHit& out, float seconds, float step) const {
    if (spent_ || step <= 0) return false;
    Vec3 at = transform().position();
    Vec3 v = velocity.sqrLength() > 0 ? velocity : transform().forward() * speed;
    Physics& physics = Physics::of(world());
    const SceneObject* from = shooter.get();
    for (float t = 0; t < seconds; t += step) {
        v.y -= gravity * step;
        const Vec3 to = at + v * step;
        HitboxRigs::of(world()).prepareRay(at, to);
        for (auto& hit : physics.raycastAll(at, to)) {
            Collider* c = hit.collider;
            if (!c || (from && (&c->object() == from || c->object().isDescendantOf(*from)))) continue;
            out = hit;
            return true;
        }
        at = to;
    }
    return false;
}

void Bullet::describe(TypeBuilder<Bullet>& d) {
    d.engine()
        .field("damage", &Bullet::damage)
        .field("hitForce", &Bullet::hitForce)
        .field("speed", &Bullet::speed)
        .field("gravity", &Bullet::gravity)
        .field("lifetime", &Bullet::lifetime)
        .field("maxHits", &Bullet::maxHits)
        .field("impactSound", &Bullet::impactSound)
        .field("startPoint", &Bullet::startPoint)
        .field("velocity", &Bullet::velocity)
        .internal("shooter", &Bullet::shooter);
}

}  // namespace platform
