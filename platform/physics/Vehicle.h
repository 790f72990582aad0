// An arcade vehicle on a rigid body: throttle, brake and steering (from the keyboard, a script or
// the driver) become the body's velocity and turn at every fixed step of the physics, so the same
// input drives the same path whatever the frame rate; the body's collider reports its contacts
// and trigger entries like any other.
#pragma once

#include "platform/physics/Physics.h"

namespace platform {

class Vehicle : public Component, public Physics::Stepper {
public:
    float throttle = 0;  ///< -1 (reverse) to 1
    float brake = 0;     ///< 0 to 1
    float steer = 0;     ///< -1 (left) to 1 (right)
    float maxSpeed = 22;
    float reverseSpeed = 7;
    float acceleration = 9;
    float brakeDeceleration = 28;
    float rollingDrag = 2.5f;  ///< slowing with no throttle, units per second per second
    float turnRate = 75;       ///< degrees per second at full steering and speed
    float grip = 8;            ///< how fast sideways sliding dies out, per second
    /// Who sits at the wheel. While it is set and not active in the hierarchy nobody drives: the
    /// controls are let go and the brake is held, so the vehicle comes to a stop and stays there.
    Ref<SceneObject> driver;

    /// Someone is at the wheel (a vehicle without a live `driver` object is always driven).
    bool driven() const;

    /// Speed along the vehicle's forward axis.
    float speed() const;
    /// One fixed step of the physics, before the simulation moves the body.
    void fixedStep(float dt) override;
    ~Vehicle() override;
    void onEnabled() override;
    void onDisabled() override;
    static void describe(TypeBuilder<Vehicle>& d);

private:
    bool faulted_ = false;  ///< the missing body was reported
};

}  // namespace platform
