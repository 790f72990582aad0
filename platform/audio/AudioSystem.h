// The world's audio: the global listener pause (one switch that silences every source and lasts
// across scene loads) and the back end that makes the sound. The silent back end records what
// would sound, for tests and the driver.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/World.h"

namespace platform {

class AudioSource;

/// The world's sound: what its sources play, stop and fire once, whether the listener is paused,
/// and the record of it all; a front end plugs its backend in to be heard. One per world, made on
/// first use (`AudioSystem::of`).
class AudioSystem : public Service {
public:
    explicit AudioSystem(const World& w) : realTime_(&w.clock().realTime) {}
    static AudioSystem& of(World& w);

    struct Event {
        double realTime;
        std::string what;  // "play", "one-shot", "stop", "pause-listener", "resume-listener"
        std::string clip;
        std::string source;  // object path of the source
    };

    bool listenerPaused() const { return listenerPaused_; }
    void setListenerPaused(bool paused);

    void notifyPlay(const AudioSource& s);
    void notifyStop(const AudioSource& s);
    void notifyOneShot(const AudioSource& s, const AudioClip& clip, float volumeScale);
    const std::vector<Event>& events() const { return events_; }
    void setBackend(std::shared_ptr<AudioBackend> b) { backend_ = std::move(b); }

private:
    void record(Event e);
    bool listenerPaused_ = false;
    std::vector<Event> events_;
    std::shared_ptr<AudioBackend> backend_;
    const double* realTime_ = nullptr;
};

}  // namespace platform
