// The music player of a scene: puts one of five clips at a time on its audio source and plays it
// from its start.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Describe.h"

namespace game {

class AudioManagerBG : public platform::Component {
public:
    const platform::AudioClip* CarMusic = nullptr;
    const platform::AudioClip* JungleMusic = nullptr;
    const platform::AudioClip* Loin = nullptr;
    const platform::AudioClip* JungleMusic1 = nullptr;
    const platform::AudioClip* CutSceneSound = nullptr;
    static platform::Ref<AudioManagerBG> instance1234;

    void onCreated() override;
    void GamStar0();
    void GamStar();
    void GamStar1();
    /// The second jungle music; the ride levels switch to it after the drop-off.
    void GamStar2();
    void LoinSound();
    void OnPause();
    void OnResume();
    static void describe(platform::TypeBuilder<AudioManagerBG>& d);

private:
    void playClip(const platform::AudioClip* clip, const char* field);
    platform::Ref<platform::AudioSource> audiosource;
};

}  // namespace game
