#include "platform/physics/Vehicle.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletWorld.h"
#include "platform/physics/TerrainCollider.h"

namespace platform {

namespace {
float toward(float v, float target, float step) {
    if (v < target) return std::min(v + step, target);
    return std::max(v - step, target);
}

/// Where the rays of a vehicle's wheels look: the ground and what stands on it, never the car
/// itself, its riders, the animals or the player.
constexpr uint32_t kWheelRays =
    kDefaultRaycastLayers & ~(1u << layers::kVehicle) & ~(1u << layers::kAnimal) & ~(1u << layers::kPlayer);

/// Tilted further than this from upright (60 degrees) the car lies on its side or its roof.
constexpr float kUprightUp = 0.5f;
/// Slower than this, in units (and radians) per second, a car turned over is taken as lying still.
constexpr float kStill = 0.5f;
/// The box's friction turned over (a touch takes the product of both sides': against the
/// ground's 0.5 a slope of up to 26 degrees holds it; with a body's own 0.5, 14).
constexpr float kOverturnedFriction = 1.0f;
/// How far over the car's centre a terrain's surface is looked for: one found more than
/// `rideHeight` over the centre means the car went through it.
constexpr float kGroundLook = 4;
/// How high over the ground under it a righted car's floor is let down onto its wheels.
constexpr float kRightingLift = 0.5f;

/// Back on its wheels the box leaves the terrains to them again: the contacts it had with them
/// are dropped, or they would stay in the solver unrefreshed and push a car long gone.
void setOnWheels(Rigidbody::Handle& h, bool on) {
    if (on && !h.onWheels && h.body && h.impl) {
        physics_internal::Dispatcher& d = h.impl->dispatcher;
        for (int i = 0, n = d.getNumManifolds(); i < n; ++i) {
            btPersistentManifold* m = d.getManifoldByIndexInternal(i);
            const btCollisionObject* other = m->getBody0() == h.body.get()   ? m->getBody1()
                                             : m->getBody1() == h.body.get() ? m->getBody0()
                                                                             : nullptr;
            if (other && physics_internal::Dispatcher::info(other).terrain) m->clearManifold();
        }
    }
    h.onWheels = on;
}

/// How far a righted car is set from what its upright box would push into (a barrier it lay
/// against, a wall): clear of it, so no new contact begins there.
constexpr float kRightingClearance = 0.05f;

/// Across the ground, what the upright box must move by to be out of the solid things (not the
/// terrains, not triggers) that it overlaps: the deepest push out of each side.
struct Overlaps final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    btVector3 most{0, 0, 0}, least{0, 0, 0};  // per axis, the largest push each way
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        if (cp.getDistance() >= 0) return 0;
        const bool selfIsA = a->getCollisionObject() == self;
        const btCollisionObject* other = selfIsA ? b->getCollisionObject() : a->getCollisionObject();
        const physics_internal::Dispatcher::Info info = physics_internal::Dispatcher::info(other);
        if (info.terrain || info.trigger) return 0;
        // Bullet's normal points from B toward A: out of the other thing toward the car
        btVector3 n = selfIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        n.setY(0);
        if (n.length2() < 1e-6f) return 0;
        const btVector3 push = n.normalized() * (-cp.getDistance() + kRightingClearance);
        most.setMax(push);
        least.setMin(push);
        return 0;
    }
};
}  // namespace

bool Vehicle::suspend(btRigidBody& rb, float dt) {
    const btTransform& tr = rb.getWorldTransform();
    const btVector3 up = tr.getBasis().getColumn(1);
    const btScalar mass = rb.getInvMass() > 0 ? 1 / rb.getInvMass() : 0;
    if (mass <= 0) return false;
    Physics* physics = stepping();
    if (!physics) return false;
    bool bearing = false;
    const float omega = 2 * 3.14159265f * std::max(springFrequency, 0.1f);
    const float gravity = std::max(-physics->gravity.y, 0.0f);
    // unloaded, each spring is longer than at rest by what a quarter of the weight presses it in
    const float natural = rideHeight + gravity / (omega * omega);
    const float reach = rideHeight + std::max(suspensionTravel, 0.0f);
    // the last fifth of the way to the chassis's floor is the bump stop: a corner that reaches it
    // stops there, as a car's frame on its stops does
    const float stop = rideHeight * 0.2f;
    const btScalar share = mass / 4;
    float sunk = 0;  // how far the deepest corner is below the ground
    for (int k = 0; k < 4; ++k) {
        const btVector3 corner((k & 1 ? 0.5f : -0.5f) * wheelTrack, 0, (k & 2 ? 0.5f : -0.5f) * wheelBase);
        const btVector3 anchor = tr * corner;
        const btVector3 rel = anchor - tr.getOrigin();
        const float rising = static_cast<float>(rb.getVelocityInLocalPoint(rel).dot(up));
        // cast from a ride height over the corner, so a wheel pressed in to the floor still finds
        // the ground, and higher by the step's fall, so a corner falling fast finds it as well
        const float over = rideHeight + std::max(-rising, 0.0f) * dt;
        const Vec3 from = fromBt(anchor + up * over);
        RaycastHit hit;
        if (!physics->raycast(from, fromBt(-up), over + reach, hit, kWheelRays)) continue;
        const float length = hit.distance - over;  // from the corner down to the ground
        // the damper slows the corner, at most to a stand in a step, never flings it back
        const float damping = dt > 0 ? std::min(2 * springDamping * omega, 1 / dt) : 2 * springDamping * omega;
        float accel = omega * omega * (natural - length) - damping * rising;
        // Falling onto the stop within this step, the corner arrives at it and no faster; at it
        // already, it falls no further. A push that stops the fall only, so a hard landing is
        // taken dead instead of bouncing the car off its stops (or through them into the ground).
        const float room = length - stop;
        if (dt > 0 && room + rising * dt < 0) accel = std::max(accel, (-std::max(room, 0.0f) / dt - rising) / dt);
        sunk = std::max(sunk, -length);
        if (accel <= 0) continue;  // a spring pushes, never pulls the car down
        rb.applyForce(up * (share * accel), rel);
        bearing = true;
    }
    // a corner already under the ground (tipped in, or landed between two steps) comes out of it
    if (sunk > 0) rb.translate(up * sunk);
    return bearing;
}

void Vehicle::overturned(Rigidbody::Handle& h, btRigidBody& rb, float dt) {
    setOnWheels(h, false);  // its wheels hold it nowhere: the box lies on the ground
    // a body on its roof or side grinds on the ground rather than skating down every slope
    if (ownFriction_ < 0) ownFriction_ = static_cast<float>(rb.getFriction());
    rb.setFriction(kOverturnedFriction);
    if (rightAfter < 0 || rb.getLinearVelocity().length() > kStill || rb.getAngularVelocity().length() > kStill) {
        overturned_ = 0;
        return;
    }
    overturned_ += dt;
    if (overturned_ < rightAfter) return;
    overturned_ = 0;
    right(h, rb);
    setOnWheels(h, true);
}

void Vehicle::right(Rigidbody::Handle& h, btRigidBody& rb) {
    Physics* physics = stepping();
    if (!physics) return;
    const btTransform& tr = rb.getWorldTransform();
    const Vec3 at = fromBt(tr.getOrigin());
    const Vec3 nose = fromBt(tr.getBasis().getColumn(2));
    const Vec3 roof = fromBt(tr.getBasis().getColumn(1));
    // the way its nose points, or on its nose or its tail the way its roof does: pitched over
    // the nose the roof points on the way it went, pitched over the tail back the way it came
    Vec3 heading{nose.x, 0, nose.z};
    if (heading.sqrLength() < 1e-4f) heading = Vec3{roof.x, 0, roof.z} * (nose.y < 0 ? 1.0f : -1.0f);
    if (heading.sqrLength() < 1e-8f) heading = Vec3::forward();
    heading = heading.normalized();
    // the ground under it: the first thing below its centre (from a little over it, so a crest
    // standing up into the box counts, and not so far that a roof or a bridge over the car does)
    // that is not the car
    float ground = at.y - rideHeight;
    const Vec3 from = at + Vec3{0, rideHeight, 0};
    for (const RaycastHit& hit : physics->raycastAll(from, from - Vec3{0, 10, 0}, kWheelRays)) {
        const SceneObject* hitObject = hit.object();
        if (hitObject == &object() || (hitObject && hitObject->isDescendantOf(object()))) continue;
        ground = hit.point.y;
        break;
    }
    const Vec3 to{at.x, ground + rideHeight + kRightingLift, at.z};
    btTransform righted(toBt(Quat::lookRotation(heading, Vec3::up())), toBt(to));
    // upright it is wider than it lay: out of whatever it would push into, across the ground
    if (h.impl) {
        for (int i = 0; i < 3; ++i) {
            rb.setWorldTransform(righted);
            Overlaps overlaps;
            overlaps.self = &rb;
            h.impl->dyn.contactTest(&rb, overlaps);
            const btVector3 push = overlaps.most + overlaps.least;
            if (push.length2() == 0) break;
            righted.setOrigin(righted.getOrigin() + push);
        }
    }
    rb.setWorldTransform(righted);
    rb.setInterpolationWorldTransform(righted);
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    rb.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    rb.clearForces();
    rb.activate(true);
}

void Vehicle::keepAboveGround(btRigidBody& rb) {
    Physics* physics = stepping();
    if (!physics) return;
    const btVector3 at = rb.getWorldTransform().getOrigin();
    const float look = kGroundLook + rideHeight;
    RaycastHit hit;
    if (!physics->raycast(fromBt(at) + Vec3{0, look, 0}, Vec3{0, -1, 0}, look - rideHeight, hit, kWheelRays)) return;
    if (!dynamic_cast<TerrainCollider*>(hit.collider)) return;
    rb.translate(btVector3(0, hit.point.y + rideHeight - at.y(), 0));
    btVector3 v = rb.getLinearVelocity();
    if (v.y() < 0) rb.setLinearVelocity(btVector3(v.x(), 0, v.z()));
}

bool Vehicle::driven() const {
    SceneObject* d = driver.get();
    return !driver || (d && d->activeInHierarchy());
}

float Vehicle::speed() const {
    auto* body = getComponent<Rigidbody>();
    return body ? Vec3::dot(body->velocity(), transform().forward()) : 0.0f;
}

Vehicle::~Vehicle() {
    if (Physics* p = stepping()) p->removeStepper(this);
}

void Vehicle::onEnabled() { Physics::of(world()).addStepper(this); }

void Vehicle::onDisabled() {
    if (Physics* p = stepping()) p->removeStepper(this);
    // a car left without its drive sits on the ground with its box again
    if (auto* body = getComponent<Rigidbody>(); body && body->handle()) body->handle()->onWheels = false;
}

void Vehicle::fixedStep(float dt) {
    if (!isActiveAndEnabled() || object().isPendingDestroy()) return;
    auto* body = getComponent<Rigidbody>();
    if (!body) {
        if (!faulted_) sceneFault("Rigidbody", "a vehicle needs a rigid body on its object; it stays where it is");
        faulted_ = true;
        return;
    }
    faulted_ = false;
    Rigidbody::Handle* h = body->handle();
    btRigidBody* rb = h && h->body && h->body->isInWorld() && !h->kinematic ? h->body.get() : nullptr;
    const Quat rotation = body->simulatedRotation();
    if (rb) keepAboveGround(*rb);
    if (rb && (rotation * Vec3::up()).y < kUprightUp) {
        overturned(*h, *rb, dt);
        return;
    }
    overturned_ = 0;
    if (rb && ownFriction_ >= 0) {
        rb->setFriction(ownFriction_);
        ownFriction_ = -1;
    }
    // the body's heading now, not the object's: with several steps in a frame the object is
    // only brought up to date after the last
    Vec3 forward = rotation * Vec3::forward();
    forward.y = 0;
    forward = forward.normalized();
    if (forward.sqrLength() == 0) return;
    const Vec3 right = Vec3::cross(Vec3::up(), forward);
    const Vec3 v = body->velocity();
    float s = Vec3::dot(v, forward);
    float side = Vec3::dot(v, right);

    if (!driven()) {
        // left standing: whatever the keys still say, it brakes to a stop
        throttle = steer = 0;
        brake = 1;
    }
    bool grounded = false;
    if (rb) {
        setOnWheels(*h, true);
        grounded = suspend(*rb, dt);
    }
    const float t = std::clamp(throttle, -1.0f, 1.0f);
    if (t > 0) s = std::min(s + t * acceleration * dt, std::max(s, maxSpeed));
    else if (t < 0) s = std::max(s + t * acceleration * dt, std::min(s, -reverseSpeed));
    else s = toward(s, 0, rollingDrag * dt);
    if (brake > 0) s = toward(s, 0, std::clamp(brake, 0.0f, 1.0f) * brakeDeceleration * dt);
    side = toward(side, 0, grip * std::max(std::fabs(side), 1.0f) * dt);
    if (grounded) {
        // the ground's friction against the way it moves, as a box sliding on it would feel
        const float moving = std::sqrt(s * s + side * side);
        const float left = std::max(moving - groundDrag * dt, 0.0f);
        if (moving > 0) {
            s *= left / moving;
            side *= left / moving;
        }
    }

    // steering bites with speed, and turns the other way when backing up
    const float bite = std::clamp(s / 5.0f, -1.0f, 1.0f);
    const float yawRate = std::clamp(steer, -1.0f, 1.0f) * turnRate * bite;
    body->setVelocity(forward * s + right * side + Vec3{0, v.y, 0});
    // the springs tilt it over the ground's shape; the steering alone turns it
    const Vec3 spin = body->angularVelocity();
    body->setAngularVelocity({spin.x, yawRate * 3.14159265f / 180.0f, spin.z});
}

void Vehicle::describe(TypeBuilder<Vehicle>& d) {
    d.engine()
        .field("throttle", &Vehicle::throttle)
        .field("brake", &Vehicle::brake)
        .field("steer", &Vehicle::steer)
        .field("maxSpeed", &Vehicle::maxSpeed)
        .field("reverseSpeed", &Vehicle::reverseSpeed)
        .field("acceleration", &Vehicle::acceleration)
        .field("brakeDeceleration", &Vehicle::brakeDeceleration)
        .field("rollingDrag", &Vehicle::rollingDrag)
        .field("turnRate", &Vehicle::turnRate)
        .field("grip", &Vehicle::grip)
        .field("wheelTrack", &Vehicle::wheelTrack)
        .field("wheelBase", &Vehicle::wheelBase)
        .field("rideHeight", &Vehicle::rideHeight)
        .field("suspensionTravel", &Vehicle::suspensionTravel)
        .field("springFrequency", &Vehicle::springFrequency)
        .field("springDamping", &Vehicle::springDamping)
        .field("groundDrag", &Vehicle::groundDrag)
        .field("rightAfter", &Vehicle::rightAfter)
        .field("driver", &Vehicle::driver);
    d.method("speed", &Vehicle::speed).method("driven", &Vehicle::driven);
}

}  // namespace platform
