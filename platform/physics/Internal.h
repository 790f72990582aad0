// Shared between the physics sources: shape geometry in world units (used for the Bullet
// shapes, bounds and navigation triangles alike, so they always agree) and the few queries the
// character controller needs from the Bullet side. No Bullet type appears here.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/Physics.h"

namespace platform::physics_internal {

enum class Kind : uint8_t { None, Box, Sphere, Capsule, Terrain, Character };
Kind kindOf(const Collider& c);

struct Pose {
    Vec3 pos;
    Quat rot;
    Vec3 scale{1, 1, 1};
};

/// World pose of an object, folded from its top-level ancestor down the way Transform does.
/// `chain`, when given, receives a key of the object's ancestry (it changes on reparenting).
Pose worldPose(const SceneObject& o, uint64_t* chain = nullptr);
/// Which objects a pose comes through (as worldPose's `chain`), without the pose.
uint64_t chainOf(const SceneObject& o);

/// Sizes of a shape in world units (scale applied).
struct ShapeDims {
    Vec3 half;         ///< box half extents
    float radius = 0;  ///< sphere, capsule, character
    float height = 0;  ///< capsule, character: end to end, at least 2 * radius
    int axis = 1;      ///< capsule axis
};
ShapeDims dimsOf(Kind k, const Collider& c, const Vec3& scale);

/// A point given along a capsule's axis and across it.
Vec3 onAxis(int axis, float along, float p, float q);

/// Where the shape sits in the world: its centre (a terrain's: the centre of its base) and its
/// rotation (a character stays upright).
Pose shapeFrame(Kind k, const Collider& c, const Pose& object, const ShapeDims& d);

/// The terrain's resolution in use (at least 2).
int terrainResolution(const TerrainCollider& t);

/// World-space triangles of the shape (3 vertices each), wound outward.
void appendTriangles(Kind k, const Collider& c, const Pose& object, std::vector<Vec3>& out);
/// A digest of a height grid (a terrain's, generated or its own).
uint64_t digestOfHeights(const std::vector<float>& g);
/// A digest of what appendTriangles makes the shape's triangles from: equal digests, equal triangles.
uint64_t shapeDigest(Kind k, const Collider& c, const Pose& object);

/// Layer bit of a layer index (0 for indexes outside 0..31).
inline uint32_t layerBit(int32_t layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

// ---- queries for the character controller ----

struct SweepHit {
    float fraction = 1;
    Vec3 point;
    Vec3 normal;
    Collider* collider = nullptr;
};

/// Sweep an upright capsule (centre `from` to `to`) against the solid colliders, skipping the
/// controller's own object and its descendants and surfaces the motion leaves.
bool sweepCapsule(Physics& physics, const CharacterController& self, float radius, float height, const Vec3& from,
                  const Vec3& to, SweepHit& hit);

/// The push that takes an upright capsule at `center` out of the deepest solid collider it
/// overlaps; false when it overlaps nothing.
bool deepestPenetration(Physics& physics, const CharacterController& self, float radius, float height,
                        const Vec3& center, Vec3& push);

/// The controller's object moved: bring its Bullet object along now, so later queries of the
/// same frame see it where it is.
void controllerMoved(CharacterController& c);

}  // namespace platform::physics_internal
