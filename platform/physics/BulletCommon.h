// What the Bullet side of the physics shares between its sources: conversions to and from
// Bullet's vectors, the broadphase groups and the tags on Bullet objects' user pointers.
#pragma once

#include <btBulletDynamicsCommon.h>

#include "platform/physics/Internal.h"

namespace platform::physics_internal {

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform toBt(const Pose& p) { return btTransform(toBt(p.rot), toBt(p.pos)); }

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

}  // namespace platform::physics_internal
