// The world's audio: the global listener pause (one switch that silences every source and lasts
// across scene loads) and the back end that makes the sound. The silent back end records what
// would sound, for tests and the driver.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/World.h"

namespace platform {

class AudioSource;

/// A sound clip of the content. The desktop back end synthesises it from `synth`.
class AudioClip final : public Asset {
public:
    AudioClip(std::string name, float length, std::string synth = {})
        : Asset(std::move(name)), length_(length), synth_(std::move(synth)) {}
    const char* kind() const override { return "clip"; }
    float length() const { return length_; }
    const std::string& synth() const { return synth_; }

private:
    float length_;
    std::string synth_;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void play(const AudioSource& source) = 0;
    virtual void stop(const AudioSource& source) = 0;
    virtual void playOneShot(const AudioSource& source, const AudioClip& clip, float volumeScale) = 0;
    virtual void setListenerPaused(bool paused) = 0;
};

/// The world's sound: what its sources play, stop and fire once, whether the listener is paused,
/// and the record of it all; a front end plugs its backend in to be heard. One per world, made on
/// first use (`AudioSystem::of`).
class AudioSystem : public Service {
public:
    explicit AudioSystem(const World& w) : realTime_(&w.clock().realTime) {}
    static AudioSystem& of(World& w);

    struct Event {
        double realTime;
        std::string what;    // "play", "one-shot", "stop", "pause-listener", "resume-listener"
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
