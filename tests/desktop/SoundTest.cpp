// The synthesised sounds and the mixer, listened to without a device: pitch, envelopes and loops
// of the clips, the rifle's report, the impacts and the footfalls; looping, stopping without a
// click, the listener's pause and volume in the mix, one-shots over a voice, each ear's gain; the
// species' cries, the grounds' ambience, the engine, a voice's pitch and the bed's ducking; and
// the device's sound stepped with a scripted run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "platform/audio/AudioSource.h"
#include "platform/desktop/SdlAudio.h"
#include "platform/desktop/Synth.h"
#include "tests/platform/physics/PhysicsFixture.h"

using namespace platform::desktop;

namespace {

constexpr int kRate = 48000;

// Upward zero crossings per second over [from, to) seconds: the pitch of a plain tone.
double pitch(const Samples& s, double from, double to) {
    size_t a = static_cast<size_t>(from * kRate), b = std::min(s.size(), static_cast<size_t>(to * kRate));
    int n = 0;
    for (size_t i = a + 1; i < b; ++i)
        if (s[i - 1] < 0 && s[i] >= 0) ++n;
    return n / (to - from);
}

float peak(const Samples& s, size_t from = 0, size_t to = SIZE_MAX) {
    float m = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i) m = std::max(m, std::fabs(s[i]));
    return m;
}

size_t at(double seconds) { return static_cast<size_t>(seconds * kRate); }

double rms(const Samples& s, double from, double to) {
    double sum = 0;
    const size_t a = at(from), b = std::min(s.size(), at(to));
    for (size_t i = a; i < b; ++i) sum += static_cast<double>(s[i]) * s[i];
    return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0;
}

// The share of a stretch's energy above about 2.5 kHz (what a one-pole low-pass takes out): how
// bright it sounds.
double brightness(const Samples& s, double from, double to) {
    const double k = 1 - std::exp(-6.283185307 * 2500 / kRate);
    double low = 0, all = 0, high = 0;
    for (size_t i = at(from); i < std::min(s.size(), at(to)); ++i) {
        low += k * (s[i] - low);
        high += (s[i] - low) * (s[i] - low);
        all += static_cast<double>(s[i]) * s[i];
    }
    return all > 0 ? high / all : 0;
}

// The share of a stretch's energy below about 250 Hz: how deep it sounds.
double depth(const Samples& s, double from, double to) {
    const double k = 1 - std::exp(-6.283185307 * 250 / kRate);
    double low = 0, all = 0, deep = 0;
    for (size_t i = at(from); i < std::min(s.size(), at(to)); ++i) {
        low += k * (s[i] - low);
        deep += low * low;
        all += static_cast<double>(s[i]) * s[i];
    }
    return all > 0 ? deep / all : 0;
}

TEST(Sound, ClipsHaveTheirLengthPitchAndSoftEdges) {
    Samples tone = synthesize("tone 220", 1.0f, kRate);
    ASSERT_EQ(tone.size(), static_cast<size_t>(kRate));
    EXPECT_NEAR(pitch(tone, 0.1, 0.9), 220, 3);
    EXPECT_LT(std::fabs(tone.front()), 1e-3f);  // no click at either end
    EXPECT_LT(std::fabs(tone.back()), 1e-2f);
    EXPECT_LE(peak(tone), 0.5f + 1e-4f);

    Samples click = synthesize("click", 0.08f, kRate);
    ASSERT_EQ(click.size(), static_cast<size_t>(0.08 * kRate));
    EXPECT_GT(peak(click, 0, kRate / 100), 10 * peak(click, kRate / 20));  // a burst that dies away

    // a howl glides up from its start into its held middle
    Samples howl = synthesize("call 400 howl", 2.0f, kRate);
    EXPECT_GT(pitch(howl, 0.9, 1.4), pitch(howl, 0.05, 0.3) * 1.2);
    EXPECT_NEAR(pitch(howl, 0.9, 1.4), 400 * 1.15, 20);

    Samples silence = synthesize("hum 100", 0.5f, kRate);
    ASSERT_EQ(silence.size(), static_cast<size_t>(kRate / 2));
    EXPECT_EQ(peak(silence), 0);

    // a length no content may hold is held to ten minutes, a NaN to nothing (at 100 samples a second)
    EXPECT_EQ(synthesize("hum 100", 3e38f, 100).size(), 60000u);
    EXPECT_EQ(synthesize("tone 220", std::nanf(""), 100).size(), 0u);
}

TEST(Sound, TheReportCracksBoomsAndRollsAwayAndTheBoltIsWorkedAfterIt) {
    const Samples shot = synthesize("gunshot", 1.8f, kRate), cycled = synthesize("gunshot bolt", 1.8f, kRate);
    ASSERT_EQ(shot.size(), at(1.8));
    EXPECT_EQ(shot, synthesize("gunshot", 1.8f, kRate));  // the same every run
    EXPECT_NEAR(peak(shot), 0.9f, 1e-3f);
    EXPECT_GT(peak(shot, 0, at(0.003)), 0.6f);                               // it starts loud, at once
    EXPECT_GT(brightness(shot, 0, 0.003), 3 * brightness(shot, 0.01, 0.1));  // the crack, then the dull boom
    EXPECT_GT(rms(shot, 0.005, 0.1), 2 * rms(shot, 0.3, 0.6));               // the boom above its echoes
    EXPECT_GT(rms(shot, 0.3, 0.6), 2 * rms(shot, 1.2, 1.6));                 // a tail that dies away
    EXPECT_GT(rms(shot, 1.2, 1.6), 0.0);
    EXPECT_LT(std::fabs(shot.back()), 1e-3f);

    // the bolt: nothing of it before it is worked, metallic clicks after, done by 0.6 s
    Samples bolt(shot.size());
    for (size_t i = 0; i < shot.size(); ++i) bolt[i] = cycled[i] - shot[i];
    EXPECT_EQ(peak(bolt, 0, at(0.23)), 0);
    EXPECT_GT(peak(bolt, at(0.24), at(0.6)), 0.1f);
    EXPECT_LT(peak(bolt, at(0.62)), 1e-3f);
    EXPECT_GT(brightness(bolt, 0.24, 0.6), 0.3);
}

TEST(Sound, AStrikeIntoEarthThudsAndIntoFleshSlapsAndFootfallsLoop) {
    const Samples earth = synthesize("impact earth", 0.45f, kRate), flesh = synthesize("impact flesh", 0.35f, kRate);
    EXPECT_NEAR(peak(earth), 0.7f, 1e-3f);
    EXPECT_NEAR(peak(flesh), 0.7f, 1e-3f);
    EXPECT_GT(rms(earth, 0, 0.05), 4 * rms(earth, 0.3, 0.45));  // both short and sharp
    EXPECT_GT(rms(flesh, 0, 0.05), 4 * rms(flesh, 0.2, 0.35));
    EXPECT_GT(depth(earth, 0, 0.3), depth(flesh, 0, 0.3) + 0.1);  // the dull thud is deeper than the wet slap

    for (const char* kind : {"light", "heavy", "soft"}) {
        SCOPED_TRACE(kind);
        const Samples feet = synthesize(std::string("footfalls 2.5 ") + kind, 2.0f, kRate);
        EXPECT_NEAR(peak(feet), 0.6f, 1e-3f);
        EXPECT_LT(std::fabs(feet.back() - feet.front()), 0.05f);  // the loop's end runs into its start
        // strike after strike: the level rises and falls many times in the loop
        int bursts = 0;
        bool loud = false;
        const double level = rms(feet, 0, 2);
        for (double t = 0; t < 2; t += 0.01) {
            const bool now = rms(feet, t, t + 0.01) > 1.5 * level;
            bursts += now && !loud;
            loud = now;
        }
        EXPECT_GE(bursts, 8);
    }
    EXPECT_GT(depth(synthesize("footfalls 2 heavy", 2, kRate), 0, 2),
              depth(synthesize("footfalls 2 light", 2, kRate), 0, 2) + 0.1);
}

TEST(Sound, MusicLoopsAcrossItsSeamAndItsKeyMatters) {
    Samples minor = synthesize("music 110 minor", 8.0f, kRate);
    Samples major = synthesize("music 110 major", 8.0f, kRate);
    ASSERT_EQ(minor.size(), static_cast<size_t>(8 * kRate));
    EXPECT_EQ(minor, synthesize("music 110 minor", 8.0f, kRate));  // the same every run
    EXPECT_NE(minor, major);
    EXPECT_GT(peak(minor), 0.3f);
    // played in a loop the end runs into the start: both quiet, no jump between them
    EXPECT_LT(std::fabs(minor.back() - minor.front()), 0.02f);
    EXPECT_LT(peak(minor, minor.size() - 48, minor.size()), 0.05f);
}

TEST(Sound, TheMixerLoopsStopsWithoutAClickPausesAndFollowsTheVolume) {
    auto clip = std::make_shared<const Samples>(Samples(480, 0.5f));  // 10 ms of a steady level
    int a = 0, b = 0;
    Mixer mixer(kRate);
    mixer.play(&a, clip, true, 1.0f);
    mixer.play(&b, clip, false, 1.0f);
    std::vector<float> out(size_t{2} * 2000);
    mixer.mix(out.data(), 2000);
    EXPECT_TRUE(mixer.playing(&a));
    EXPECT_FALSE(mixer.playing(&b));  // a clip that does not loop ends
    EXPECT_EQ(mixer.voices(), 1u);
    EXPECT_GT(out[size_t{2} * 1999], 0.3f);  // the loop still sounds past its length

    // stopping fades out over milliseconds: no step between samples is a click
    mixer.stop(&a);
    mixer.mix(out.data(), 2000);
    float worst = 0;
    for (size_t i = 2; i < out.size(); i += 2) worst = std::max(worst, std::fabs(out[i] - out[i - 2]));
    EXPECT_LT(worst, 0.01f);
    EXPECT_EQ(out[size_t{2} * 1999], 0);
    EXPECT_EQ(mixer.voices(), 0u);

    // paused: silent, and the sound holds its place until the listener resumes
    Samples ramp(4800);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 4800;
    Mixer held(kRate), straight(kRate);
    auto r = std::make_shared<const Samples>(ramp);
    held.play(&a, r, false, 1);
    straight.play(&a, r, false, 1);
    std::vector<float> x(size_t{2} * 1000), y(size_t{2} * 1000);
    held.mix(x.data(), 1000);
    straight.mix(y.data(), 1000);
    held.setPaused(true);
    held.mix(x.data(), 1000);
    EXPECT_EQ(peak(Samples(x.begin(), x.end())), 0);
    held.setPaused(false);
    held.mix(x.data(), 1000);
    straight.mix(y.data(), 1000);
    EXPECT_EQ(x, y);

    // half the volume, half the level
    Mixer loud(kRate), soft(kRate);
    loud.play(&a, clip, true, 1.0f);
    soft.play(&a, clip, true, 0.5f);
    loud.mix(x.data(), 1000);
    soft.mix(y.data(), 1000);
    EXPECT_NEAR(y[1998], x[1998] * 0.5f, 1e-5f);
    soft.setVolume(&a, 1.0f);
    soft.mix(y.data(), 1000);
    loud.mix(x.data(), 1000);
    EXPECT_NEAR(y[1998], x[1998], 1e-5f);
}

TEST(Sound, OneShotsPlayOverTheVoiceAndEachEarHasItsOwnGain) {
    auto steady = std::make_shared<const Samples>(Samples(4800, 0.5f));
    auto shortOne = std::make_shared<const Samples>(Samples(960, 0.25f));
    int a = 0;
    Mixer mixer(kRate);
    mixer.play(&a, steady, true, Gain{1, 0});  // heard on the left only
    mixer.playOneShot(&a, shortOne, Gain{1, 0}, 1);
    mixer.playOneShot(&a, shortOne, Gain{0, 1}, 0.5f);  // a second one does not cut the first
    std::vector<float> out(size_t{2} * 480);
    mixer.mix(out.data(), 480);
    const float master = out[0] / (0.5f + 0.25f);                       // the mixer's own level
    EXPECT_NEAR(out[size_t{2} * 100], master * (0.5f + 0.25f), 1e-5f);  // left: the voice and the first one-shot
    EXPECT_NEAR(out[2 * 100 + 1], master * 0.25f * 0.5f, 1e-5f);        // right: the second, at half
    EXPECT_EQ(mixer.voices(), 3u);
    EXPECT_NEAR(mixer.takePeak(), master * 0.75f, 1e-5f);
    EXPECT_EQ(mixer.takePeak(), 0);  // read and reset

    // the key's gain moves all of it (ramped); stop ends the voice and leaves the one-shots
    mixer.setGain(&a, {0.5f, 0.5f});
    mixer.stop(&a);
    EXPECT_FALSE(mixer.playing(&a));
    EXPECT_TRUE(mixer.sounding(&a));
    mixer.mix(out.data(), 480);
    EXPECT_NEAR(out[size_t{2} * 470], master * 0.25f * (0.5f + 0.25f), 1e-5f);  // both one-shots, the second at half
    EXPECT_NEAR(out[2 * 470 + 1], out[size_t{2} * 470], 1e-5f);
    mixer.stopAll(&a);
    mixer.mix(out.data(), 480);
    EXPECT_FALSE(mixer.sounding(&a));

    // a burst of impacts: past the cap the oldest one-shot gives way
    for (size_t i = 0; i < Mixer::kMaxOneShots + 5; ++i) mixer.playOneShot(&a, steady, Gain{}, 1);
    EXPECT_EQ(mixer.voices(), Mixer::kMaxOneShots);
}

TEST(Sound, EachKindOfCryHasItsOwnVoice) {
    const Samples bleat = synthesize("call 520 bleat", 1.0f, kRate), roar = synthesize("call 90 roar", 1.8f, kRate);
    const Samples grunt = synthesize("call 150 grunt", 0.9f, kRate), cry = synthesize("call 1400 cry", 1.0f, kRate);
    const Samples trumpet = synthesize("call 180 trumpet", 1.6f, kRate);
    for (const Samples* s : {&bleat, &roar, &grunt, &cry, &trumpet}) {
        EXPECT_NEAR(peak(*s), 0.6f, 1e-3f);
        EXPECT_LT(std::fabs(s->front()), 1e-3f);  // soft at both ends
        EXPECT_LT(std::fabs(s->back()), 1e-2f);
    }
    EXPECT_NE(synthesize("call 520 bleat", 1.0f, kRate), synthesize("call 520", 1.0f, kRate));
    // a roar is deep and rough where a bleat is high and nasal
    EXPECT_GT(depth(roar, 0.2, 1.4), depth(bleat, 0.1, 0.8) + 0.2);
    EXPECT_GT(brightness(bleat, 0.1, 0.8), 0.05);
    // the bleat trembles: its level swings many times a second
    int swings = 0;
    bool up = false;
    const double mean = rms(bleat, 0.1, 0.7);
    for (double t = 0.1; t < 0.7; t += 0.01) {
        const bool now = rms(bleat, t, t + 0.01) > mean;
        swings += now && !up;
        up = now;
    }
    EXPECT_GE(swings, 6);
    // a boar grunts three times: quiet between them
    EXPECT_GT(rms(grunt, 0.05, 0.15), 5 * rms(grunt, 0.25, 0.29));
    EXPECT_GT(rms(grunt, 0.35, 0.45), 5 * rms(grunt, 0.55, 0.59));
    // a bird's shriek glides down
    EXPECT_GT(pitch(cry, 0.05, 0.15), pitch(cry, 0.3, 0.38) * 1.2);
}

TEST(Sound, EachGroundsAmbienceLoopsQuietlyAndTheEngineLoopsWithoutASeam) {
    std::vector<Samples> grounds;
    for (const char* g : {"forest", "savanna", "snow"}) {
        SCOPED_TRACE(g);
        grounds.push_back(synthesize(std::string("ambience ") + g, 6.0f, kRate));
        const Samples& s = grounds.back();
        ASSERT_EQ(s.size(), at(6));
        EXPECT_NEAR(peak(s), 0.5f, 1e-3f);
        EXPECT_GT(rms(s, 0, 6), 0.02);  // not silent anywhere
        EXPECT_GT(rms(s, 2, 3), 0.01);
        EXPECT_LT(std::fabs(s.back() - s.front()), 0.05f);  // the loop's end runs into its start
    }
    EXPECT_NE(grounds[0], grounds[1]);
    EXPECT_GT(brightness(grounds[1], 0, 6), brightness(grounds[2], 0, 6) + 0.05);  // the insects' shrill buzz
    EXPECT_GT(brightness(grounds[0], 0, 6), brightness(grounds[2], 0, 6));         // birds over the wind

    const Samples engine = synthesize("engine 28", 2.0f, kRate);
    EXPECT_NEAR(peak(engine), 0.5f, 1e-3f);
    EXPECT_LT(std::fabs(engine.back() - engine.front()), 0.02f);
    EXPECT_GT(depth(engine, 0, 2), 0.3);
}

TEST(Sound, AVoicePlayedFasterSoundsHigherAndTheBedDucksUnderAGunshot) {
    // pitch: a 200 Hz tone played at 1.5 sounds at 300 Hz
    auto tone = std::make_shared<const Samples>(synthesize("tone 200", 1.0f, kRate));
    int a = 0, music = 0, gun = 0;
    Mixer mixer(kRate);
    mixer.play(&a, tone, true, 1.0f);
    mixer.setPitch(&a, 1.5f);
    std::vector<float> out(size_t{2} * 24000);
    mixer.mix(out.data(), 24000);
    Samples left(24000);
    for (size_t i = 0; i < left.size(); ++i) left[i] = out[2 * i];
    EXPECT_NEAR(pitch(left, 0.05, 0.45), 300, 5);

    // the music (a bed) drops under a shot and is back within about a second; the shot is not ducked
    auto steady = std::make_shared<const Samples>(Samples(kRate, 0.5f));
    Mixer mix(kRate);
    mix.play(&music, steady, true, 1.0f);
    mix.setBed(&music, true);
    std::vector<float> block(size_t{2} * 480);
    mix.mix(block.data(), 480);
    const float normal = block[size_t{2} * 470];
    ASSERT_GT(normal, 0.1f);
    mix.duck(0.3f, 1.0f);
    mix.playOneShot(&gun, steady, Gain{1, 1});
    mix.mix(block.data(), 480);                                          // 10 ms after the shot
    EXPECT_NEAR(block[size_t{2} * 470], normal * 0.3f + normal, 1e-3f);  // the ducked bed and the full shot
    EXPECT_LT(mix.duckLevel(), 0.31f);
    for (int k = 0; k < 50; ++k) mix.mix(block.data(), 480);  // half a second on: rising
    EXPECT_GT(mix.duckLevel(), 0.4f);
    EXPECT_LT(mix.duckLevel(), 0.9f);
    for (int k = 0; k < 55; ++k) mix.mix(block.data(), 480);  // past a second: restored
    EXPECT_FLOAT_EQ(mix.duckLevel(), 1.0f);
    mix.stopAll(&gun);
    for (int k = 0; k < 2; ++k) mix.mix(block.data(), 480);
    EXPECT_NEAR(block[size_t{2} * 470], normal, 1e-4f);
}

// A scripted run's sound keeps to its steps: the paused device mixes nothing on its own however
// long the machine takes, and each step mixes its share, where the shot is heard.
TEST(Sound, SteppedSoundIsMixedAsTheStepsAdvanceAndNotByTheClock) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // the mixer without a sound card
    SdlAudio audio;
    if (!audio.available()) GTEST_SKIP() << audio.status();
    auto world = physics_test::makeWorld();
    auto* gun = physics_test::object(*world, "Gun", {0, 0, 0})->addComponent<platform::AudioSource>();
    const platform::AudioClip report("report", 1.8f, "gunshot");
    audio.setStepped(true);
    audio.update(platform::Listener{});
    audio.playOneShot(*gun, report, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // a running device would have played it
    EXPECT_EQ(audio.takePeak(), 0);
    audio.advance(1.0f / 60);
    EXPECT_GT(audio.takePeak(), 0.6f);
    audio.advance(1.0f / 60);
    EXPECT_GT(audio.takePeak(), 0.0f);  // the boom rolls on in the next step
}

}  // namespace
