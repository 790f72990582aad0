// Shared between the kit's sources: the ease its motions settle by, and what a bullet's strike
// on a collider does (the bullet calls it for the ground, a hit receiver for a body).
#pragma once

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/physics/Physics.h"

namespace platform {
class World;
class Bullet;
}  // namespace platform

namespace platform::kit_internal {

/// Eases from 1 at u = 0 to 0 at u = 1, flat at both ends.
inline float settle(float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    return (1 - u) * (1 - u) * (1 + 2 * u);
}

/// A bullet strikes a collider: a push on a rigid body, the impact event, and its sound from a
/// short-lived object at the point.
void strike(World& world, const RaycastHit& hit, Bullet& bullet, const AudioClip* sound, bool body);

}  // namespace platform::kit_internal
