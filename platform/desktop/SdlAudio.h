// The desktop's sound: an audio back end on the SDL audio device. Each clip is synthesised once
// from its description and cached; every playing source has one voice in the mixer, and its
// one-shots more. A source placed in the world is heard from where it stands, as the listener
// (the eyes of the view) hears it: fainter far off, and from its side. Without a sound device (a
// server without sound, a test machine) it stays silent and the game runs on; with SDL's
// "dummy" driver the mixer runs without a sound card, for tests that listen to its output.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/Spatial.h"

namespace platform::desktop {

class SdlAudio final : public AudioBackend {
public:
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    /// A device is open and sounding.
    bool available() const;
    /// Why it is silent, when it is.
    const std::string& status() const;

    void play(const AudioSource& source) override;
    void stop(const AudioSource& source) override;
    void playOneShot(const AudioSource& source, const AudioClip& clip, float volumeScale) override;
    void setListenerPaused(bool paused) override;
    /// The player's volumes: of the music (sources whose clip is synthesised as "music ...") and
    /// of every other sound.
    void setVolumes(float music, float effects);
    /// Once a frame: hear from `listener`, follow the sources' volumes and places, and drop the
    /// voices of sources that are gone.
    void update(const Listener& listener);
    /// The loudest sample the device was sent since the last call (0 to 1).
    float takePeak();

    /// Stepped sound, for a scripted run stepped in simulated time: the device stops pulling
    /// sound on its own, and each `advance` mixes as much as that much simulated time holds
    /// (what a scripted run then hears is the same on a fast machine and a loaded one).
    void setStepped(bool stepped);
    void advance(float seconds);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::desktop
