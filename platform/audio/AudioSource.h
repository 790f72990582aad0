// An audio source: plays one clip at a time from its start, and any number of one-shots over it
// (a gun's reports, an animal's cries). Disabling the component stops it; enabling it plays the
// clip when `playOnAwake` is set. The global listener pause silences all. A source placed in the
// world (`spatialBlend` 1) is heard from where it is: fainter with distance from the listener
// (see Spatial.h), and from its side.
#pragma once

#include "platform/audio/AudioSystem.h"
#include "platform/core/Describe.h"

namespace platform {

class AudioSource : public Component {
public:
    const AudioClip* clip = nullptr;
    bool playOnAwake = false;
    bool loop = false;
    float volume = 1.0f;
    float pitch = 1.0f;       ///< how fast its clip plays (1: as made); an engine's rises with its speed
    float spatialBlend = 0;   ///< 0: heard as it is (music, the player's own gun); 1: from where it stands
    float minDistance = 1;    ///< metres within which a placed source is heard at its full volume
    float maxDistance = 500;  ///< metres beyond which it is not heard at all

    /// Play the current clip from its beginning (restarting it if it plays).
    void play();
    void stop();
    /// Play `clip` once over whatever this source plays, at `volumeScale` of its volume; a
    /// later one-shot does not cut an earlier one short.
    void playOneShot(const AudioClip* clip, float volumeScale = 1.0f);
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
