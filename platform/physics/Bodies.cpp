// Rigid bodies on the Bullet side: their compound shapes built from the colliders on and below
// their objects, their settings, and their poses read from and written back to the transforms.
#include <algorithm>
#include <cmath>

#include "platform/physics/BulletWorld.h"

namespace platform {

namespace {

/// Bullet's damping is the fraction of speed lost per second; ours is a drag coefficient.
float dampingOf(float drag) { return std::clamp(1.0f - std::exp(-std::max(drag, 0.0f)), 0.0f, 1.0f); }

/// Pose of `o` relative to the body object `body` (an ancestor or itself), with the scale
/// folded from the body's own world scale: independent of where the body is in the world.
Pose relativePose(const SceneObject& body, const Vec3& bodyScale, const SceneObject& o) {
    const SceneObject* down[64];
    int n = 0;
    for (const SceneObject* p = &o; p && p != &body && n < 64; p = p->parent()) down[n++] = p;
    Pose w;
    w.scale = bodyScale;
    for (int i = n - 1; i >= 0; --i) {
        const Transform& t = down[i]->transform();
        w.pos = w.pos + w.rot * Vec3::scale(w.scale, t.localPosition());
        w.rot = w.rot * t.localRotation();
        w.scale = Vec3::scale(w.scale, t.localScale());
    }
    return w;
}

}  // namespace

void Physics::Impl::registerBody(Rigidbody& rb) {
    if (rb.handle_) return;
    auto owned = std::make_unique<Rigidbody::Handle>();
    Rigidbody::Handle* b = owned.get();
    b->impl = this;
    b->rb = &rb;
    b->id = nextId++;
    b->kinematic = rb.isKinematic;
    b->grouped = rb.isKinematic && rb.groupColliders;
    b->slot = bodies.size();
    bodies.push_back(std::move(owned));
    rb.handle_ = b;
    if (!bodyByObject.contains(&rb.object())) {
        bodyByObject[&rb.object()] = b;
        b->mapped = true;
    }
    if (!b->kinematic || b->grouped) markDirty(*b);
    if (b->mapped) reattachBelow(rb.object());
    flushPending();
}

void Physics::Impl::unregisterBody(Rigidbody::Handle* b) {
    Rigidbody& rb = *b->rb;
    if (b->body) {
        rb.velocity_ = fromBt(b->body->getLinearVelocity());
        rb.angularVelocity_ = fromBt(b->body->getAngularVelocity());
        detachBody(*b);
    }
    auto members = b->members;
    for (Collider::Handle* m : members) {
        unplace(*m);
        pending.push_back(m);  // placed again, without this body, at the next flush
    }
    std::erase(dirtyBodies, b);
    if (b->mapped) {
        bodyByObject.erase(&rb.object());
        for (auto& other : bodies)  // another body of the same object takes over
            if (other.get() != b && &other->rb->object() == &rb.object()) {
                bodyByObject[&rb.object()] = other.get();
                other->mapped = true;
                break;
            }
    }
    const std::unique_ptr<Rigidbody::Handle> gone = takeSlot(bodies, b->slot);
    rb.handle_ = nullptr;
}

/// The colliders at and below `root` attach to the nearest registered body again.
void Physics::Impl::reattachBelow(SceneObject& root) {
    auto visit = [this](auto& visitSelf, SceneObject& o) -> void {
        for (auto& comp : o.components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->handle_ && c->handle_->placed)
                if (resolveOwner(*c) != c->handle_->owner) {
                    unplace(*c->handle_);
                    place(*c->handle_);
                }
        for (auto& ch : o.children()) visitSelf(visitSelf, *ch);
    };
    visit(visit, root);
}

Rigidbody::Handle* Physics::Impl::resolveOwner(const Collider& c) const {
    if (bodyByObject.empty()) return nullptr;
    for (const SceneObject* o = &c.object(); o; o = o->parent())
        if (auto it = bodyByObject.find(o); it != bodyByObject.end()) return it->second;
    return nullptr;
}

void Physics::Impl::markDirty(Rigidbody::Handle& b) {
    if (b.dirty) return;
    b.dirty = true;
    dirtyBodies.push_back(&b);
}

void Physics::Impl::detachBody(Rigidbody::Handle& b) {
    if (b.body && b.body->isInWorld()) {
        wakeAround(b.body.get());
        dyn.removeRigidBody(b.body.get());
    }
}

void Physics::Impl::rebuildBody(Rigidbody::Handle& b) {
    b.dirty = false;
    if (b.kinematic && !b.grouped) return;
    Rigidbody& rb = *b.rb;
    detachBody(b);
    const Pose bo = physics_internal::worldPose(rb.object());
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.children.size()));
    for (size_t i = 0; i < b.children.size(); ++i) {
        Collider::Handle& ch = *b.children[i];
        Pose co = physics_internal::worldPose(ch.collider->object(), &ch.chain);
        Pose rp = relativePose(rb.object(), bo.scale, ch.collider->object());
        Pose frame;
        ch.shape = buildShape(ch, rp, frame);
        ch.pose = co;
        ch.key = shapeKeyOf(ch.kind, *ch.collider);
        ch.rel = toBt(frame);
        ch.child = static_cast<int>(i);
        compound->addChildShape(ch.rel, ch.shape.get());
    }
    btCollisionShape* shape = compound.get();
    const bool empty = b.children.empty();
    if (empty) {
        if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.1f);
        shape = b.placeholder.get();
    }
    if (b.grouped) {
        rebuildGroup(b, std::move(compound), bo);
        return;
    }
    const float mass = std::max(rb.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(mass, inertia);
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b);
        b.body->setUserIndex(kTagBody);
        // what was set before the body was simulated
        b.body->setLinearVelocity(toBt(rb.velocity_ + rb.pendingImpulse_ / mass));
        b.body->setAngularVelocity(toBt(rb.angularVelocity_));
        b.body->applyCentralForce(toBt(rb.pendingForce_));
        b.body->applyTorque(toBt(rb.pendingTorque_));
        rb.pendingForce_ = rb.pendingTorque_ = rb.pendingImpulse_ = Vec3{};
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
        b.body->updateInertiaTensor();
    }
    b.compound = std::move(compound);  // the old one goes only now that nothing uses it
    b.mass = mass;
    btTransform t = toBt(bo);
    b.body->setWorldTransform(t);
    b.body->setInterpolationWorldTransform(t);
    b.written = bo;
    b.lastBt = t;
    // fast small bodies (a shot, a thrown stone) are swept instead of stepped through floors
    btVector3 mn, mx;
    shape->getAabb(btTransform::getIdentity(), mn, mx);
    btVector3 ext = mx - mn;
    float smallest = std::max(0.01f, std::min({ext.x(), ext.y(), ext.z()}));
    b.body->setCcdMotionThreshold(0.5f * smallest);
    b.body->setCcdSweptSphereRadius(0.4f * smallest);
    b.useGravity = !rb.useGravity;  // force the settings below
    b.drag = b.angularDrag = -1;
    applySettings(b);
    dyn.addRigidBody(b.body.get(), kGroupDynamic, empty ? 0 : kMaskAll);
    if (!rb.useGravity) b.body->setGravity(btVector3(0, 0, 0));
    b.body->activate(true);
}

/// A grouped kinematic body: moved by its transform, pushed by nothing, kept with the
/// colliders moved by their transforms (the fixed group), so it costs what one of them did.
void Physics::Impl::rebuildGroup(Rigidbody::Handle& b, std::unique_ptr<btCompoundShape> compound, const Pose& bo) {
    if (b.children.empty()) {
        if (b.body) b.body.reset();
        b.compound.reset();
        return;
    }
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, compound.get(), btVector3(0, 0, 0));
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b);
        b.body->setUserIndex(kTagBody);
    } else {
        b.body->setCollisionShape(compound.get());
    }
    b.body->setCollisionFlags((b.body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                              btCollisionObject::CF_KINEMATIC_OBJECT);
    b.compound = std::move(compound);
    b.mass = 0;
    btTransform t = toBt(bo);
    b.body->setWorldTransform(t);
    b.body->setInterpolationWorldTransform(t);
    b.written = bo;
    b.lastBt = t;
    dyn.addRigidBody(b.body.get(), kGroupFixed, kMaskAll ^ kGroupFixed);
    b.body->forceActivationState(ACTIVE_TAG);
}

void Physics::Impl::applySettings(Rigidbody::Handle& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    const float mass = std::max(rb.mass, 1e-4f);
    if (mass != b.mass) {
        btVector3 inertia(0, 0, 0);
        body.getCollisionShape()->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
        body.updateInertiaTensor();
        body.activate(true);
        b.mass = mass;
    }
    if (rb.useGravity != b.useGravity) {
        if (rb.useGravity) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(toBt(appliedGravity));
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
        body.activate(true);
        b.useGravity = rb.useGravity;
    }
    if (rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
        body.setDamping(dampingOf(rb.drag), dampingOf(rb.angularDrag));
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
    }
}

/// Kinematic switched on or off: the colliders leave the compound or join it.
void Physics::Impl::resetBody(Rigidbody::Handle& b) {
    auto members = b.members;
    for (Collider::Handle* m : members) unplace(*m);
    Rigidbody& rb = *b.rb;
    if (rb.isKinematic && b.body) {
        rb.velocity_ = fromBt(b.body->getLinearVelocity());
        rb.angularVelocity_ = fromBt(b.body->getAngularVelocity());
        detachBody(b);
        b.body.reset();
        b.compound.reset();
    }
    if (b.grouped && b.body) {
        detachBody(b);
        b.body.reset();
        b.compound.reset();
    }
    b.kinematic = rb.isKinematic;
    b.grouped = rb.isKinematic && rb.groupColliders;
    if (!b.kinematic || b.grouped) markDirty(b);
    for (Collider::Handle* m : members) place(*m);
}

/// `parts`: read where a grouped body's parts are in it (a dynamic body's always are).
void Physics::Impl::syncBody(Rigidbody::Handle& b, bool parts) {
    Rigidbody& rb = *b.rb;
    if (rb.isKinematic != b.kinematic || (rb.isKinematic && rb.groupColliders != b.grouped)) {
        resetBody(b);
        return;
    }
    if ((b.kinematic && !b.grouped) || b.dirty || !b.body) return;
    if (!b.grouped) applySettings(b);
    const Pose bo = physics_internal::worldPose(rb.object());
    bool moved = false;
    if (!(bo.pos == b.written.pos) || !(bo.rot == b.written.rot)) {
        // moved by its transform: the body goes where the object is now
        btTransform t = toBt(bo);
        b.body->setWorldTransform(t);
        b.body->setInterpolationWorldTransform(t);
        if (b.grouped) {
            b.body->forceActivationState(ACTIVE_TAG);
            // a step ahead boxes every awake object; a query before any needs the box now
            if (!stepAhead && b.body->isInWorld()) dyn.updateSingleAabb(b.body.get());
        } else {
            b.body->activate(true);
            if (b.body->isInWorld()) dyn.updateSingleAabb(b.body.get());
        }
        b.written = bo;
        b.lastBt = t;
        moved = true;
    }
    bool changed = false;
    for (size_t i = 0; (parts || !b.grouped) && i < b.children.size(); ++i) {
        Collider::Handle& ch = *b.children[i];
        Pose rp = relativePose(rb.object(), bo.scale, ch.collider->object());
        if (!(rp.scale == ch.pose.scale)) {
            markDirty(b);
            return;
        }
        const ShapeDims d = physics_internal::dimsOf(ch.kind, *ch.collider, rp.scale);
        btTransform rel = toBt(physics_internal::shapeFrame(ch.kind, *ch.collider, rp, d));
        if (!(rel == ch.rel)) {  // relative poses are exact: no drift with the body's motion
            b.compound->updateChildTransform(static_cast<int>(i), rel, false);
            ch.rel = rel;
            changed = true;
        }
    }
    if (!b.grouped) {
        if (changed) {
            b.compound->recalculateLocalAabb();
            b.body->activate(true);
        }
        return;
    }
    if (changed) {
        b.compound->recalculateLocalAabb();
        b.body->forceActivationState(ACTIVE_TAG);
        if (!stepAhead && b.body->isInWorld()) dyn.updateSingleAabb(b.body.get());
    } else if (!moved && lastFrameStepped && b.body->getActivationState() == ACTIVE_TAG) {
        b.body->forceActivationState(ISLAND_SLEEPING);  // at rest: no box update at the step
    }
}

}  // namespace platform
