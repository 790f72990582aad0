// Physics on Bullet: colliders (box, sphere, capsule, terrain heightfield), trigger volumes,
// layers with a default ray-cast mask, ray casts, rigid bodies and the character controller.
// Contacts and trigger entries are gathered during the step and delivered after it, to the
// components of the object that carries the rigid body (or the collider), never from inside it.
//
// The components have headers of their own, named by the class (the plain shapes sit with their
// base in Collider.h); this one holds the physics service and what its queries and events
// report, and gathers the components for the many sources that use the physics whole.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"

namespace platform {

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    SceneObject* object() const { return collider ? &collider->object() : nullptr; }
};

/// A contact begin between two colliders, as seen from one side.
struct Contact {
    SceneObject* other = nullptr;  ///< the object of the other collider
    Collider* otherCollider = nullptr;
    Collider* thisCollider = nullptr;
    Vec3 point;
    Vec3 normal;  ///< pointing from the other toward this
};

/// An entry into a trigger volume (or of a trigger into this), as seen from one side.
struct TriggerEvent {
    SceneObject* other = nullptr;  ///< the object of the other collider (the volume's, for the one entering)
    Collider* otherCollider = nullptr;
    Collider* thisCollider = nullptr;
};

class Physics final : public Service {
public:
    /// The world's physics (made on first use).
    static Physics& of(World& w);
    explicit Physics(World& w);
    ~Physics() override;

    Vec3 gravity{0, -9.81f, 0};
    float fixedStep = 1.0f / 60.0f;
    int maxSubSteps = 4;

    /// Something that acts on bodies at every fixed step rather than once a frame (a vehicle's
    /// drive), so what it does does not depend on the frame rate. Called before each step, in
    /// the order added, with the step's length.
    class Stepper {
    public:
        virtual void fixedStep(float dt) = 0;
        /// The physics it is added to (none once removed, or once the physics is gone).
        Physics* stepping() const { return stepping_; }

    protected:
        ~Stepper() = default;

    private:
        friend class Physics;
        Physics* stepping_ = nullptr;
    };
    void addStepper(Stepper* s);
    void removeStepper(Stepper* s);

    /// Closest hit along the ray within `maxDistance`. Triggers are skipped unless asked for.
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                 uint32_t layerMask = kDefaultRaycastLayers, bool hitTriggers = false);
    /// Every collider the segment from `from` to `to` passes through, nearest first.
    std::vector<RaycastHit> raycastAll(const Vec3& from, const Vec3& to, uint32_t layerMask = kDefaultRaycastLayers,
                                       bool hitTriggers = false);
    /// Bring one collider up to its object's pose now, not at the next step: for a collider moved
    /// just before a ray is cast at it (an animal's body part put where its clip has it).
    void syncNow(Collider& c);
    /// The same for every collider at or below `root` (a grouped body's parts read once).
    void syncNowBelow(SceneObject& root);
    /// Colliders whose shapes overlap a sphere.
    std::vector<Collider*> overlapSphere(const Vec3& center, float radius, uint32_t layerMask = kDefaultRaycastLayers);

    /// Frame step 2: move kinematic colliders to their transforms, step, move dynamic bodies'
    /// objects, then deliver the contact begins and trigger entries gathered during the step.
    void onPhysics(World& w) override;
    size_t colliderCount() const;

    /// The geometry navigation builds from: every registered collider with a non-empty
    /// `navArea` that is not part of a moving body (and not a character), as a world-space
    /// triangle soup (3 vertices per triangle, wound so cross(b - a, c - a) points out of the
    /// shape: up, for ground). Called in registration order.
    void forEachNavSource(const std::function<void(const Collider&, std::vector<Vec3>& triangleVerts)>& fn);
    /// The same sources in the same order, described instead of made into triangles: `digest`
    /// covers everything their triangles are made from (the kind of shape and its sizes, the
    /// centre, the world pose and scale, a terrain's heights), so equal digests mean equal
    /// triangles. Navigation finds its mesh by these and makes the triangles only to build one.
    void forEachNavSourceDigest(const std::function<void(const Collider&, uint64_t digest)>& fn);
    /// Goes up whenever a navigation source is registered or unregistered, changes its area,
    /// or moves or changes size (seen at the physics step). Navigation polls it.
    uint64_t navSourceGeneration() const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

/// Registers the physics component types.
void registerPhysicsTypes(TypeRegistry& r);

}  // namespace platform
