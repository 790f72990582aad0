/*
 * Plays a single clip through the audio source found on its own object, with stop and replay as
 * its pause and resume. The source reference is looked up once in onCreated, and the first live
 * component is published in a static reference.
 */
#include "game/audio/AudioSound.h"

namespace game {

platform::Ref<AudioSound> AudioSound::instance12;

void AudioSound::onCreated() {
    if (!instance12) instance12 = platform::Ref<AudioSound>(this);
    if (!audiosource) audiosource = platform::Ref<platform::AudioSource>(getComponent<platform::AudioSource>());
}

void AudioSound::LoinSound() {
    platform::AudioSource* s = audiosource.get();
    if (!s) {
        sceneFault("audiosource", "the object has no audio source; nothing plays");
        return;
    }
    // The clip is put on the source here and not in onCreated, so a replay before the first call
    // uses whatever the source already holds.
    s->setClip(Loin);
    s->play();
}

void AudioSound::OnPause2() {
    if (audiosource) audiosource->stop();
}

void AudioSound::OnResume1() {
    if (audiosource) audiosource->play();
}

void AudioSound::describe(platform::TypeBuilder<AudioSound>& d) {
    d.field("Loin", &AudioSound::Loin)
        .staticField("instance12", &AudioSound::instance12)
        .internal("audiosource", &AudioSound::audiosource);
    d.method("LoinSound", &AudioSound::LoinSound)
        .method("OnPause2", &AudioSound::OnPause2)
        .method("OnResume1", &AudioSound::OnResume1);
}

}  // namespace game
