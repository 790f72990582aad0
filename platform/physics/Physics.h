// Physics on Bullet: colliders (box, sphere, capsule, terrain heightfield), trigger volumes,
// layers with a default ray-cast mask, ray casts, rigid bodies and the character controller.
// Contacts and trigger entries are gathered during the step and delivered after it, to the
// components of the object that carries the rigid body (or the collider), never from inside it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/World.h"
#include "platform/core/Describe.h"

namespace platform {

struct Bounds {
    Vec3 min, max;
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    Vec3 extents() const { return size() * 0.5f; }
    bool contains(const Vec3& p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
    }
};

/// Collision layers, by index 0 to 31. Ray casts hit the layers of their mask.
namespace layers {
inline constexpr int kDefault = 0;
inline constexpr int kTransparentFX = 1;
inline constexpr int kIgnoreRaycast = 2;
inline constexpr int kWater = 4;
inline constexpr int kUI = 5;
inline constexpr int kAnimal = 8;
inline constexpr int kPlayer = 9;
inline constexpr int kVehicle = 10;
}  // namespace layers
/// Every layer but "Ignore Raycast".
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << layers::kIgnoreRaycast);
/// Index of a layer name ("Default", "Ignore Raycast", "Water", "Animal", ...), or -1.
int layerFromName(std::string_view name);
std::string layerName(int layer);

class Rigidbody;
class Physics;

/// Base of the shapes. A collider on an object without a rigid body (on it or an ancestor) is
/// static, or kinematic when its object moves: it follows its transform at every step.
class Collider : public Component {
public:
    bool isTrigger = false;
    int32_t layer = layers::kDefault;
    Vec3 center{0, 0, 0};  ///< offset from the object's origin, in its local space
    /// Geometry for the navigation mesh: "" none, "Walkable", or "Not Walkable" (an obstacle).
    std::string navArea;

    ~Collider() override;
    /// World-space axis-aligned box around the shape.
    Bounds bounds() const;
    /// The rigid body this collider moves with (on its object or an ancestor), or null.
    Rigidbody* attachedRigidbody() const;

    void onEnabled() override;
    void onDisabled() override;
    static void describe(TypeBuilder<Collider>& d);

    struct Handle;  // the Bullet side, owned by Physics
    Handle* handle() const { return handle_; }

protected:
    friend class Physics;
    Handle* handle_ = nullptr;
};

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};
    static void describe(TypeBuilder<BoxCollider>& d);
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    static void describe(TypeBuilder<SphereCollider>& d);
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;     ///< end to end, the caps included
    int32_t direction = 1;   ///< axis: 0 x, 1 y, 2 z
    static void describe(TypeBuilder<CapsuleCollider>& d);
};

/// A heightfield centred on its object: `size` x by z, heights from 0 to size.y. Heights are the
/// scene data's `heights` (row-major, resolution x resolution, 0..1) or, when empty, made from
/// `seed` and `roughness` the same way on every machine.
class TerrainCollider : public Collider {
public:
    Vec3 size{200, 20, 200};
    int32_t resolution = 129;
    int32_t seed = 1;
    float roughness = 0.5f;
    float flatRadius = 0;  ///< around the centre the ground is flattened to this radius
    std::vector<float> heights;

    /// Height (world y) of the ground at a world x, z; the object's y when outside. Linear over
    /// the same two triangles per grid cell that the physics collides with and rays hit.
    float heightAt(float worldX, float worldZ) const;
    /// The resolution x resolution grid of normalised heights in use.
    const std::vector<float>& grid() const;
    /// A digest of grid(): equal for equal heights. A generated ground's is made with it, once.
    uint64_t gridDigest() const;
    static void describe(TypeBuilder<TerrainCollider>& d);

private:
    // The generated grid and the parameters it was made from.
    struct GridKey {
        int32_t resolution = 0, seed = 0;
        float roughness = 0, flatRadius = 0, sizeX = 0, sizeZ = 0;
        bool operator==(const GridKey&) const = default;
    };
    mutable std::shared_ptr<const std::vector<float>> generated_;  // shared with the process-wide cache
    mutable uint64_t generatedDigest_ = 0;                           // of *generated_
    mutable GridKey generatedFor_;
};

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

/// Moves with collision and sliding; does not get pushed by the simulation. Its shape is a
/// capsule standing on the object's origin plus `center`. It stays `skinWidth` clear of what it
/// touches: standing, its origin is a skin above the ground.
class CharacterController : public Collider {
public:
    float radius = 0.4f;
    float height = 1.8f;
    float stepOffset = 0.3f;
    float slopeLimit = 45;  ///< degrees
    float skinWidth = 0.02f;

    enum Flags : uint32_t { kNone = 0, kSides = 1, kAbove = 2, kBelow = 4 };
    /// Move by `motion` (world units), sliding along what it meets. Returns what it touched.
    uint32_t move(const Vec3& motion);
    /// Touched the ground during the last move.
    bool isGrounded() const { return grounded_; }
    static void describe(TypeBuilder<CharacterController>& d);

private:
    bool grounded_ = false;
};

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
