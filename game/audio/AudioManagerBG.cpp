/*
 * Routes five parameterless cues through playClip, so they share one audio source and a new cue
 * replaces the current one. onCreated has to run first, because it fills the source reference that
 * playing, stopping and resuming all use. It also publishes the component through a static
 * reference.
 */
#include "game/audio/AudioManagerBG.h"

namespace game {

platform::Ref<AudioManagerBG> AudioManagerBG::instance1234;

void AudioManagerBG::onCreated() {
    // Only an empty reference is filled, so a second player created while the first is alive does
    // not take its place.
    if (!instance1234) instance1234 = platform::Ref<AudioManagerBG>(this);
    if (!audiosource) audiosource = platform::Ref<platform::AudioSource>(getComponent<platform::AudioSource>());
}

// The field name serves only to label the fault, so each caller must pass the name of the same
// member it passes as the clip.
void AudioManagerBG::playClip(const platform::AudioClip* clip, const char* field) {
    platform::AudioSource* s = audiosource.get();
    if (!s) {
        sceneFault("audiosource", "the player's object has no audio source; nothing plays");
        return;
    }
    // A null clip is reported but still set, so the previous music does not carry on under the new
    // cue.
    if (!clip) sceneFault(field, "no clip is set; the source plays silence");
    s->setClip(clip);
    s->play();  // from the start, replacing what played
}

void AudioManagerBG::GamStar0() { playClip(CutSceneSound, "CutSceneSound"); }
void AudioManagerBG::GamStar() { playClip(CarMusic, "CarMusic"); }
void AudioManagerBG::GamStar1() { playClip(JungleMusic, "JungleMusic"); }
void AudioManagerBG::GamStar2() { playClip(JungleMusic1, "JungleMusic1"); }
void AudioManagerBG::LoinSound() { playClip(Loin, "Loin"); }

void AudioManagerBG::OnPause() {
    if (audiosource) audiosource->stop();
}

void AudioManagerBG::OnResume() {
    // a pause is a stop: the current clip starts again from its beginning
    if (audiosource) audiosource->play();
}

void AudioManagerBG::describe(platform::TypeBuilder<AudioManagerBG>& d) {
    d.field("CarMusic", &AudioManagerBG::CarMusic)
        .field("JungleMusic", &AudioManagerBG::JungleMusic)
        .field("Loin", &AudioManagerBG::Loin)
        .field("JungleMusic1", &AudioManagerBG::JungleMusic1)
        .field("CutSceneSound", &AudioManagerBG::CutSceneSound)
        .staticField("instance1234", &AudioManagerBG::instance1234)
        .internal("audiosource", &AudioManagerBG::audiosource);
    d.method("GamStar0", &AudioManagerBG::GamStar0)
        .method("GamStar", &AudioManagerBG::GamStar)
        .method("GamStar1", &AudioManagerBG::GamStar1)
        .method("GamStar2", &AudioManagerBG::GamStar2)
        .method("LoinSound", &AudioManagerBG::LoinSound)
        .method("OnPause", &AudioManagerBG::OnPause)
        .method("OnResume", &AudioManagerBG::OnResume);
}

}  // namespace game
