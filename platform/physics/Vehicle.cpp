#include "platform/physics/Vehicle.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
float toward(float v, float target, float step) {
    if (v < target) return std::min(v + step, target);
    return std::max(v - step, target);
}
}  // namespace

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
    // the body's heading now, not the object's: with several steps in a frame the object is
    // only brought up to date after the last
    Vec3 forward = body->simulatedRotation() * Vec3::forward();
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
    const float t = std::clamp(throttle, -1.0f, 1.0f);
    if (t > 0) s = std::min(s + t * acceleration * dt, std::max(s, maxSpeed));
    else if (t < 0) s = std::max(s + t * acceleration * dt, std::min(s, -reverseSpeed));
    else s = toward(s, 0, rollingDrag * dt);
    if (brake > 0) s = toward(s, 0, std::clamp(brake, 0.0f, 1.0f) * brakeDeceleration * dt);
    side = toward(side, 0, grip * std::max(std::fabs(side), 1.0f) * dt);

    // steering bites with speed, and turns the other way when backing up
    const float bite = std::clamp(s / 5.0f, -1.0f, 1.0f);
    const float yawRate = std::clamp(steer, -1.0f, 1.0f) * turnRate * bite;
    body->setVelocity(forward * s + right * side + Vec3{0, v.y, 0});
    body->setAngularVelocity({0, yawRate * 3.14159265f / 180.0f, 0});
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
        .field("driver", &Vehicle::driver);
    d.method("speed", &Vehicle::speed).method("driven", &Vehicle::driven);
}

}  // namespace platform
