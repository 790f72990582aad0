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
//
// Turned over (on its side or its roof) no wheel touches anything: the box meets the terrains
// again, so the car lies on the ground instead of falling through it, nothing drives it, and
// once it has lain still for `rightAfter` seconds it is set back on its wheels where it lies,
// facing the way it faced, a little above the ground.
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
    /// How long a car turned over lies still before it is put back on its wheels, in seconds;
    /// below 0 it stays as it lies.
    float rightAfter = 2;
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
    float overturned_ = 0;    ///< how long it has lain still turned over
    float ownFriction_ = -1;  ///< the box's own friction while it lies turned over, given back upright
    /// A step of the car turned over: lying where it fell, and righted once it has lain still.
    void overturned(Rigidbody::Handle& h, btRigidBody& rb, float dt);
    /// A centre found under a terrain (a fall faster than the rays or the box can catch, into a
    /// slope's face) is set back on top of it, at its ride height, its fall stopped.
    void keepAboveGround(btRigidBody& rb);
    /// Back on its wheels where it lies, facing its way, a little above the ground under it.
    void right(Rigidbody::Handle& h, btRigidBody& rb);
};

}  // namespace platform
