#include "platform/audio/Spatial.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"

namespace platform {

float distanceGain(float distance, float minDistance, float maxDistance) {
    const float near = std::max(minDistance, 0.01f);
    const float far = std::max(maxDistance, near);
    if (distance >= far) return 0;
    float g = distance <= near ? 1.0f : near / distance;
    // the last fifth of the range fades to nothing, so a sound does not stop with a step
    const float fadeFrom = near + 0.8f * (far - near);
    if (distance > fadeFrom) g *= (far - distance) / (far - fadeFrom);
    return g;
}

StereoGain spatialGain(const AudioSource& source, const Vec3& position, const Listener& listener) {
    const float volume = std::clamp(source.volume, 0.0f, 1.0f);
    const float blend = std::clamp(source.spatialBlend, 0.0f, 1.0f);
    if (blend <= 0) return {volume, volume};
    const Vec3 to = position - listener.position;
    const float distance = to.length();
    const float g = volume * ((1 - blend) + blend * distanceGain(distance, source.minDistance, source.maxDistance));
    // From the side it is on: the far ear hears less, never nothing (a head does not shut a
    // sound out); a source at the listener's own place is heard in the middle.
    float pan = 0;
    if (distance > 1e-3f) pan = std::clamp(Vec3::dot(to / distance, listener.right.normalized()), -1.0f, 1.0f) * blend;
    constexpr float kFarEar = 0.7f;  // how much the far ear loses at most
    return {g * (1 - kFarEar * std::max(0.0f, pan)), g * (1 - kFarEar * std::max(0.0f, -pan))};
}

}  // namespace platform
