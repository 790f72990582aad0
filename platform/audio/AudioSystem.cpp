/*
 * Receives the plays, stops and one-shots of the sources and the changes of the listener pause,
 * writes each to the event list with the current real time, then passes it to the back end if one
 * is plugged in. The list therefore fills the same way in a silent run.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"

namespace platform {

namespace {
constexpr size_t kMaxEvents = 4096;  // a long headless campaign keeps only the recent ones
}

AudioSystem& AudioSystem::of(World& w) {
    if (AudioSystem* a = w.findService<AudioSystem>()) return *a;
    return w.addService<AudioSystem>(w);
}

void AudioSystem::record(Event e) {
    // Dropping half at once keeps the shifting of the vector rare: at 4096 events the oldest 2048
    // go, and the new one makes 2049.
    if (events_.size() >= kMaxEvents) events_.erase(events_.begin(), events_.begin() + kMaxEvents / 2);
    events_.push_back(std::move(e));
}

void AudioSystem::setListenerPaused(bool paused) {
    if (paused == listenerPaused_) return;
    listenerPaused_ = paused;
    record({realTime_ ? *realTime_ : 0, paused ? "pause-listener" : "resume-listener", {}, {}});
    if (backend_) backend_->setListenerPaused(paused);
}

void AudioSystem::notifyPlay(const AudioSource& s) {
    record({realTime_ ? *realTime_ : 0, "play", s.clip ? s.clip->name() : "", s.object().path()});
    if (backend_) backend_->play(s);
}

void AudioSystem::notifyOneShot(const AudioSource& s, const AudioClip& clip, float volumeScale) {
    record({realTime_ ? *realTime_ : 0, "one-shot", clip.name(), s.object().path()});
    if (backend_) backend_->playOneShot(s, clip, volumeScale);
}

void AudioSystem::notifyStop(const AudioSource& s) {
    record({realTime_ ? *realTime_ : 0, "stop", s.clip ? s.clip->name() : "", s.object().path()});
    if (backend_) backend_->stop(s);
}

}  // namespace platform
