// What makes the sound: the silent one of the headless runs, the desktop's. The world's sound
// (AudioSystem) passes every play, stop and one-shot to it.
#pragma once

#include "platform/audio/AudioClip.h"

namespace platform {

class AudioSource;

/// The back end a front end plugs into the world's sound to be heard.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void play(const AudioSource& source) = 0;
    virtual void stop(const AudioSource& source) = 0;
    virtual void playOneShot(const AudioSource& source, const AudioClip& clip, float volumeScale) = 0;
    virtual void setListenerPaused(bool paused) = 0;
};

}  // namespace platform
