// The Bullet side of the physics: registration of colliders and bodies, the step (kinematic
// colliders follow their transforms, dynamic bodies move their objects), contact and trigger
// begins gathered per sub-step and delivered after the step, and the queries.
//
// Every collider has a Bullet object of its own, except the solid box, sphere and capsule
// colliders of a dynamic rigid body (on its object or below it): those are the children of the
// body's compound shape. Triggers are always objects of their own that follow their transforms,
// so a trigger under a moving body is a volume that moves with it but never pushes anything.
#include "platform/physics/Physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/BoxTerrain.h"
#include "platform/physics/Internal.h"

namespace platform {

using physics_internal::Kind;
using physics_internal::layerBit;
using physics_internal::Pose;
using physics_internal::ShapeDims;

namespace {

btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
btTransform toBt(const Pose& p) { return btTransform(toBt(p.rot), toBt(p.pos)); }

// Broadphase groups. Static and kinematic colliders never need contacts with each other;
// triggers see everything (whether a trigger pair is worth testing is decided per step).
constexpr int kGroupDynamic = btBroadphaseProxy::DefaultFilter;
constexpr int kGroupFixed = btBroadphaseProxy::StaticFilter;
constexpr int kGroupTrigger = btBroadphaseProxy::SensorTrigger;
constexpr int kMaskAll = btBroadphaseProxy::AllFilter;

// What a Bullet object's user pointer points at.
constexpr int kTagCollider = 1;
/// How far ahead of a moving collider its broadphase box reaches, in its own half sizes.
constexpr float kBroadphaseSlack = 2.0f;
constexpr int kTagBody = 2;

constexpr float kTouching = 0.01f;  // a contact point this close (or deeper) begins a contact
constexpr float kMaxRay = 1e5f;     // "infinite" ray casts stop here

/// The shape parameters a Bullet shape was built from; a change means a rebuild.
struct ShapeKey {
    std::array<float, 10> f{};
    uint64_t extra = 0;
    bool operator==(const ShapeKey&) const = default;
};

ShapeKey shapeKeyOf(Kind k, const Collider& c) {
    ShapeKey key;
    key.f[0] = c.center.x, key.f[1] = c.center.y, key.f[2] = c.center.z;
    switch (k) {
        case Kind::Box: {
            const auto& b = static_cast<const BoxCollider&>(c);
            key.f[3] = b.size.x, key.f[4] = b.size.y, key.f[5] = b.size.z;
            break;
        }
        case Kind::Sphere:
            key.f[3] = static_cast<const SphereCollider&>(c).radius;
            break;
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
        case Kind::None:
            break;
    }
    return key;
}

/// Bullet's damping is the fraction of speed lost per second; ours is a drag coefficient.
float dampingOf(float drag) { return std::clamp(1.0f - std::exp(-std::max(drag, 0.0f)), 0.0f, 1.0f); }

uint64_t pairKey(uint32_t a, uint32_t b) {
    return a < b ? (static_cast<uint64_t>(a) << 32) | b : (static_cast<uint64_t>(b) << 32) | a;
}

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

// ------------------------------------------------------------------ handles

struct Collider::Handle {
    Physics::Impl* impl = nullptr;
    Collider* collider = nullptr;
    uint32_t id = 0;     // registration order; contact pairs are keyed and delivered by it
    size_t slot = 0;     // index in the registration list
    Kind kind = Kind::None;

    bool placed = false;                 // in the simulation (else waiting to be placed)
    Rigidbody::Handle* owner = nullptr;  // the rigid body it moves with, if any
    bool inBody = false;                 // a child of the owner's compound shape
    int child = -1;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // its own Bullet object (when not in a body)
    std::vector<float> heights;                 // heightfield samples: Bullet keeps a pointer
    float terrainMid = 0;                       // a heightfield is centred on its height range
    float cellX = 1, cellZ = 1, lowest = 0, highest = 0;  // its cell size and height range
    int resolution = 0;

    // what the Bullet side was last built from
    Pose pose;
    uint64_t chain = 0;
    ShapeKey key;
    bool trigger = false;
    int32_t layer = 0;
    btTransform rel = btTransform::getIdentity();  // in the owner's compound
    bool nav = false;
    std::string navArea;

    bool mobile = false;          // has moved, or moves with a body: trigger pairs with it count
    bool awake = false;           // moved by its transform at the last step
    bool movedSinceStep = false;  // a character moved it between steps
    uint32_t poseSeen = 0;        // the transform's pose version at the last look
    bool poseKnown = false;       // ... if there was one
};

struct Rigidbody::Handle {
    Physics::Impl* impl = nullptr;
    Rigidbody* rb = nullptr;
    uint32_t id = 0;
    size_t slot = 0;
    bool kinematic = false;
    bool grouped = false;  // kinematic, its colliders one compound (Rigidbody::groupColliders)
    bool mapped = false;  // the one body of its object that colliders attach to

    std::vector<Collider::Handle*> members;   // every collider moving with it
    std::vector<Collider::Handle*> children;  // those in the compound, by child index
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // a body without colliders still falls
    std::unique_ptr<btRigidBody> body;
    bool dirty = false;

    Pose written;  // the object's pose after our last write (anything else is a teleport)
    btTransform lastBt = btTransform::getIdentity();
    float mass = -1, drag = -1, angularDrag = -1;
    bool useGravity = true;
};

namespace {

/// Decides which of the broadphase's pairs are worth a narrowphase test this step.
class Dispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        Info ia = info(a), ib = info(b);
        if (ia.owner && ia.owner == ib.owner) return false;  // parts of one rigid body
        // a trigger pair counts when something in it moves, even while everything sleeps
        if (ia.trigger || ib.trigger) return ia.mobile || ib.mobile;
        return btCollisionDispatcher::needsCollision(a, b);
    }

    struct Info {
        uint32_t owner = 0;
        bool trigger = false;
        bool mobile = false;
    };
    static Info info(const btCollisionObject* o) {
        if (o->getUserIndex() == kTagBody) {
            auto* b = static_cast<Rigidbody::Handle*>(o->getUserPointer());
            return {b->id, false, true};
        }
        if (o->getUserIndex() == kTagCollider) {
            auto* h = static_cast<Collider::Handle*>(o->getUserPointer());
            return {h->owner ? h->owner->id : 0u, h->trigger, h->mobile};
        }
        return {};
    }
};

struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto ia = Dispatcher::info(static_cast<const btCollisionObject*>(p0->m_clientObject));
        auto ib = Dispatcher::info(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return !(ia.owner && ia.owner == ib.owner);
    }
};

/// The broadphase, with the fixed group (colliders without a dynamic body: static or moved by
/// their transforms, never touching one another) kept in the tree of things at rest even while
/// they move. Only what can touch them looks for pairs: dynamic bodies and triggers, which are
/// held in the moving tree at every step, sleeping or not. A herd's thousands of moving body
/// parts then cost a box update each rather than a share of a pair search among themselves.
class Broadphase final : public btDbvtBroadphase {
public:
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int group, int mask, btDispatcher* dispatcher) override {
        btBroadphaseProxy* p = btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
        if (group != kGroupFixed) seekers_.push_back(static_cast<btDbvtProxy*>(p));
        return p;
    }
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
        if (proxy->m_collisionFilterGroup != kGroupFixed) std::erase(seekers_, static_cast<btDbvtProxy*>(proxy));
        btDbvtBroadphase::destroyProxy(proxy, dispatcher);
    }
    void setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher* dispatcher) override {
        auto* proxy = static_cast<btDbvtProxy*>(absproxy);
        if (proxy->stage != STAGECOUNT || proxy->m_collisionFilterGroup != kGroupFixed) {
            btDbvtBroadphase::setAabb(absproxy, aabbMin, aabbMax, dispatcher);
            return;
        }
        // in place in the resting tree, with the same slack ahead as the moving tree gives
        btDbvtVolume aabb = btDbvtVolume::FromMM(aabbMin, aabbMax);
        if (Intersect(proxy->leaf->volume, aabb)) {
            const btVector3 delta = aabbMin - proxy->m_aabbMin;
            btVector3 velocity(((proxy->m_aabbMax - proxy->m_aabbMin) / 2) * m_prediction);
            for (int i = 0; i < 3; ++i)
                if (delta[i] < 0) velocity[i] = -velocity[i];
            if (m_sets[FIXED_SET].update(proxy->leaf, aabb, velocity, gDbvtMargin)) m_needcleanup = true;
        } else {
            m_sets[FIXED_SET].update(proxy->leaf, aabb);
            m_needcleanup = true;
        }
        proxy->m_aabbMin = aabbMin;
        proxy->m_aabbMax = aabbMax;
    }
    void calculateOverlappingPairs(btDispatcher* dispatcher) override {
        // a body or trigger at rest still meets the fixed group's moving colliders
        for (btDbvtProxy* p : seekers_)
            if (p->stage == STAGECOUNT) btDbvtBroadphase::setAabb(p, p->m_aabbMin, p->m_aabbMax, dispatcher);
        btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    }

private:
    std::vector<btDbvtProxy*> seekers_;  // proxies outside the fixed group
};

const btCollisionObject* objectOf(const btBroadphaseProxy* p) { return static_cast<const btCollisionObject*>(p->m_clientObject); }

/// The collider a hit on a Bullet object stands for (a compound's child by its index).
Collider::Handle* colliderOf(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == kTagCollider) return static_cast<Collider::Handle*>(o->getUserPointer());
    if (o->getUserIndex() == kTagBody) {
        auto* b = static_cast<Rigidbody::Handle*>(o->getUserPointer());
        if (childIndex >= 0 && static_cast<size_t>(childIndex) < b->children.size()) return b->children[childIndex];
        if (b->children.size() == 1) return b->children[0];
    }
    return nullptr;
}

int childIndexOf(const btCollisionWorld::LocalShapeInfo* info) {
    return info && info->m_shapePart == -1 ? info->m_triangleIndex : 0;
}

}  // namespace

// ------------------------------------------------------------------ the world

struct Physics::Impl {
    Impl(World& w, Physics& p) : world(w), self(p), dispatcher(&config), dyn(&dispatcher, &broadphase, &solver, &config) {
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        // A herd moves thousands of colliders a frame: find their new pairs once in the step rather
        // than testing each moved collider against both trees as it moves.
        broadphase.m_deferedcollide = true;
        // Slack ahead of a moving box: a running animal's parts re-enter the tree every few
        // frames instead of at every one (the tree update was a fifth of a herd's frame).
        broadphase.setVelocityPrediction(kBroadphaseSlack);
        dyn.setForceUpdateAllAabbs(false);  // only what moved gets a new box
        physics_internal::useBoxTerrainContacts(dispatcher);  // the car on the ground
        dyn.setGravity(toBt(p.gravity));
        appliedGravity = p.gravity;
    }
    ~Impl() {
        for (Collider::Handle* h : colliders) {
            unplace(*h);
            h->collider->handle_ = nullptr;
            delete h;
        }
        colliders.clear();
        for (Rigidbody::Handle* b : bodies) {
            if (b->body && b->body->isInWorld()) dyn.removeRigidBody(b->body.get());
            b->rb->handle_ = nullptr;
            delete b;
        }
        bodies.clear();
    }

    World& world;
    Physics& self;
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher;
    Broadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dyn;
    PairFilter filter;

    std::vector<Collider::Handle*> colliders;  // registered, any order (slots)
    std::vector<Rigidbody::Handle*> bodies;
    std::unordered_map<const SceneObject*, Rigidbody::Handle*> bodyByObject;
    std::vector<Collider::Handle*> pending;  // registered, waiting to be placed
    std::vector<Collider::Handle*> terrains;  // placed heightfields: ray casts walk them themselves
    std::vector<Rigidbody::Handle*> dirtyBodies;
    std::vector<Physics::Stepper*> steppers;  // in the order added
    uint32_t nextId = 1;
    double accumulator = 0;
    Vec3 appliedGravity;
    bool lastFrameStepped = false;
    bool stepAhead = false;  ///< the frame's step will run at least one fixed step
    uint64_t navGeneration = 0;

    struct Touch {
        uint64_t key;
        float distance;
        Collider::Handle* low;
        Collider::Handle* high;
        Vec3 point, normal;  // normal toward `low`
    };
    struct Begin {
        Ref<Collider> low, high;
        bool trigger;
        Vec3 point, normal;
    };
    std::vector<uint64_t> touching;  // sorted pair keys in contact after the last sub-step
    std::vector<Touch> scratch;
    std::vector<uint64_t> nextTouching;
    std::vector<Begin> begins;

    // ---- registration ----

    void registerCollider(Collider& c) {
        if (c.handle_) return;
        auto* h = new Collider::Handle;
        h->impl = this;
        h->collider = &c;
        h->id = nextId++;
        h->kind = physics_internal::kindOf(c);
        h->slot = colliders.size();
        colliders.push_back(h);
        c.handle_ = h;
        h->nav = !c.navArea.empty();
        h->navArea = c.navArea;
        if (h->nav) ++navGeneration;
        place(*h);
        flushPending();
    }

    void unregisterCollider(Collider::Handle* h) {
        if (h->nav) ++navGeneration;
        unplace(*h);
        std::erase(pending, h);
        Collider::Handle* last = colliders.back();
        colliders[h->slot] = last;
        last->slot = h->slot;
        colliders.pop_back();
        h->collider->handle_ = nullptr;
        delete h;
    }

    void registerBody(Rigidbody& rb) {
        if (rb.handle_) return;
        auto* b = new Rigidbody::Handle;
        b->impl = this;
        b->rb = &rb;
        b->id = nextId++;
        b->kinematic = rb.isKinematic;
        b->grouped = rb.isKinematic && rb.groupColliders;
        b->slot = bodies.size();
        bodies.push_back(b);
        rb.handle_ = b;
        if (!bodyByObject.contains(&rb.object())) {
            bodyByObject[&rb.object()] = b;
            b->mapped = true;
        }
        if (!b->kinematic || b->grouped) markDirty(*b);
        if (b->mapped) reattachBelow(rb.object());
        flushPending();
    }

    void unregisterBody(Rigidbody::Handle* b) {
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
            for (Rigidbody::Handle* other : bodies)  // another body of the same object takes over
                if (other != b && &other->rb->object() == &rb.object()) {
                    bodyByObject[&rb.object()] = other;
                    other->mapped = true;
                    break;
                }
        }
        Rigidbody::Handle* last = bodies.back();
        bodies[b->slot] = last;
        last->slot = b->slot;
        bodies.pop_back();
        rb.handle_ = nullptr;
        delete b;
    }

    /// The colliders at and below `root` attach to the nearest registered body again.
    void reattachBelow(SceneObject& root) {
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

    Rigidbody::Handle* resolveOwner(const Collider& c) const {
        if (bodyByObject.empty()) return nullptr;
        for (const SceneObject* o = &c.object(); o; o = o->parent())
            if (auto it = bodyByObject.find(o); it != bodyByObject.end()) return it->second;
        return nullptr;
    }

    void markDirty(Rigidbody::Handle& b) {
        if (b.dirty) return;
        b.dirty = true;
        dirtyBodies.push_back(&b);
    }

    /// Place what waits, rebuild the bodies whose colliders changed.
    void flushPending() {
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

    // ---- placing colliders ----

    void place(Collider::Handle& h) {
        Collider& c = *h.collider;
        Pose o = physics_internal::worldPose(c.object(), &h.chain);
        h.pose = o;
        h.key = shapeKeyOf(h.kind, c);
        h.trigger = c.isTrigger;
        h.layer = c.layer;
        h.owner = resolveOwner(c);
        h.placed = true;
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

    void unplace(Collider::Handle& h) {
        if (!h.placed) return;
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
    std::unique_ptr<btCollisionShape> buildShape(Collider::Handle& h, const Pose& o, Pose& frame) {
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
            case Kind::Sphere:
                return std::make_unique<btSphereShape>(std::max(d.radius, 1e-4f));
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
                field->setLocalScaling(btVector3(std::max(std::fabs(t.size.x * o.scale.x), 1e-4f) / static_cast<float>(res - 1), 1,
                                                 std::max(std::fabs(t.size.z * o.scale.z), 1e-4f) / static_cast<float>(res - 1)));
                h.terrainMid = 0.5f * (lo + hi);
                h.cellX = static_cast<float>(field->getLocalScaling().x());
                h.cellZ = static_cast<float>(field->getLocalScaling().z());
                h.lowest = lo;
                h.highest = hi;
                h.resolution = res;
                return field;
            }
            case Kind::None:
                break;
        }
        return nullptr;
    }

    btTransform standaloneTransform(const Collider::Handle& h, const Pose& o) const {
        const ShapeDims d = physics_internal::dimsOf(h.kind, *h.collider, o.scale);
        Pose f = physics_internal::shapeFrame(h.kind, *h.collider, o, d);
        if (h.kind == Kind::Terrain) f.pos = f.pos + f.rot * Vec3{0, h.terrainMid, 0};
        return toBt(f);
    }

    void addStandalone(Collider::Handle& h, const Pose& o) {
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

    void removeStandalone(Collider::Handle& h) {
        if (!h.object) return;
        wakeAround(h.object.get());
        dyn.removeCollisionObject(h.object.get());
        h.object.reset();
        if (h.kind == Kind::Terrain) std::erase(terrains, &h);
    }

    /// Wake the dynamic bodies touching `o` (it is about to go or to move away).
    void wakeAround(const btCollisionObject* o) {
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* other = m->getBody0() == o ? m->getBody1() : (m->getBody1() == o ? m->getBody0() : nullptr);
            if (other && other->getUserIndex() == kTagBody) const_cast<btCollisionObject*>(other)->activate(true);
        }
    }

    // ---- bodies ----

    void detachBody(Rigidbody::Handle& b) {
        if (b.body && b.body->isInWorld()) {
            wakeAround(b.body.get());
            dyn.removeRigidBody(b.body.get());
        }
    }

    void rebuildBody(Rigidbody::Handle& b) {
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
    void rebuildGroup(Rigidbody::Handle& b, std::unique_ptr<btCompoundShape> compound, const Pose& bo) {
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

    void applySettings(Rigidbody::Handle& b) {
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
    void resetBody(Rigidbody::Handle& b) {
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

    // ---- the step ----

    /// `parts`: read where a grouped body's parts are in it (a dynamic body's always are).
    void syncBody(Rigidbody::Handle& b, bool parts = false) {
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

    void moved(Collider::Handle& h) {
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
    static bool fieldsAsBuilt(const Collider::Handle& h, const Collider& c) {
        const bool nav = !c.navArea.empty();
        return nav == h.nav && (!nav || c.navArea == h.navArea) && c.isTrigger == h.trigger && c.layer == h.layer &&
               shapeKeyOf(h.kind, c) == h.key;
    }

    /// A standalone collider that did not move: only its sleep needs minding.
    void settle(Collider::Handle& h) {
        if (h.movedSinceStep) {
            moved(h);
        } else if (h.awake && lastFrameStepped) {
            h.object->forceActivationState(ISLAND_SLEEPING);
            h.awake = false;
        }
    }

    static bool below(const SceneObject& o, const SceneObject& ancestor) {
        for (const SceneObject* p = &o; p; p = p->parent())
            if (p == &ancestor) return true;
        return false;
    }

    void syncCollider(Collider::Handle& h) {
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

    void step(World& w) {
        stepAhead = self.fixedStep > 0 ? accumulator + w.deltaTime() + 1e-7 >= self.fixedStep : w.deltaTime() > 0;
        flushPending();
        for (size_t i = 0; i < bodies.size(); ++i) syncBody(*bodies[i]);
        for (size_t i = 0; i < colliders.size(); ++i) {
            Collider::Handle& h = *colliders[i];
            // a grouped body's parts are looked at when they are pushed (syncNow), not here: a
            // herd's thousands of them each frame were the largest part of its step
            if (h.placed && !(h.inBody && h.owner->grouped)) syncCollider(h);
        }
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

    void runSteppers(float dt) {
        // by index: a stepper may add or remove one (removal leaves a gap filled at the end)
        for (size_t i = 0; i < steppers.size(); ++i)
            if (steppers[i]) steppers[i]->fixedStep(dt);
        std::erase(steppers, nullptr);
    }

    void writeBack() {
        for (Rigidbody::Handle* b : bodies) {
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

    // ---- contacts ----

    void gatherContacts() {
        scratch.clear();
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            if (points == 0) continue;
            for (int j = 0; j < points; ++j) {
                const btManifoldPoint& p = m->getContactPoint(j);
                Collider::Handle* a = colliderOf(m->getBody0(), p.m_index0);
                Collider::Handle* b = colliderOf(m->getBody1(), p.m_index1);
                if (!a || !b || a == b) continue;
                Touch t;
                t.key = pairKey(a->id, b->id);
                t.distance = p.getDistance();
                t.point = fromBt(p.getPositionWorldOnB());
                // Bullet's normal points from body 1 toward body 0
                Vec3 towardA = fromBt(p.m_normalWorldOnB);
                if (a->id < b->id) {
                    t.low = a, t.high = b, t.normal = towardA;
                } else {
                    t.low = b, t.high = a, t.normal = -towardA;
                }
                scratch.push_back(t);
            }
        }
        std::sort(scratch.begin(), scratch.end(), [](const Touch& x, const Touch& y) {
            return x.key != y.key ? x.key < y.key : x.distance < y.distance;
        });
        nextTouching.clear();
        for (size_t i = 0; i < scratch.size(); ++i) {
            if (i > 0 && scratch[i].key == scratch[i - 1].key) continue;  // the deepest point of each pair
            const Touch& t = scratch[i];
            const bool was = std::binary_search(touching.begin(), touching.end(), t.key);
            if (!was && t.distance > kTouching) continue;  // near, not touching yet
            nextTouching.push_back(t.key);
            if (!was)
                begins.push_back({Ref<Collider>(t.low->collider), Ref<Collider>(t.high->collider),
                                  t.low->trigger || t.high->trigger, t.point, t.normal});
        }
        touching.swap(nextTouching);
    }

    static SceneObject& receiverOf(Collider& c) {
        Rigidbody* rb = c.attachedRigidbody();
        return rb ? rb->object() : c.object();
    }

    template <class Event, class Call>
    static void sendTo(Collider& self, uint32_t hook, const Event& e, Call call) {
        if (!self.isActiveAndEnabled()) return;
        SceneObject& receiver = receiverOf(self);
        if (!receiver.activeInHierarchy() || receiver.isPendingDestroy()) return;
        std::vector<Ref<Component>> targets;
        for (auto& comp : receiver.components())
            if (comp->typeInfo().hooks & hook) targets.emplace_back(comp.get());
        for (auto& r : targets) {
            Component* comp = r.get();
            if (comp && comp->isActiveAndEnabled() && !comp->object().isPendingDestroy()) call(*comp, e);
        }
    }

    void deliver() {
        if (begins.empty()) return;
        auto list = std::move(begins);
        begins.clear();
        for (Begin& b : list) {
            for (int side = 0; side < 2; ++side) {
                Collider* self = (side == 0 ? b.low : b.high).get();
                Collider* other = (side == 0 ? b.high : b.low).get();
                if (!self || !other) break;
                if (b.trigger) {
                    TriggerEvent e{&other->object(), other, self};
                    sendTo(*self, kHookTrigger, e, [](Component& c, const TriggerEvent& ev) { c.onTriggerEnter(ev); });
                } else {
                    Contact e{&other->object(), other, self, b.point, side == 0 ? b.normal : -b.normal};
                    sendTo(*self, kHookContact, e, [](Component& c, const Contact& ev) { c.onContact(ev); });
                }
            }
        }
    }

    // ---- queries ----

    struct Filter {
        uint32_t mask;
        bool triggers;
        bool terrains = true;  // false: heightfields are left to rayTerrain
        bool proxy(const btCollisionObject* o) const {
            if (o->getUserIndex() == kTagBody) return true;  // its children are checked one by one
            if (o->getUserIndex() != kTagCollider) return false;
            auto* h = static_cast<const Collider::Handle*>(o->getUserPointer());
            if (!terrains && h->kind == Kind::Terrain) return false;
            const Collider& c = *h->collider;
            return (triggers || !c.isTrigger) && (layerBit(c.layer) & mask);
        }
        Collider::Handle* accept(const btCollisionObject* o, int child) const {
            Collider::Handle* h = colliderOf(o, child);
            if (!h) return nullptr;
            const Collider& c = *h->collider;
            if ((!triggers && c.isTrigger) || !(layerBit(c.layer) & mask)) return nullptr;
            return h;
        }
    };
};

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
std::vector<Collider::Handle*> navSources(const std::vector<Collider::Handle*>& colliders) {
    std::vector<Collider::Handle*> sources;
    for (Collider::Handle* h : colliders)
        if (h->placed && !h->inBody && h->kind != Kind::Character && h->kind != Kind::None &&
            !h->collider->navArea.empty())
            sources.push_back(h);
    std::sort(sources.begin(), sources.end(), [](auto* a, auto* b) { return a->id < b->id; });
    return sources;
}
}  // namespace

void Physics::forEachNavSource(const std::function<void(const Collider&, std::vector<Vec3>&)>& fn) {
    impl_->flushPending();
    std::vector<Vec3> tris;
    for (Collider::Handle* h : navSources(impl_->colliders)) {
        tris.clear();
        physics_internal::appendTriangles(h->kind, *h->collider, physics_internal::worldPose(h->collider->object()), tris);
        fn(*h->collider, tris);
    }
}

void Physics::forEachNavSourceDigest(const std::function<void(const Collider&, uint64_t)>& fn) {
    impl_->flushPending();
    for (Collider::Handle* h : navSources(impl_->colliders))
        fn(*h->collider, physics_internal::shapeDigest(h->kind, *h->collider, physics_internal::worldPose(h->collider->object())));
}

namespace {

// A query point this close to a shape's surface is on it (a tenth of a millimetre: the precision
// of a float height a few tens of metres up, well inside any collision margin).
constexpr float kOnSurface = 1e-4f;

/// Where a point stands against a collider's shape, as the simulation holds it now.
struct Surface {
    float distance = std::numeric_limits<float>::infinity();  ///< from the surface; negative inside
    btVector3 outward{0, 1, 0};                               ///< away from the shape, at its nearest point
};

/// The shape's exact geometry, without Bullet's collision margins: a box's faces, a sphere's and a
/// capsule's round surfaces, a terrain's triangles (the ground is solid below them, and a point
/// beside the terrain is outside it).
Surface surfaceAt(const Collider::Handle& h, const btVector3& point) {
    Surface s;
    const btCollisionShape* shape = h.shape.get();
    if (!shape) return s;
    btTransform t;
    if (h.inBody) {
        if (!h.owner || !h.owner->body) return s;
        t = h.owner->body->getWorldTransform() * h.rel;
    } else if (h.object) {
        t = h.object->getWorldTransform();
    } else {
        return s;
    }
    const btVector3 p = t.inverse() * point;
    const btMatrix3x3& basis = t.getBasis();
    auto unitOr = [](const btVector3& v, const btVector3& fallback) {
        return v.length2() > 1e-20f ? v.normalized() : fallback;
    };
    switch (h.kind) {
        case Kind::Box: {
            const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            const btVector3 q(std::fabs(p.x()) - half.x(), std::fabs(p.y()) - half.y(), std::fabs(p.z()) - half.z());
            const btVector3 out(std::max(q.x(), 0.0f), std::max(q.y(), 0.0f), std::max(q.z(), 0.0f));
            const float inner = std::min(std::max({q.x(), q.y(), q.z()}), 0.0f);
            s.distance = out.length() + inner;
            btVector3 n;
            if (out.length2() > 0) {
                n = btVector3(std::copysign(out.x(), p.x()), std::copysign(out.y(), p.y()), std::copysign(out.z(), p.z()));
            } else {  // inside or on a face: the nearest face
                const int axis = q.x() >= q.y() && q.x() >= q.z() ? 0 : (q.y() >= q.z() ? 1 : 2);
                n = btVector3(0, 0, 0);
                n[axis] = p[axis] < 0 ? -1.0f : 1.0f;
            }
            s.outward = basis * unitOr(n, btVector3(0, 1, 0));
            break;
        }
        case Kind::Sphere:
            s.distance = p.length() - static_cast<const btSphereShape*>(shape)->getRadius();
            s.outward = basis * unitOr(p, btVector3(0, 1, 0));
            break;
        case Kind::Capsule:
        case Kind::Character: {
            const auto* cap = static_cast<const btCapsuleShape*>(shape);
            const int up = cap->getUpAxis();
            btVector3 axisPoint(0, 0, 0);
            axisPoint[up] = std::clamp(p[up], -cap->getHalfHeight(), cap->getHalfHeight());
            const btVector3 d = p - axisPoint;
            s.distance = d.length() - cap->getRadius();
            btVector3 fallback(0, 0, 0);
            fallback[up] = p[up] < 0 ? -1.0f : 1.0f;
            s.outward = basis * unitOr(d, fallback);
            break;
        }
        case Kind::Terrain: {
            const int res = h.resolution, last = res - 2;
            if (res < 2) return s;
            const float half = 0.5f * static_cast<float>(res - 1);
            const float gx = p.x() / h.cellX + half, gz = p.z() / h.cellZ + half;
            if (!(gx >= 0 && gz >= 0 && gx <= 2 * half && gz <= 2 * half)) return s;  // beside it
            const int ci = std::clamp(static_cast<int>(std::floor(gx)), 0, last);
            const int cj = std::clamp(static_cast<int>(std::floor(gz)), 0, last);
            const float fx = gx - static_cast<float>(ci), fz = gz - static_cast<float>(cj);
            const float* hs = h.heights.data();
            const float h00 = hs[cj * res + ci], h10 = hs[cj * res + ci + 1];
            const float h01 = hs[(cj + 1) * res + ci], h11 = hs[(cj + 1) * res + ci + 1];
            // the two triangles of the cell, split along the diagonal from (1, 0) to (0, 1)
            float ground, slopeX, slopeZ;
            if (fx + fz <= 1) {
                ground = h00 + (h10 - h00) * fx + (h01 - h00) * fz;
                slopeX = h10 - h00, slopeZ = h01 - h00;
            } else {
                ground = h11 + (h01 - h11) * (1 - fx) + (h10 - h11) * (1 - fz);
                slopeX = h11 - h01, slopeZ = h11 - h10;
            }
            s.distance = p.y() + h.terrainMid - ground;  // measured upright: enough to tell above from below
            s.outward = basis * btVector3(-slopeX / h.cellX, 1, -slopeZ / h.cellZ).normalized();
            break;
        }
        case Kind::None:
            break;
    }
    return s;
}

/// The ray contract: a collider that holds the ray's origin is not seen (the ray starts inside it
/// and only leaves it); one whose surface the origin lies on is hit there, at distance 0, if the
/// ray heads into it; otherwise a hit counts only where the ray enters the shape, against its
/// surface. `fraction` and `normal` come in as the candidate hit and leave as the hit to report.
bool rayEnters(const Collider::Handle& h, const btVector3& from, const btVector3& dir, float& fraction, btVector3& normal) {
    const Surface s = surfaceAt(h, from);
    if (s.distance < -kOnSurface) return false;
    if (s.distance <= kOnSurface) {
        if (s.outward.dot(dir) >= 0) return false;  // leaving it, or gliding along it
        fraction = 0;
        normal = s.outward;
        return true;
    }
    return normal.dot(dir) < 0;
}

struct ClosestRay final : btCollisionWorld::RayResultCallback {
    Physics::Impl::Filter filter;
    btVector3 from, dir;
    Collider::Handle* best = nullptr;
    btVector3 normal{0, 1, 0};
    ClosestRay(Physics::Impl::Filter f, const btVector3& a, const btVector3& b) : filter(f), from(a), dir(b - a) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.proxy(objectOf(p)); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool worldNormal) override {
        Collider::Handle* h = filter.accept(r.m_collisionObject, childIndexOf(r.m_localShapeInfo));
        if (!h || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        float fraction = r.m_hitFraction;
        btVector3 n = worldNormal ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (!rayEnters(*h, from, dir, fraction, n)) return m_closestHitFraction;
        m_closestHitFraction = fraction;
        m_collisionObject = r.m_collisionObject;
        best = h;
        normal = n;
        return fraction;
    }
};

struct AllRay final : btCollisionWorld::RayResultCallback {
    Physics::Impl::Filter filter;
    btVector3 from, dir;
    struct Hit {
        Collider::Handle* h;
        float fraction;
        btVector3 normal;
    };
    std::vector<Hit> hits;  // the nearest per collider
    AllRay(Physics::Impl::Filter f, const btVector3& a, const btVector3& b) : filter(f), from(a), dir(b - a) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.proxy(objectOf(p)); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool worldNormal) override {
        Collider::Handle* h = filter.accept(r.m_collisionObject, childIndexOf(r.m_localShapeInfo));
        if (!h) return m_closestHitFraction;
        btVector3 n = worldNormal ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        float fraction = r.m_hitFraction;
        if (!rayEnters(*h, from, dir, fraction, n)) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        for (Hit& hit : hits)
            if (hit.h == h) {
                if (fraction < hit.fraction) hit.fraction = fraction, hit.normal = n;
                return m_closestHitFraction;
            }
        hits.push_back({h, fraction, n});
        return m_closestHitFraction;  // keep going: every hit along the segment
    }
};

/// How much of the segment a→b (as a fraction, from a) lies before it leaves the box around
/// everything registered; false when it misses that box. Rays beyond it cannot hit anything,
/// and a heightfield is walked all along the ray, so long shots are cut short here.
bool clipToWorld(const btBroadphaseInterface& broadphase, const btVector3& a, const btVector3& b, float& end) {
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    const btVector3 pad(0.1f, 0.1f, 0.1f);
    lo -= pad;
    hi += pad;
    float t0 = 0, t1 = 1;
    for (int i = 0; i < 3; ++i) {
        const float d = b[i] - a[i];
        if (std::fabs(d) < 1e-12f) {
            if (a[i] < lo[i] || a[i] > hi[i]) return false;
            continue;
        }
        float u = (lo[i] - a[i]) / d, v = (hi[i] - a[i]) / d;
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 > t1) return false;
    }
    end = t1;
    return true;
}

Vec3 unit(const btVector3& v) {
    Vec3 n = fromBt(v).normalized();
    return n.sqrLength() > 0 ? n : Vec3::up();
}

/// A ray against a placed heightfield: its cells walked from the ray's start, stopping at the
/// first triangle hit. The triangles are the ones Bullet collides with; walking them ourselves
/// skips the cells the ray passes high above and everything past the hit, which keeps a long
/// shot over the ground cheap. `fraction` is along from→to.
bool rayTerrain(const Collider::Handle& h, const btVector3& from, const btVector3& to, float& fraction, btVector3& normal) {
    const btTransform& placed = h.object->getWorldTransform();
    const btTransform inv = placed.inverse();
    const int res = h.resolution, last = res - 2;
    const float half = 0.5f * static_cast<float>(res - 1);
    // grid space: cells are unit squares, y is the height as stored
    auto grid = [&](const btVector3& w) {
        btVector3 p = inv * w;
        return btVector3(p.x() / h.cellX + half, p.y() + h.terrainMid, p.z() / h.cellZ + half);
    };
    const btVector3 a = grid(from), d = grid(to) - a;
    float t0 = 0, t1 = 1;
    const float lo[3] = {0, h.lowest, 0}, hi[3] = {2 * half, h.highest, 2 * half};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (a[i] < lo[i] - 1e-4f || a[i] > hi[i] + 1e-4f) return false;
            continue;
        }
        float u = (lo[i] - 1e-4f - a[i]) / d[i], v = (hi[i] + 1e-4f - a[i]) / d[i];
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 > t1) return false;
    }
    auto cellOf = [last](float g) { return std::clamp(static_cast<int>(std::floor(g)), 0, last); };
    int ci = cellOf(a.x() + d.x() * t0), cj = cellOf(a.z() + d.z() * t0);
    const int si = d.x() > 0 ? 1 : -1, sj = d.z() > 0 ? 1 : -1;
    constexpr float kNever = std::numeric_limits<float>::infinity();
    float nextI = d.x() != 0 ? (static_cast<float>(ci + (si > 0)) - a.x()) / d.x() : kNever;
    float nextJ = d.z() != 0 ? (static_cast<float>(cj + (sj > 0)) - a.z()) / d.z() : kNever;
    const float stepI = d.x() != 0 ? std::fabs(1 / d.x()) : kNever, stepJ = d.z() != 0 ? std::fabs(1 / d.z()) : kNever;
    const float* heights = h.heights.data();
    float start = t0;
    for (;;) {
        const float end = std::min({nextI, nextJ, t1});
        const float h00 = heights[cj * res + ci], h10 = heights[cj * res + ci + 1];
        const float h01 = heights[(cj + 1) * res + ci], h11 = heights[(cj + 1) * res + ci + 1];
        const float y0 = a.y() + d.y() * start, y1 = a.y() + d.y() * end;
        if (std::min(y0, y1) <= std::max({h00, h10, h01, h11}) + 1e-4f &&
            std::max(y0, y1) >= std::min({h00, h10, h01, h11}) - 1e-4f) {
            float best = kNever;
            btVector3 edges[2];
            auto triangle = [&](const btVector3& p, const btVector3& q, const btVector3& r) {
                const btVector3 e1 = q - p, e2 = r - p, pv = d.cross(e2);
                const float det = e1.dot(pv);
                if (std::fabs(det) < 1e-12f) return;
                const float inv = 1 / det;
                const btVector3 s = a - p;
                const float u = s.dot(pv) * inv;
                if (u < -1e-6f || u > 1 + 1e-6f) return;
                const btVector3 qv = s.cross(e1);
                const float v = d.dot(qv) * inv;
                if (v < -1e-6f || u + v > 1 + 1e-6f) return;
                const float t = e2.dot(qv) * inv;
                if (t < t0 - 1e-6f || t > t1 || t >= best) return;
                best = t;
                edges[0] = e1;
                edges[1] = e2;
            };
            const auto x = static_cast<float>(ci), z = static_cast<float>(cj);
            const btVector3 p00(x, h00, z), p10(x + 1, h10, z), p01(x, h01, z + 1), p11(x + 1, h11, z + 1);
            triangle(p00, p01, p10);
            triangle(p10, p01, p11);
            if (best <= t1) {
                fraction = std::max(best, 0.0f);
                auto local = [&h](const btVector3& e) { return btVector3(e.x() * h.cellX, e.y(), e.z() * h.cellZ); };
                btVector3 n = placed.getBasis() * local(edges[0]).cross(local(edges[1]));
                if (n.dot(to - from) > 0) n = -n;  // facing the ray, from whichever side it came
                normal = n;
                return true;
            }
        }
        if (end >= t1) return false;
        if (nextI < nextJ) {
            ci += si;
            nextI += stepI;
        } else {
            cj += sj;
            nextJ += stepJ;
        }
        if (ci < 0 || ci > last || cj < 0 || cj > last) return false;
        start = end;
    }
}

/// A ray against a terrain, by the ray contract: the ground is solid below its surface, so a ray
/// that starts under it does not see it, and one from above hits it where it first comes down
/// through it (not where it comes up from under the terrain beside it).
bool rayIntoTerrain(const Collider::Handle& h, const btVector3& from, const btVector3& to, float& fraction, btVector3& normal) {
    const btVector3 dir = to - from;
    const Surface s = surfaceAt(h, from);
    if (s.distance < -kOnSurface) return false;
    if (s.distance <= kOnSurface) {
        if (s.outward.dot(dir) >= 0) return false;
        fraction = 0;
        normal = s.outward;
        return true;
    }
    if (!rayTerrain(h, from, to, fraction, normal)) return false;
    return surfaceAt(h, from + dir * fraction).outward.dot(dir) < 0;
}

}  // namespace

bool Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit, uint32_t layerMask,
                      bool hitTriggers) {
    Vec3 dir = direction.normalized();
    if (dir.sqrLength() == 0 || !(maxDistance > 0)) return false;
    impl_->flushPending();
    float end = 1;
    if (!clipToWorld(impl_->broadphase, toBt(origin), toBt(origin + dir * std::min(maxDistance, kMaxRay)), end)) return false;
    const float length = std::min(maxDistance, kMaxRay) * end;
    const Vec3 to = origin + dir * length;
    ClosestRay cb({layerMask, hitTriggers, false}, toBt(origin), toBt(to));
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    impl_->dyn.rayTest(toBt(origin), toBt(to), cb);
    for (Collider::Handle* t : impl_->terrains) {
        float fraction = 1;
        btVector3 n;
        if (cb.filter.accept(t->object.get(), 0) && rayIntoTerrain(*t, toBt(origin), toBt(to), fraction, n) &&
            (!cb.best || fraction < cb.m_closestHitFraction)) {
            cb.best = t;
            cb.m_closestHitFraction = fraction;
            cb.normal = n;
        }
    }
    if (!cb.best) return false;
    hit.collider = cb.best->collider;
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = origin + dir * hit.distance;
    hit.normal = unit(cb.normal);
    return true;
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
        impl_->flushPending();  // a part added or changed since the step is in the compound first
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

std::vector<RaycastHit> Physics::raycastAll(const Vec3& from, const Vec3& to, uint32_t layerMask, bool hitTriggers) {
    std::vector<RaycastHit> out;
    const Vec3 d = to - from;
    const float length = d.length();
    if (!(length > 1e-6f)) return out;
    impl_->flushPending();
    float end = 1;
    if (!clipToWorld(impl_->broadphase, toBt(from), toBt(to), end)) return out;
    AllRay cb({layerMask, hitTriggers, false}, toBt(from), toBt(from + d * end));
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    impl_->dyn.rayTest(toBt(from), toBt(from + d * end), cb);
    for (Collider::Handle* t : impl_->terrains) {
        float fraction = 1;
        btVector3 n;
        if (cb.filter.accept(t->object.get(), 0) && rayIntoTerrain(*t, toBt(from), toBt(from + d * end), fraction, n))
            cb.hits.push_back({t, fraction, n});
    }
    std::sort(cb.hits.begin(), cb.hits.end(), [](const AllRay::Hit& a, const AllRay::Hit& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.h->id < b.h->id;
    });
    out.reserve(cb.hits.size());
    for (const auto& h : cb.hits) {
        RaycastHit r;
        r.collider = h.h->collider;
        r.distance = h.fraction * end * length;
        r.point = from + d * (h.fraction * end);
        r.normal = unit(h.normal);
        out.push_back(r);
    }
    return out;
}

namespace {

/// Contacts of a query object (not in the world) with the registered colliders.
struct QueryContacts : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* query;
    explicit QueryContacts(const btCollisionObject* q) : query(q) {}
    /// The side of a contact that is not the query, with its child index.
    std::pair<const btCollisionObject*, int> other(const btCollisionObjectWrapper* w0, int index0,
                                                   const btCollisionObjectWrapper* w1, int index1) const {
        if (w0->getCollisionObject() == query) return {w1->getCollisionObject(), index1};
        return {w0->getCollisionObject(), index0};
    }
};

struct SphereOverlap final : QueryContacts {
    Physics::Impl::Filter filter;
    std::vector<Collider::Handle*> found;
    SphereOverlap(const btCollisionObject* q, Physics::Impl::Filter f) : QueryContacts(q), filter(f) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.proxy(objectOf(p)); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Bullet reports points a little apart too (its contact threshold): only a touch counts
        if (cp.getDistance() > kOnSurface) return 0;
        auto [o, child] = other(w0, i0, w1, i1);
        if (Collider::Handle* h = filter.accept(o, child))
            if (std::find(found.begin(), found.end(), h) == found.end()) found.push_back(h);
        return 0;
    }
};

}  // namespace

std::vector<Collider*> Physics::overlapSphere(const Vec3& center, float radius, uint32_t layerMask) {
    impl_->flushPending();
    btSphereShape shape(std::max(radius, 1e-4f));
    btCollisionObject q;
    q.setCollisionShape(&shape);
    q.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    SphereOverlap cb(&q, {layerMask, true});
    impl_->dyn.contactTest(&q, cb);
    // the ground is solid below its surface: a ball sunk wholly under it overlaps it too
    for (Collider::Handle* t : impl_->terrains)
        if (cb.filter.accept(t->object.get(), 0) && surfaceAt(*t, toBt(center)).distance < 0 &&
            std::find(cb.found.begin(), cb.found.end(), t) == cb.found.end())
            cb.found.push_back(t);
    std::sort(cb.found.begin(), cb.found.end(), [](auto* a, auto* b) { return a->id < b->id; });
    std::vector<Collider*> out;
    out.reserve(cb.found.size());
    for (auto* h : cb.found) out.push_back(h->collider);
    return out;
}

// ------------------------------------------------------------------ the controller's queries

namespace physics_internal {

namespace {

/// Solid for a character: not a trigger, not the character or anything it carries.
bool solidFor(const CharacterController& self, const btCollisionObject* o, int child) {
    const SceneObject& me = self.object();
    if (o->getUserIndex() == kTagBody) {
        auto* b = static_cast<const Rigidbody::Handle*>(o->getUserPointer());
        const SceneObject& bo = b->rb->object();
        if (&bo == &me || bo.isDescendantOf(me)) return false;
        if (child < 0) return true;
    }
    Collider::Handle* h = colliderOf(o, child < 0 ? 0 : child);
    if (!h) return false;
    const Collider& c = *h->collider;
    if (&c == &self || c.isTrigger) return false;
    const SceneObject& co = c.object();
    return &co != &me && !co.isDescendantOf(me);
}

}  // namespace

bool sweepCapsule(Physics& physics, const CharacterController& self, float radius, float height, const Vec3& from,
                  const Vec3& to, SweepHit& hit) {
    Physics::Impl& im = physics.impl();
    im.flushPending();
    const Vec3 d = to - from;
    if (d.sqrLength() < 1e-14f) return false;
    btCapsuleShape shape(std::max(radius, 1e-4f), std::max(0.0f, height - 2 * radius));

    struct Sweep final : btCollisionWorld::ClosestConvexResultCallback {
        const CharacterController& self;
        btVector3 dir;
        Collider* collider = nullptr;
        Sweep(const CharacterController& s, const btVector3& a, const btVector3& b)
            : ClosestConvexResultCallback(a, b), self(s), dir((b - a).normalized()) {}
        bool needsCollision(btBroadphaseProxy* p) const override { return solidFor(self, objectOf(p), -1); }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool worldNormal) override {
            const int child = childIndexOf(r.m_localShapeInfo);
            if (!solidFor(self, r.m_hitCollisionObject, child)) return m_closestHitFraction;
            btVector3 n = worldNormal ? r.m_hitNormalLocal
                                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            if (n.dot(dir) > -1e-4f) return m_closestHitFraction;  // leaving it, or gliding along it
            if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            m_hitCollisionObject = r.m_hitCollisionObject;
            m_hitNormalWorld = n;
            m_hitPointWorld = r.m_hitPointLocal;
            Collider::Handle* h = colliderOf(r.m_hitCollisionObject, child);
            collider = h ? h->collider : nullptr;
            return r.m_hitFraction;
        }
    };
    Sweep cb(self, toBt(from), toBt(to));
    const btTransform a(btQuaternion::getIdentity(), toBt(from)), b(btQuaternion::getIdentity(), toBt(to));
    im.dyn.convexSweepTest(&shape, a, b, cb);
    if (!cb.hasHit()) return false;
    hit.fraction = cb.m_closestHitFraction;
    hit.point = fromBt(cb.m_hitPointWorld);
    hit.normal = unit(cb.m_hitNormalWorld);
    hit.collider = cb.collider;
    return true;
}

bool deepestPenetration(Physics& physics, const CharacterController& self, float radius, float height, const Vec3& center,
                        Vec3& push) {
    Physics::Impl& im = physics.impl();
    btCapsuleShape shape(std::max(radius, 1e-4f), std::max(0.0f, height - 2 * radius));
    btCollisionObject q;
    q.setCollisionShape(&shape);
    q.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));

    struct Overlap final : QueryContacts {
        const CharacterController& self;
        float deepest = -1e-4f;
        Vec3 push;
        Overlap(const btCollisionObject* qo, const CharacterController& s) : QueryContacts(qo), self(s) {}
        bool needsCollision(btBroadphaseProxy* p) const override { return solidFor(self, objectOf(p), -1); }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            auto [o, child] = other(w0, i0, w1, i1);
            if (!solidFor(self, o, child)) return 0;
            const float dist = cp.getDistance();
            if (dist >= deepest) return 0;
            deepest = dist;
            // the normal points from body 1 toward body 0: out of the other, toward the query
            Vec3 n = fromBt(cp.m_normalWorldOnB);
            if (w0->getCollisionObject() != query) n = -n;
            push = n * -dist;
            return 0;
        }
    };
    Overlap cb(&q, self);
    im.dyn.contactTest(&q, cb);
    if (cb.deepest >= -1e-4f) return false;
    push = cb.push;
    return true;
}

void controllerMoved(CharacterController& c) {
    Collider::Handle* h = c.handle();
    if (!h || !h->placed || !h->object) return;
    Physics::Impl& im = *h->impl;
    const Pose o = worldPose(c.object(), &h->chain);
    if (!(o.scale == h->pose.scale)) return;  // the step rebuilds the shape
    h->object->setWorldTransform(im.standaloneTransform(*h, o));
    im.dyn.updateSingleAabb(h->object.get());
    h->pose = o;
    im.moved(*h);
    h->movedSinceStep = true;
}

}  // namespace physics_internal

// ------------------------------------------------------------------ components

Collider::~Collider() {
    if (handle_) handle_->impl->unregisterCollider(handle_);
}

void Collider::onEnabled() { Physics::of(world()).impl().registerCollider(*this); }

void Collider::onDisabled() {
    if (handle_) handle_->impl->unregisterCollider(handle_);
}

Rigidbody::~Rigidbody() {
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
    if (handle_ && handle_->body && handle_->body->isInWorld() && !handle_->kinematic)
        return fromBt(handle_->body->getWorldTransform().getRotation());
    return transform().rotation();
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

void Rigidbody::setVelocity(const Vec3& v) {
    if (handle_ && handle_->body) {
        handle_->body->setLinearVelocity(toBt(v));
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
