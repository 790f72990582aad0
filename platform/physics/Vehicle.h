// An arcade vehicle on a rigid body: throttle, brake and steering (from the keyboard, a script or
// the driver) become the body's velocity and turn at every fixed step of the physics, so the same
// input drives the same path whatever the frame rate; the body's collider reports its contacts
// and trigger entries like any other.
//
// The body rides on four wheels that are rays: each step every wheel looks down its suspension
// for the ground, and a spring with a damper pushes the chassis up at that corner by how far it
// is compressed. The chassis's own collider never touches the terrains (it still meets walls,
// barriers and other bodies): a box against a heightfield's triangles each step cost more than
// the whole rest of a drive, and four short rays give the same ride over smooth ground.
#pragma once

#include "platform/physics/Physics.h"

class btRigidBody;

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
    /// The wheels: the corners the suspension hangs from, across (track) and along (base), in
    /// the body's frame; the body's centre stands `rideHeight` over level ground at rest.
    float wheelTrack = 1.6f;
    float wheelBase = 2.9f;
    float rideHeight = 0.4f;
    float suspensionTravel = 0.25f;  ///< how far a wheel hangs below its rest place off the ground
    float springFrequency = 1.6f;    ///< how fast the body bounces on its springs, per second
    float springDamping = 0.6f;      ///< of the damping that just stops the bounce
    /// The ground's friction on the rolling car, units per second per second, while a wheel
    /// bears on it (the drive's figures above come on top: full throttle is this much less).
    float groundDrag = 2.45f;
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
    /// Each wheel's spring pushing the chassis up at its corner, by how far it is compressed;
    /// whether some wheel bears on the ground. A corner that reaches its bump stop stops there.
    bool suspend(btRigidBody& rb, float dt);
};

}  // namespace platform
