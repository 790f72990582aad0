// The physics service and its step: kinematic colliders follow their transforms, the world is
// stepped at the fixed rate, dynamic bodies move their objects, and what touched is delivered.
// The rest of the Bullet side is described in BulletWorld.h.
#include "platform/physics/Physics.h"

#include <algorithm>

#include "platform/physics/BoxTerrain.h"
#include "platform/physics/BulletWorld.h"

namespace platform {

// ------------------------------------------------------------------ Physics

Physics& Physics::of(World& w) {
    if (Physics* p = w.findService<Physics>()) return *p;
    return w.addService<Physics>(w);
}

Physics::Physics(World& w) : impl_(std::make_unique<Impl>(w, *this)) {}
Physics::~Physics() {
    for (Stepper* s : impl_->steppers)
        if (s) s->stepping_ = nullptr;
}

void Physics::onPhysics(World& w) { impl_->step(w); }

size_t Physics::colliderCount() const { return impl_->colliders.size(); }

uint64_t Physics::navSourceGeneration() const { return impl_->navGeneration; }

namespace {
/// The colliders navigation builds from, in registration order.
std::vector<Collider::Handle*> navSources(const std::vector<std::unique_ptr<Collider::Handle>>& colliders) {
    std::vector<Collider::Handle*> sources;
    for (const auto& h : colliders)
        if (h->placed && !h->inBody && h->kind != Kind::Character && h->kind != Kind::None &&
            !h->collider->navArea.empty())
            sources.push_back(h.get());
    std::sort(sources.begin(), sources.end(), [](auto* a, auto* b) { return a->id < b->id; });
    return sources;
}

}  // namespace

void Physics::forEachNavSource(const std::function<void(const Collider&, std::vector<Vec3>&)>& fn) {
    impl_->flushPending();
    std::vector<Vec3> tris;
    for (Collider::Handle* h : navSources(impl_->colliders)) {
        tris.clear();
        physics_internal::appendTriangles(h->kind, *h->collider, physics_internal::worldPose(h->collider->object()),
                                          tris);
        fn(*h->collider, tris);
    }
}

void Physics::forEachNavSourceDigest(const std::function<void(const Collider&, uint64_t)>& fn) {
    impl_->flushPending();
    for (Collider::Handle* h : navSources(impl_->colliders))
        fn(*h->collider,
           physics_internal::shapeDigest(h->kind, *h->collider, physics_internal::worldPose(h->collider->object())));
}

// ------------------------------------------------------------------ the world

Physics::Impl::Impl(World& w, Physics& p)
    : world(w), self(p), dispatcher(&config), dyn(&dispatcher, &broadphase, &solver, &config) {
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    // A herd moves thousands of colliders a frame: find their new pairs once in the step rather
    // than testing each moved collider against both trees as it moves.
    broadphase.m_deferedcollide = true;
    // Slack ahead of a moving box: a running animal's parts re-enter the tree every few
    // frames instead of at every one (the tree update was a fifth of a herd's frame).
    broadphase.setVelocityPrediction(kBroadphaseSlack);
    dyn.setForceUpdateAllAabbs(false);                    // only what moved gets a new box
    physics_internal::useBoxTerrainContacts(dispatcher);  // the car on the ground
    dyn.setGravity(toBt(p.gravity));
    appliedGravity = p.gravity;
}

Physics::Impl::~Impl() {
    for (auto& h : colliders) {
        unplace(*h);
        h->collider->handle_ = nullptr;
    }
    colliders.clear();
    stepColliders.clear();
    stepCollidersStale = true;
    for (auto& b : bodies) {
        if (b->body && b->body->isInWorld()) dyn.removeRigidBody(b->body.get());
        b->rb->handle_ = nullptr;
    }
    bodies.clear();
}

/// Place what waits, rebuild the bodies whose colliders changed.
void Physics::Impl::flushPending() {
    if (!pending.empty()) {
        auto list = std::move(pending);
        pending.clear();
        for (Collider::Handle* h : list)
            if (!h->placed) place(*h);
    }
    if (!dirtyBodies.empty()) {
        auto list = std::move(dirtyBodies);
        dirtyBodies.clear();
        for (Rigidbody::Handle* b : list) rebuildBody(*b);
    }
}

void Physics::Impl::step(World& w) {
    stepAhead = self.fixedStep > 0 ? accumulator + w.deltaTime() + 1e-7 >= self.fixedStep : w.deltaTime() > 0;
    flushPending();
    for (size_t i = 0; i < bodies.size(); ++i) syncBody(*bodies[i]);
    if (stepCollidersStale) {
        // a grouped body's parts are looked at when they are pushed (syncNow), not here: a
        // herd's thousands of them each frame were the largest part of its step
        stepColliders.clear();
        for (const auto& h : colliders)
            if (h->placed && !(h->inBody && h->owner->grouped)) stepColliders.push_back(h.get());
        stepCollidersStale = false;
    }
    // by index: syncing one may place it again (it stays in the list; the list is made anew
    // at the next step)
    for (size_t i = 0; i < stepColliders.size(); ++i) syncCollider(*stepColliders[i]);
    flushPending();
    if (!(self.gravity == appliedGravity)) {
        dyn.setGravity(toBt(self.gravity));
        appliedGravity = self.gravity;
    }

    int steps = 0;
    const float fixed = self.fixedStep;
    if (fixed > 0) {
        accumulator += w.deltaTime();
        const int most = std::max(1, self.maxSubSteps);
        while (accumulator + 1e-7 >= fixed && steps < most) {
            runSteppers(fixed);
            dyn.stepSimulation(fixed, 0, fixed);
            gatherContacts();
            accumulator -= fixed;
            ++steps;
        }
        if (accumulator >= fixed) accumulator = 0;  // too far behind: let the time go
        if (accumulator < 0) accumulator = 0;
    } else if (w.deltaTime() > 0) {
        runSteppers(w.deltaTime());
        dyn.stepSimulation(w.deltaTime(), 0, w.deltaTime());
        gatherContacts();
        steps = 1;
    }
    lastFrameStepped = steps > 0;
    if (steps > 0) writeBack();
    deliver();
}

void Physics::Impl::runSteppers(float dt) {
    // by index: a stepper may add or remove one (removal leaves a gap filled at the end)
    for (size_t i = 0; i < steppers.size(); ++i)
        if (steppers[i]) steppers[i]->fixedStep(dt);
    std::erase(steppers, nullptr);
}

void Physics::Impl::writeBack() {
    for (auto& b : bodies) {
        if (b->kinematic || !b->body || !b->body->isInWorld()) continue;
        const btTransform& t = b->body->getWorldTransform();
        if (t == b->lastBt) continue;
        Transform& tr = b->rb->transform();
        tr.setPosition(fromBt(t.getOrigin()));
        tr.setRotation(fromBt(t.getRotation()));
        b->written = physics_internal::worldPose(b->rb->object());
        b->lastBt = t;
    }
}
void Physics::syncNow(Collider& c) {
    Collider::Handle* h = c.handle();
    if (!h || h->impl != impl_.get() || !h->placed) return;
    // Pushed for a query that comes before the next step: its box must be right now, whether or
    // not a step is still ahead this frame.
    const bool ahead = impl_->stepAhead;
    impl_->stepAhead = false;
    if (h->inBody && h->owner && h->owner->grouped) {
        Rigidbody::Handle* owner = h->owner;
        impl_->syncCollider(*h);
        impl_->flushPending();          // a part added or changed since the step is in the compound first
        impl_->syncBody(*owner, true);  // the group's pose and its parts' places in it
    } else {
        impl_->syncCollider(*h);
    }
    impl_->stepAhead = ahead;
}

void Physics::syncNowBelow(SceneObject& root) {
    const bool ahead = impl_->stepAhead;
    impl_->stepAhead = false;
    impl_->flushPending();
    Rigidbody::Handle* last = nullptr;  // the parts of one group are siblings: read it once
    auto visit = [&](auto& self, SceneObject& o) -> void {
        for (auto& comp : o.components()) {
            auto* c = dynamic_cast<Collider*>(comp.get());
            Collider::Handle* h = c ? c->handle() : nullptr;
            if (!h || h->impl != impl_.get() || !h->placed) continue;
            if (h->inBody && h->owner && h->owner->grouped) {
                Rigidbody::Handle* owner = h->owner;
                impl_->syncCollider(*h);  // built as it is now (its size, its layer)?
                if (owner != last) impl_->syncBody(*owner, true);
                last = owner;
            } else {
                impl_->syncCollider(*h);
            }
        }
        for (auto& ch : o.children()) self(self, *ch);
    };
    visit(visit, root);
    impl_->flushPending();  // a part built anew: its body too
    impl_->stepAhead = ahead;
}

void Physics::addStepper(Stepper* s) {
    if (!s || s->stepping_ == this) return;
    if (s->stepping_) s->stepping_->removeStepper(s);
    s->stepping_ = this;
    impl_->steppers.push_back(s);
}

void Physics::removeStepper(Stepper* s) {
    // emptied in place: the step may be walking the list
    if (!s || s->stepping_ != this) return;
    s->stepping_ = nullptr;
    for (Stepper*& x : impl_->steppers)
        if (x == s) x = nullptr;
}

void registerPhysicsTypes(TypeRegistry& r) {
    if (r.find("Collider")) return;  // already there (the engine's registration includes it)
    r.add<Collider>("Collider");
    r.add<BoxCollider>("BoxCollider");
    r.add<SphereCollider>("SphereCollider");
    r.add<CapsuleCollider>("CapsuleCollider");
    r.add<TerrainCollider>("TerrainCollider");
    r.add<Rigidbody>("Rigidbody");
    r.add<CharacterController>("CharacterController");
}

}  // namespace platform
