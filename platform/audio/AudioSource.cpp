/*
 * Tracks what one source plays by a flag and a start time, and passes plays, stops and one-shots
 * to the world's AudioSystem, which records them and hands them to the back end. Enabling and
 * disabling the component go through the same play and stop.
 */
#include "platform/audio/AudioSource.h"

namespace platform {

void AudioSource::play() {
    playing_ = true;
    startedAt_ = world().realTime();
    ++plays_;
    AudioSystem::of(world()).notifyPlay(*this);
}

void AudioSource::stop() {
    if (!playing_) return;
    playing_ = false;
    AudioSystem::of(world()).notifyStop(*this);
}

void AudioSource::playOneShot(const AudioClip* c, float volumeScale) {
    if (!c) return;
    AudioSystem::of(world()).notifyOneShot(*this, *c, volumeScale);
}

bool AudioSource::isPlaying() const {
    // The flag stays set after a clip runs out; the end is worked out from the clock. A 2-second
    // clip started at 10 is over at 12, yet a later stop is still passed on.
    if (!playing_ || !clip) return false;
    return loop || world().realTime() - startedAt_ < clip->length();
}

void AudioSource::onEnabled() {
    if (playOnAwake) play();
}

void AudioSource::onDisabled() { stop(); }

void AudioSource::describe(TypeBuilder<AudioSource>& d) {
    d.engine()
        .field("clip", &AudioSource::clip)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance);
    d.method("play", &AudioSource::play)
        .method("stop", &AudioSource::stop)
        .method("isPlaying", &AudioSource::isPlaying);
}

}  // namespace platform
