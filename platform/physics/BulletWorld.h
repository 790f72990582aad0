// The Bullet side of the physics: registration of colliders and bodies, the step (kinematic
// colliders follow their transforms, dynamic bodies move their objects), contact and trigger
// begins gathered per sub-step and delivered after the step, and the queries.
//
// Every collider has a Bullet object of its own, except the solid box, sphere and capsule
// colliders of a dynamic rigid body (on its object or below it): those are the children of the
// body's compound shape. Triggers are always objects of their own that follow their transforms,
// so a trigger under a moving body is a volume that moves with it but never pushes anything.
//
// This header holds what the physics sources share of it: the Bullet side of each collider and
// rigid body (their handles) and the world that owns them. The sources split it by what they do:
// Physics.cpp (the service and the step), Placement.cpp (colliders), Bodies.cpp (rigid bodies),
// Contacts.cpp (contact and trigger begins), Queries.cpp (rays and overlaps),
// ControllerQueries.cpp (the character controller's sweeps), Broadphase.cpp (which pairs are tested).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/physics/Broadphase.h"
#include "platform/physics/BulletCommon.h"
#include "platform/physics/Physics.h"

namespace platform {

namespace physics_internal {

/// The shape parameters a Bullet shape was built from; a change means a rebuild.
struct ShapeKey {
    std::array<float, 10> f{};
    uint64_t extra = 0;
    bool operator==(const ShapeKey&) const = default;
};

ShapeKey shapeKeyOf(Kind k, const Collider& c);

}  // namespace physics_internal

// the physics sources work in these names
using namespace physics_internal;

// ------------------------------------------------------------------ handles

struct Collider::Handle {
    Physics::Impl* impl = nullptr;
    Collider* collider = nullptr;
    uint32_t id = 0;  // registration order; contact pairs are keyed and delivered by it
    size_t slot = 0;  // index in the registration list
    Kind kind = Kind::None;

    bool placed = false;                 // in the simulation (else waiting to be placed)
    Rigidbody::Handle* owner = nullptr;  // the rigid body it moves with, if any
    bool inBody = false;                 // a child of the owner's compound shape
    int child = -1;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;            // its own Bullet object (when not in a body)
    std::vector<float> heights;                           // heightfield samples: Bullet keeps a pointer
    float terrainMid = 0;                                 // a heightfield is centred on its height range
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
    bool grouped = false;   // kinematic, its colliders one compound (Rigidbody::groupColliders)
    bool onWheels = false;  // a vehicle's chassis: held over the terrains by its wheels' rays, so it never touches them
    bool mapped = false;    // the one body of its object that colliders attach to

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

namespace physics_internal {

inline const btCollisionObject* objectOf(const btBroadphaseProxy* p) {
    return static_cast<const btCollisionObject*>(p->m_clientObject);
}

/// The collider a hit on a Bullet object stands for (a compound's child by its index).
inline Collider::Handle* colliderOf(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == kTagCollider) return static_cast<Collider::Handle*>(o->getUserPointer());
    if (o->getUserIndex() == kTagBody) {
        auto* b = static_cast<Rigidbody::Handle*>(o->getUserPointer());
        if (childIndex >= 0 && static_cast<size_t>(childIndex) < b->children.size()) return b->children[childIndex];
        if (b->children.size() == 1) return b->children[0];
    }
    return nullptr;
}

inline int childIndexOf(const btCollisionWorld::LocalShapeInfo* info) {
    return info && info->m_shapePart == -1 ? info->m_triangleIndex : 0;
}

/// Takes the handle in `slot` out of a registration list; the last one moves into its place.
template <class H>
std::unique_ptr<H> takeSlot(std::vector<std::unique_ptr<H>>& list, size_t slot) {
    std::unique_ptr<H> taken = std::move(list[slot]);
    if (slot + 1 < list.size()) {
        list[slot] = std::move(list.back());
        list[slot]->slot = slot;
    }
    list.pop_back();
    return taken;
}

inline Vec3 unit(const btVector3& v) {
    Vec3 n = fromBt(v).normalized();
    return n.sqrLength() > 0 ? n : Vec3::up();
}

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

}  // namespace physics_internal

// ------------------------------------------------------------------ the world

struct Physics::Impl {
    Impl(World& w, Physics& p);
    ~Impl();

    World& world;
    Physics& self;
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher;
    Broadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dyn;
    PairFilter filter;

    std::vector<std::unique_ptr<Collider::Handle>> colliders;  // registered, any order (slots)
    /// The placed colliders the step looks at (all but a grouped body's parts), in the order of
    /// `colliders`; made again after any collider is placed or unplaced. A herd's thousands of
    /// parts were otherwise passed over one by one every frame.
    std::vector<Collider::Handle*> stepColliders;
    bool stepCollidersStale = true;
    std::vector<std::unique_ptr<Rigidbody::Handle>> bodies;
    std::unordered_map<const SceneObject*, Rigidbody::Handle*> bodyByObject;
    std::vector<Collider::Handle*> pending;   // registered, waiting to be placed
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

    // ---- colliders: registered, placed, kept with their objects (Placement.cpp) ----

    void registerCollider(Collider& c);
    void unregisterCollider(Collider::Handle* h);
    void place(Collider::Handle& h);
    void unplace(Collider::Handle& h);
    /// The Bullet shape of a collider for an object pose, and where its centre goes.
    std::unique_ptr<btCollisionShape> buildShape(Collider::Handle& h, const Pose& o, Pose& frame);
    btTransform standaloneTransform(const Collider::Handle& h, const Pose& o) const;
    void addStandalone(Collider::Handle& h, const Pose& o);
    void removeStandalone(Collider::Handle& h);
    /// Wake the dynamic bodies touching `o` (it is about to go or to move away).
    void wakeAround(const btCollisionObject* o);
    void moved(Collider::Handle& h);
    /// The collider's fields as the Bullet side was built from them.
    static bool fieldsAsBuilt(const Collider::Handle& h, const Collider& c);
    /// A standalone collider that did not move: only its sleep needs minding.
    void settle(Collider::Handle& h);
    static bool below(const SceneObject& o, const SceneObject& ancestor);
    void syncCollider(Collider::Handle& h);

    // ---- rigid bodies (Bodies.cpp) ----

    void registerBody(Rigidbody& rb);
    void unregisterBody(Rigidbody::Handle* b);
    /// The colliders at and below `root` attach to the nearest registered body again.
    void reattachBelow(SceneObject& root);
    Rigidbody::Handle* resolveOwner(const Collider& c) const;
    void markDirty(Rigidbody::Handle& b);
    void detachBody(Rigidbody::Handle& b);
    void rebuildBody(Rigidbody::Handle& b);
    /// A grouped kinematic body: moved by its transform, pushed by nothing, kept with the
    /// colliders moved by their transforms (the fixed group), so it costs what one of them did.
    void rebuildGroup(Rigidbody::Handle& b, std::unique_ptr<btCompoundShape> compound, const Pose& bo);
    void applySettings(Rigidbody::Handle& b);
    /// Kinematic switched on or off: the colliders leave the compound or join it.
    void resetBody(Rigidbody::Handle& b);
    /// `parts`: read where a grouped body's parts are in it (a dynamic body's always are).
    void syncBody(Rigidbody::Handle& b, bool parts = false);

    // ---- the step (Physics.cpp) ----

    /// Place what waits, rebuild the bodies whose colliders changed.
    void flushPending();
    void step(World& w);
    void runSteppers(float dt);
    void writeBack();

    // ---- contacts and trigger entries (Contacts.cpp) ----

    void gatherContacts();
    static SceneObject& receiverOf(Collider& c);
    template <class Event, class Call>
    static void sendTo(Collider& self, uint32_t hook, const Event& e, Call call);
    void deliver();

    // ---- queries ----

    struct Filter {
        uint32_t mask;
        bool triggers;
        bool terrains = true;  // false: heightfields are left to rayTerrain
        bool proxy(const btCollisionObject* o) const {
            if (o->getUserIndex() == kTagBody) {
                // its children are checked one by one, once the ray is inside its box: a body
                // none of whose parts the ray may hit is passed over before (a car's wheel rays
                // start inside its own box, and testing that each time was most of their cost)
                const auto* b = static_cast<const Rigidbody::Handle*>(o->getUserPointer());
                for (const Collider::Handle* c : b->children)
                    if ((triggers || !c->collider->isTrigger) && (layerBit(c->collider->layer) & mask)) return true;
                return false;
            }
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

}  // namespace platform
