// An audio source: plays one clip at a time from its start. Disabling the component stops it;
// enabling it plays the clip when `playOnAwake` is set. The global listener pause silences all.
#pragma once

#include "platform/audio/AudioSystem.h"
#include "platform/reflect/Describe.h"

namespace platform {

class AudioSource : public Component {
public:
    const AudioClip* clip = nullptr;
    bool playOnAwake = false;
    bool loop = false;
    float volume = 1.0f;

    /// Play the current clip from its beginning (restarting it if it plays).
    void play();
    void stop();
    void setClip(const AudioClip* c) { clip = c; }
    /// Playing and not past the clip's end (a looping clip plays until stopped).
    bool isPlaying() const;
    double startedAt() const { return startedAt_; }
    uint64_t plays() const { return plays_; }

    void onEnabled() override;
    void onDisabled() override;
    static void describe(TypeBuilder<AudioSource>& d);

private:
    bool playing_ = false;
    double startedAt_ = 0;
    uint64_t plays_ = 0;
};

}  // namespace platform
