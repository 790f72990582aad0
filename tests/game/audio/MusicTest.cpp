// The music players and the sound controller, on a small hand-built scene.
#include <gtest/gtest.h>

#include "game/audio/AudioManagerBG.h"
#include "game/audio/SoundController.h"
#include "game/flow/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "tests/game/GameWorld.h"

using namespace platform;
using namespace game;

namespace {

// Builds its scene by hand, with a placed and started game manager as the base for each test. The
// test then calls the music player directly and reads the results off the audio source it shares
// an object with, and off the world's listener state, which the sound controller changes as its
// object is switched on and off.
constexpr float kStep = 1.0f / 60.0f;

class Music : public ::testing::Test {
protected:
    void SetUp() override {
        w = testing_support::makeGameWorld();
        auto g = w->createDetached("GameManager");
        g->addComponent<GameManager>();
        w->place(std::move(g));
        w->runFrame(kStep);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) w->runFrame(kStep);
    }
    std::unique_ptr<World> w;
};

TEST_F(Music, MusicPlayersRestartTheirClipAndTheSoundControllerSilencesWhileShown) {
    auto music = w->createDetached("Music");
    auto* source = music->addComponent<AudioSource>();
    auto* player = music->addComponent<AudioManagerBG>();
    w->place(std::move(music));
    auto content = testing_support::gameContent();
    player->JungleMusic = dynamic_cast<const AudioClip*>(content->asset("clip", "music_levels"));
    player->JungleMusic1 = dynamic_cast<const AudioClip*>(content->asset("clip", "music_jeep"));
    player->GamStar1();
    // Half a second passes, so that a start time equal to the present one proves that the second
    // call restarted the source and did not just swap the clip.
    frames(30);
    player->GamStar2();
    EXPECT_EQ(source->clip, player->JungleMusic1);
    EXPECT_DOUBLE_EQ(source->startedAt(), w->realTime());
    player->OnPause();
    EXPECT_FALSE(source->isPlaying());
    player->OnResume();
    EXPECT_TRUE(source->isPlaying());

    auto second = w->createDetached("Second");
    second->addComponent<AudioSource>();
    second->addComponent<AudioManagerBG>();
    w->place(std::move(second));
    // A later player does not take over the registration.
    EXPECT_EQ(AudioManagerBG::instance1234.get(), player);

    auto s = w->createDetached("Silence");
    // Switched off before the component is added, so that placing the object does not yet silence
    // anything and the activation below is the moment under test.
    s->setActive(false);
    s->addComponent<SoundController>();
    SceneObject* silence = w->place(std::move(s));
    platform::AudioSystem::of(*w).setListenerPaused(true);  // the menu's switch said off
    silence->setActive(true);
    EXPECT_TRUE(platform::AudioSystem::of(*w).listenerPaused());
    silence->setActive(false);
    EXPECT_FALSE(platform::AudioSystem::of(*w).listenerPaused());  // resumed whatever the switch said
}

}  // namespace
