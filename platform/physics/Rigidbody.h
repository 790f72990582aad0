#pragma once

#include "platform/core/Describe.h"
#include "platform/core/World.h"

namespace platform {

class Physics;

class Rigidbody : public Component {
public:
    float mass = 1;
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0;
    float angularDrag = 0.05f;
    /// Kinematic only: the solid box, sphere and capsule colliders below it are one shape, one
    /// entry in the broadphase that moves with the object (a herd's animals each with a handful
    /// of body parts cost one box update a frame, not one per part). The parts' places relative
    /// to the object are read when it is built and when they are synced at once (syncNow,
    /// syncNowBelow): whatever poses the parts pushes them, as an animal's rig does.
    bool groupColliders = false;

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    /// The body's orientation as the simulation has it: between the fixed steps of one frame it
    /// is ahead of its object's, which is written after the last of them.
    Quat simulatedRotation() const;
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& v);
    void addForce(const Vec3& force);      ///< continuous, for this step
    void addImpulse(const Vec3& impulse);  ///< at once
    void addTorque(const Vec3& torque);

    ~Rigidbody() override;
    void onEnabled() override;
    void onDisabled() override;
    static void describe(TypeBuilder<Rigidbody>& d);

    struct Handle;
    Handle* handle() const { return handle_; }

private:
    friend class Physics;
    Handle* handle_ = nullptr;
    // Kept while the body is not simulated (not yet registered, kinematic, disabled) and
    // handed to the simulation when it is.
    Vec3 velocity_, angularVelocity_, pendingForce_, pendingTorque_, pendingImpulse_;
};

}  // namespace platform
