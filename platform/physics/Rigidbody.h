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

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    /// The body's orientation as the simulation has it: between the fixed steps of one frame it
    /// is ahead of its object's, which is written after the last of them.
    Quat simulatedRotation() const;
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& v);
    void addForce(const Vec3& force);        ///< continuous, for this step
    void addImpulse(const Vec3& impulse);    ///< at once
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
