// The effect player of a scene: one clip on its audio source, played from its start.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Describe.h"

namespace game {

class AudioSound : public platform::Component {
public:
    const platform::AudioClip* Loin = nullptr;
    static platform::Ref<AudioSound> instance12;

    void onCreated() override;
    void LoinSound();
    void OnPause2();
    void OnResume1();
    static void describe(platform::TypeBuilder<AudioSound>& d);

private:
    platform::Ref<platform::AudioSource> audiosource;
};

}  // namespace game
