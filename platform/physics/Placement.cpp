// Colliders on the Bullet side: registered, placed as objects of their own or as children of
// their body's compound, and kept with their objects' transforms and fields at each step.
#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "platform/physics/BulletWorld.h"

namespace platform {

namespace physics_internal {

ShapeKey shapeKeyOf(Kind k, const Collider& c) {
    ShapeKey key;
    key.f[0] = c.center.x, key.f[1] = c.center.y, key.f[2] = c.center.z;
    switch (k) {
        case Kind::Box: {
            const auto& b = static_cast<const BoxCollider&>(c);
            key.f[3] = b.size.x, key.f[4] = b.size.y, key.f[5] = b.size.z;
            break;
        }
        case Kind::Sphere: key.f[3] = static_cast<const SphereCollider&>(c).radius; break;
        case Kind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            key.f[3] = cap.radius, key.f[4] = cap.height, key.f[5] = static_cast<float>(cap.direction);
            break;
        }
        case Kind::Character: {
            const auto& cc = static_cast<const CharacterController&>(c);
            key.f[3] = cc.radius, key.f[4] = cc.height;
            break;
        }
        case Kind::Terrain: {
            const auto& t = static_cast<const TerrainCollider&>(c);
            key.f[3] = t.size.x, key.f[4] = t.size.y, key.f[5] = t.size.z;
            key.f[6] = t.roughness, key.f[7] = t.flatRadius;
            key.f[8] = static_cast<float>(t.resolution), key.f[9] = static_cast<float>(t.seed);
            key.extra = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(t.heights.data())) ^ (t.heights.size() << 1);
            break;
        }
        case Kind::None: break;
    }
    return key;
}

}  // namespace physics_internal

void Physics::Impl::registerCollider(Collider& c) {
    if (c.handle_) return;
    auto owned = std::make_unique<Collider::Handle>();
    Collider::Handle* h = owned.get();
    h->impl = this;
    h->collider = &c;
    h->id = nextId++;
    h->kind = physics_internal::kindOf(c);
    h->slot = colliders.size();
    colliders.push_back(std::move(owned));
    c.handle_ = h;
    h->nav = !c.navArea.empty();
    h->navArea = c.navArea;
    if (h->nav) ++navGeneration;
    place(*h);
    flushPending();
}

void Physics::Impl::unregisterCollider(Collider::Handle* h) {
    if (h->nav) ++navGeneration;
    unplace(*h);
    std::erase(pending, h);
    stepCollidersStale = true;
    const std::unique_ptr<Collider::Handle> gone = takeSlot(colliders, h->slot);
    h->collider->handle_ = nullptr;
}

void Physics::Impl::place(Collider::Handle& h) {
    Collider& c = *h.collider;
    Pose o = physics_internal::worldPose(c.object(), &h.chain);
    h.pose = o;
    h.key = shapeKeyOf(h.kind, c);
    h.trigger = c.isTrigger;
    h.layer = c.layer;
    h.owner = resolveOwner(c);
    h.placed = true;
    stepCollidersStale = true;
    h.mobile = h.owner || h.kind == Kind::Character;
    if (h.owner) h.owner->members.push_back(&h);
    bool compoundable = h.kind == Kind::Box || h.kind == Kind::Sphere || h.kind == Kind::Capsule;
    if (h.owner && (!h.owner->kinematic || h.owner->grouped) && !h.trigger && compoundable) {
        h.inBody = true;
        h.owner->children.push_back(&h);
        detachBody(*h.owner);
        markDirty(*h.owner);
        return;
    }
    addStandalone(h, o);
}

void Physics::Impl::unplace(Collider::Handle& h) {
    if (!h.placed) return;
    stepCollidersStale = true;
    removeStandalone(h);
    if (h.inBody) {
        detachBody(*h.owner);  // the compound still points at the shape: out of the world first
        std::erase(h.owner->children, &h);
        markDirty(*h.owner);
    }
    if (h.owner) std::erase(h.owner->members, &h);
    h.owner = nullptr;
    h.inBody = false;
    h.child = -1;
    h.placed = false;
    h.awake = false;
    h.shape.reset();
    h.heights.clear();
}

/// The Bullet shape of a collider for an object pose, and where its centre goes.
std::unique_ptr<btCollisionShape> Physics::Impl::buildShape(Collider::Handle& h, const Pose& o, Pose& frame) {
    const Collider& c = *h.collider;
    const ShapeDims d = physics_internal::dimsOf(h.kind, c, o.scale);
    frame = physics_internal::shapeFrame(h.kind, c, o, d);
    h.terrainMid = 0;
    switch (h.kind) {
        case Kind::Box: {
            btVector3 half(std::max(d.half.x, 1e-4f), std::max(d.half.y, 1e-4f), std::max(d.half.z, 1e-4f));
            auto box = std::make_unique<btBoxShape>(half);
            // thin boxes keep their size: the rounding margin may not exceed a fraction of them
            box->setMargin(std::min(0.04f, 0.25f * std::min({half.x(), half.y(), half.z()})));
            return box;
        }
        case Kind::Sphere: return std::make_unique<btSphereShape>(std::max(d.radius, 1e-4f));
        case Kind::Capsule:
        case Kind::Character: {
            float r = std::max(d.radius, 1e-4f), cyl = std::max(0.0f, d.height - 2 * d.radius);
            if (d.axis == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
            if (d.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
            return std::make_unique<btCapsuleShape>(r, cyl);
        }
        case Kind::Terrain: {
            const auto& t = static_cast<const TerrainCollider&>(c);
            const std::vector<float>& g = t.grid();
            const int res = physics_internal::terrainResolution(t);
            h.heights.resize(g.size());
            const float scaleY = t.size.y * o.scale.y;
            float lo = 0, hi = 0;
            for (size_t i = 0; i < g.size(); ++i) {
                h.heights[i] = g[i] * scaleY;
                lo = i == 0 ? h.heights[i] : std::min(lo, h.heights[i]);
                hi = i == 0 ? h.heights[i] : std::max(hi, h.heights[i]);
            }
            auto field = std::make_unique<btHeightfieldTerrainShape>(res, res, h.heights.data(), lo, hi, 1, false);
            field->setLocalScaling(
                btVector3(std::max(std::fabs(t.size.x * o.scale.x), 1e-4f) / static_cast<float>(res - 1), 1,
                          std::max(std::fabs(t.size.z * o.scale.z), 1e-4f) / static_cast<float>(res - 1)));
            h.terrainMid = 0.5f * (lo + hi);
            h.cellX = static_cast<float>(field->getLocalScaling().x());
            h.cellZ = static_cast<float>(field->getLocalScaling().z());
            h.lowest = lo;
            h.highest = hi;
            h.resolution = res;
            return field;
        }
        case Kind::None: break;
    }
    return nullptr;
}

btTransform Physics::Impl::standaloneTransform(const Collider::Handle& h, const Pose& o) const {
    const ShapeDims d = physics_internal::dimsOf(h.kind, *h.collider, o.scale);
    Pose f = physics_internal::shapeFrame(h.kind, *h.collider, o, d);
    if (h.kind == Kind::Terrain) f.pos = f.pos + f.rot * Vec3{0, h.terrainMid, 0};
    return toBt(f);
}

void Physics::Impl::addStandalone(Collider::Handle& h, const Pose& o) {
    Pose frame;
    h.shape = buildShape(h, o, frame);
    if (!h.shape) return;  // a plain Collider has no shape
    h.object = std::make_unique<btCollisionObject>();
    btCollisionObject& obj = *h.object;
    obj.setCollisionShape(h.shape.get());
    obj.setWorldTransform(standaloneTransform(h, o));
    int flags = h.mobile ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (h.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj.setCollisionFlags(flags);
    obj.setUserPointer(&h);
    obj.setUserIndex(kTagCollider);
    if (h.trigger) {
        dyn.addCollisionObject(&obj, kGroupTrigger, kMaskAll);
    } else {
        dyn.addCollisionObject(&obj, kGroupFixed, kMaskAll ^ kGroupFixed);
    }
    obj.forceActivationState(h.awake ? ACTIVE_TAG : ISLAND_SLEEPING);
    if (h.kind == Kind::Terrain) terrains.push_back(&h);
}

void Physics::Impl::removeStandalone(Collider::Handle& h) {
    if (!h.object) return;
    wakeAround(h.object.get());
    dyn.removeCollisionObject(h.object.get());
    h.object.reset();
    if (h.kind == Kind::Terrain) std::erase(terrains, &h);
}

/// Wake the dynamic bodies touching `o` (it is about to go or to move away).
void Physics::Impl::wakeAround(const btCollisionObject* o) {
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* other =
            m->getBody0() == o ? m->getBody1() : (m->getBody1() == o ? m->getBody0() : nullptr);
        if (other && other->getUserIndex() == kTagBody) const_cast<btCollisionObject*>(other)->activate(true);
    }
}

void Physics::Impl::moved(Collider::Handle& h) {
    h.movedSinceStep = false;
    btCollisionObject& obj = *h.object;
    if (!h.mobile) {
        h.mobile = true;
        obj.setCollisionFlags((obj.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                              btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    if (!h.awake) {
        obj.forceActivationState(ACTIVE_TAG);
        h.awake = true;
    }
}

/// The collider's fields as the Bullet side was built from them.
bool Physics::Impl::fieldsAsBuilt(const Collider::Handle& h, const Collider& c) {
    const bool nav = !c.navArea.empty();
    return nav == h.nav && (!nav || c.navArea == h.navArea) && c.isTrigger == h.trigger && c.layer == h.layer &&
           shapeKeyOf(h.kind, c) == h.key;
}

/// A standalone collider that did not move: only its sleep needs minding.
void Physics::Impl::settle(Collider::Handle& h) {
    if (h.movedSinceStep) {
        moved(h);
    } else if (h.awake && lastFrameStepped) {
        h.object->forceActivationState(ISLAND_SLEEPING);
        h.awake = false;
    }
}

bool Physics::Impl::below(const SceneObject& o, const SceneObject& ancestor) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

void Physics::Impl::syncCollider(Collider::Handle& h) {
    Collider& c = *h.collider;
    const Transform& t = c.object().transform();
    // Most colliders of a level (trees, rocks, the ground) never move: with the pose as it
    // was at the last look and the fields as built, nothing needs reading.
    if (h.poseKnown && t.poseVersion() == h.poseSeen && h.object && !h.inBody && fieldsAsBuilt(h, c)) {
        settle(h);
        return;
    }
    // A grouped body's part: its body reads where it is at the step; here only whether it is
    // built as it is now (and still under the same parents), without the world pose.
    if (h.inBody && h.owner->grouped && fieldsAsBuilt(h, c) && below(c.object(), h.owner->rb->object())) return;
    uint64_t chain = 0;
    const Pose o = physics_internal::worldPose(c.object(), &chain);
    h.poseSeen = t.poseVersion();  // read after the pose: reading it leaves the transform clean
    h.poseKnown = true;
    const bool nav = !c.navArea.empty();
    if (nav != h.nav || (nav && c.navArea != h.navArea)) {
        h.nav = nav;
        h.navArea = c.navArea;
        ++navGeneration;
    }
    if (c.isTrigger != h.trigger || chain != h.chain) {
        // a trigger now, or no longer; or moved to another parent (maybe another body)
        unplace(h);
        place(h);
        if (h.nav) ++navGeneration;
        return;
    }
    if (c.layer != h.layer) h.layer = c.layer;
    const ShapeKey key = shapeKeyOf(h.kind, c);
    if (h.inBody) {
        if (!(key == h.key)) markDirty(*h.owner);
        return;
    }
    if (!h.object) return;
    if (!(key == h.key) || !(o.scale == h.pose.scale)) {
        removeStandalone(h);
        h.key = key;
        h.pose = o;
        addStandalone(h, o);
        if (h.object) moved(h);
        if (h.nav) ++navGeneration;
        return;
    }
    if (!(o.pos == h.pose.pos) || !(o.rot == h.pose.rot)) {
        h.object->setWorldTransform(standaloneTransform(h, o));
        // a step this frame boxes every awake object anew before it looks for pairs (and
        // moved() wakes this one): boxing it here too was a herd's thousands of colliders
        // boxed twice a frame. Without a step, queries need the box now.
        if (!stepAhead) dyn.updateSingleAabb(h.object.get());
        h.pose = o;
        moved(h);
        if (h.nav) ++navGeneration;
        return;
    }
    settle(h);
}

}  // namespace platform
