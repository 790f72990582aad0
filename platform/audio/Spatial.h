// How loud a source is heard in each ear: a source placed in the world fades with its distance
// from the listener (full within its minDistance, then as a point source does, falling with the
// inverse of the distance, and silent at its maxDistance) and sounds from its side.
#pragma once

#include "platform/core/Math.h"

namespace platform {

class AudioSource;

/// Where the player hears from: the eyes of the view being drawn.
struct Listener {
    Vec3 position;
    Vec3 right{1, 0, 0};  ///< the listener's right hand, in the world
};

struct StereoGain {
    float left = 1;
    float right = 1;
};

/// The share of a placed source's volume heard at `distance`: 1 within `minDistance`, then
/// minDistance / distance, eased to 0 over the last fifth of the way to `maxDistance`.
float distanceGain(float distance, float minDistance, float maxDistance);

/// The gain of each ear for `source` at `position` (its volume included), heard by `listener`.
/// A 2-D source (spatialBlend 0) is heard at its volume in both ears.
StereoGain spatialGain(const AudioSource& source, const Vec3& position, const Listener& listener);

}  // namespace platform
