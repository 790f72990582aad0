// The synthesised sounds and the mixer, listened to without a device: pitch, envelopes and loops
// of the clips; looping, stopping without a click, the listener's pause and volume in the mix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/desktop/Synth.h"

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
    std::vector<float> out(2 * 2000);
    mixer.mix(out.data(), 2000);
    EXPECT_TRUE(mixer.playing(&a));
    EXPECT_FALSE(mixer.playing(&b));  // a clip that does not loop ends
    EXPECT_EQ(mixer.voices(), 1u);
    EXPECT_GT(out[2 * 1999], 0.3f);    // the loop still sounds past its length

    // stopping fades out over milliseconds: no step between samples is a click
    mixer.stop(&a);
    mixer.mix(out.data(), 2000);
    float worst = 0;
    for (size_t i = 2; i < out.size(); i += 2) worst = std::max(worst, std::fabs(out[i] - out[i - 2]));
    EXPECT_LT(worst, 0.01f);
    EXPECT_EQ(out[2 * 1999], 0);
    EXPECT_EQ(mixer.voices(), 0u);

    // paused: silent, and the sound holds its place until the listener resumes
    Samples ramp(4800);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 4800;
    Mixer held(kRate), straight(kRate);
    auto r = std::make_shared<const Samples>(ramp);
    held.play(&a, r, false, 1);
    straight.play(&a, r, false, 1);
    std::vector<float> x(2 * 1000), y(2 * 1000);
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

}  // namespace
