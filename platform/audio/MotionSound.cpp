/*
 * Turns an object's movement into the volume and pitch of the AudioSource beside it. Each frame
 * measures the distance covered, smooths it into a speed, and starts, adjusts or stops the looping
 * clip by comparing that speed with minSpeed. The sounding flag remembers that the object was
 * moving, so the source is stopped once, when the object slows down or the component is disabled.
 */
#include "platform/audio/MotionSound.h"

#include <algorithm>

#include "platform/core/Transform.h"

namespace platform {

void MotionSound::onStart() {
    last_ = transform().position();
    if (clip && !getComponent<AudioSource>())
        sceneFault("clip", "no AudioSource on this object to play it; it stays silent");
}

AudioSource* MotionSound::source() {
    if (AudioSource* s = source_.get(); s && &s->object() == &object()) return s;
    source_ = Ref<AudioSource>(getComponent<AudioSource>());
    return source_.get();
}

void MotionSound::onFrame() {
    const float dt = world().deltaTime();
    const Vec3 here = transform().position();
    // This avoids dividing by zero and leaves last_ alone, so movement made while time stands
    // still counts on the next running frame.
    if (dt <= 0) return;
    // a jump (a warp, a respawn) counts as a fast run for a moment, not as a shot of noise
    const float measured = std::min(Vec3::distance(here, last_) / dt, 3 * std::max(fullSpeed, minSpeed));
    last_ = here;
    // At 60 frames a second this closes about 13% of the gap each frame; the cap at 1 keeps a
    // frame longer than 0.125 seconds from overshooting.
    speed_ += (measured - speed_) * std::min(1.0f, dt * 8);
    if (!clip) return;
    AudioSource* source = this->source();
    if (!source) return;
    const bool moving = speed_ > minSpeed;
    if (moving) {
        // With minSpeed 2.5 and fullSpeed 8, a speed of 5.25 gives k = 0.5 and so 0.7 of the
        // volume. The floor on span keeps the division valid when both speeds are equal.
        const float span = std::max(fullSpeed - std::max(minSpeed, 0.0f), 1e-3f);
        const float k = std::clamp((speed_ - std::max(minSpeed, 0.0f)) / span, 0.0f, 1.0f);
        source->volume = volume * (0.4f + 0.6f * k);
        source->pitch = pitchAtRest + (pitchAtFull - pitchAtRest) * k;
        if (!sounding_ || !source->isPlaying()) {
            source->setClip(clip);
            source->loop = true;
            source->play();
        }
    } else if (sounding_) {
        source->stop();
    }
    sounding_ = moving;
}

void MotionSound::onDisabled() {
    if (!sounding_) return;
    sounding_ = false;
    if (AudioSource* source = this->source()) source->stop();
}

void MotionSound::describe(TypeBuilder<MotionSound>& d) {
    d.engine()
        .field("clip", &MotionSound::clip)
        .field("minSpeed", &MotionSound::minSpeed)
        .field("fullSpeed", &MotionSound::fullSpeed)
        .field("volume", &MotionSound::volume)
        .field("pitchAtRest", &MotionSound::pitchAtRest)
        .field("pitchAtFull", &MotionSound::pitchAtFull);
    d.method("speed", &MotionSound::speed).method("sounding", &MotionSound::sounding);
}

}  // namespace platform
