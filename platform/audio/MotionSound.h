// The sound of a thing on the move (hooves, paws, an engine): a looping clip on the audio source
// of its object while the object goes faster than `minSpeed`, louder toward `fullSpeed`, and
// silent while it stands (a `minSpeed` below 0 never falls silent: an idling engine), its pitch
// following the speed when asked. A running herd is heard from afar this way, each animal from where it is.
#pragma once

#include "platform/audio/AudioSource.h"

namespace platform {

class MotionSound : public Component {
public:
    const AudioClip* clip = nullptr;
    float minSpeed = 2.5f;  ///< metres per second of game time; slower is silent
    float fullSpeed = 8;    ///< at this speed and above, the full `volume`
    float volume = 1;
    /// The clip's pitch at `minSpeed` and at `fullSpeed` and above (an engine revs up with its
    /// speed); 1 and 1 play it as made.
    float pitchAtRest = 1;
    float pitchAtFull = 1;

    /// The object's speed as the sound follows it (smoothed), metres per second.
    float speed() const { return speed_; }
    bool sounding() const { return sounding_; }

    void onStart() override;
    void onFrame() override;
    void onDisabled() override;
    static void describe(TypeBuilder<MotionSound>& d);

private:
    AudioSource* source();
    Ref<AudioSource> source_;  ///< found once: a herd's animals asked for it every frame
    Vec3 last_;
    float speed_ = 0;
    bool sounding_ = false;
};

}  // namespace platform
