// The desktop's sound: an audio back end on the SDL audio device. Each clip is synthesised once
// from its description and cached; every playing source has one voice in the mixer. Without a
// sound device (a server without sound, a test machine) it stays silent and the game runs on.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioSystem.h"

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
    void setListenerPaused(bool paused) override;
    /// The player's volumes: of the music (clips synthesised as "music ...") and of every other sound.
    void setVolumes(float music, float effects);
    /// Once a frame: follow the sources' volumes and drop the voices of sources that are gone.
    void update();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::desktop
