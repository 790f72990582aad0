// The rigid body component: its description, and its velocities and forces, passed to the Bullet
// body once there is one and kept until then.
#include "platform/physics/BulletWorld.h"

namespace platform {

// Every setter and force call takes one of two routes, chosen by whether handle_ and its Bullet
// body exist: straight to the body, or into the component's own members. The velocity getters make
// the same choice, so a caller need not know which state the component is in. Enabling registers
// the component with its world's Physics; disabling and destruction both unregister it through the
// handle.
void Rigidbody::describe(TypeBuilder<Rigidbody>& d) {
    d.engine()
        .field("mass", &Rigidbody::mass)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("useGravity", &Rigidbody::useGravity)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("groupColliders", &Rigidbody::groupColliders);
}

Rigidbody::~Rigidbody() {
    // A component that was never registered has a null handle_ and nothing to undo.
    if (handle_) handle_->impl->unregisterBody(handle_);
}

void Rigidbody::onEnabled() { Physics::of(world()).impl().registerBody(*this); }

void Rigidbody::onDisabled() {
    if (handle_) handle_->impl->unregisterBody(handle_);
}

Vec3 Rigidbody::velocity() const {
    return handle_ && handle_->body ? fromBt(handle_->body->getLinearVelocity()) : velocity_;
}

Quat Rigidbody::simulatedRotation() const {
    // A kinematic body, or one outside the world, has no simulated turn of its own, so the
    // object's rotation answers for it.
    if (handle_ && handle_->body && handle_->body->isInWorld() && !handle_->kinematic)
        return fromBt(handle_->body->getWorldTransform().getRotation());
    return transform().rotation();
}

void Rigidbody::setVelocity(const Vec3& v) {
    if (handle_ && handle_->body) {
        handle_->body->setLinearVelocity(toBt(v));
        // Bullet does not move a sleeping body, so without this a new velocity could wait until
        // something else woke it.
        handle_->body->activate(true);
    } else {
        velocity_ = v;
    }
}

Vec3 Rigidbody::angularVelocity() const {
    return handle_ && handle_->body ? fromBt(handle_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vec3& v) {
    if (handle_ && handle_->body) {
        handle_->body->setAngularVelocity(toBt(v));
        handle_->body->activate(true);
    } else {
        angularVelocity_ = v;
    }
}

void Rigidbody::addForce(const Vec3& force) {
    if (handle_ && handle_->body) {
        handle_->body->applyCentralForce(toBt(force));
        handle_->body->activate(true);
    } else {
        // Forces add up while they wait: (0, 5, 0) twice is kept as (0, 10, 0), whereas a waiting
        // velocity is overwritten.
        pendingForce_ += force;
    }
}

void Rigidbody::addImpulse(const Vec3& impulse) {
    if (handle_ && handle_->body) {
        handle_->body->applyCentralImpulse(toBt(impulse));
        handle_->body->activate(true);
    } else {
        pendingImpulse_ += impulse;
    }
}

void Rigidbody::addTorque(const Vec3& torque) {
    if (handle_ && handle_->body) {
        handle_->body->applyTorque(toBt(torque));
        handle_->body->activate(true);
    } else {
        pendingTorque_ += torque;
    }
}

}  // namespace platform
