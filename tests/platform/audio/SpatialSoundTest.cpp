// Sound in the world: how a placed source fades with distance and sounds from its side, that a
// 2-D one does not, the footfalls that follow an object's running, and an engine that revs.
#include <gtest/gtest.h>

#include "platform/audio/MotionSound.h"
#include "platform/audio/Spatial.h"
#include "tests/platform/physics/PhysicsFixture.h"

using namespace physics_test;

namespace {

TEST(SpatialSound, APlacedSourceFadesWithItsDistanceAndIsSilentAtItsEnd) {
    struct Case {
        float distance, gain;
    } cases[] = {
        {0, 1},
        {5, 1},
        {10, 0.5f},
        {20, 0.25f},
        {80, 0.0625f},                         // full within 5 m, then 5 / d
        {89, 5.0f / 89 * (100 - 89) / 19.0f},  // the last fifth eases out
        {100, 0},
        {250, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(distanceGain(c.distance, 5, 100), c.gain, 1e-5f) << c.distance;
    EXPECT_EQ(distanceGain(3, 5, 2), 1.0f);  // a range shorter than its near part: heard in it
}

TEST(SpatialSound, ASourceIsHeardFromItsSideAndA2DOneInBothEars) {
    auto w = makeWorld();
    SceneObject* o = object(*w, "Source", {10, 0, 0});
    auto* s = o->addComponent<AudioSource>();
    s->volume = 0.8f;
    s->minDistance = 10;
    const Listener ears{{0, 0, 0}, {1, 0, 0}};

    StereoGain flat = spatialGain(*s, o->transform().position(), ears);  // spatialBlend 0
    EXPECT_FLOAT_EQ(flat.left, 0.8f);
    EXPECT_FLOAT_EQ(flat.right, 0.8f);

    s->spatialBlend = 1;
    StereoGain right = spatialGain(*s, {10, 0, 0}, ears);
    EXPECT_FLOAT_EQ(right.right, 0.8f);
    EXPECT_NEAR(right.left, 0.8f * 0.3f, 1e-5f);  // the far ear hears less, never nothing
    StereoGain left = spatialGain(*s, {-20, 0, 0}, ears);
    EXPECT_NEAR(left.left, 0.4f, 1e-5f);
    EXPECT_LT(left.right, left.left);
    StereoGain ahead = spatialGain(*s, {0, 0, 40}, ears);
    EXPECT_NEAR(ahead.left, 0.2f, 1e-5f);
    EXPECT_NEAR(ahead.right, 0.2f, 1e-5f);
    // the listener turns: what was to the right is now ahead of it
    StereoGain turned = spatialGain(*s, {10, 0, 0}, Listener{{0, 0, 0}, {0, 0, -1}});
    EXPECT_NEAR(turned.left, turned.right, 1e-5f);
}

TEST(SpatialSound, FootfallsSoundWhileTheirObjectRunsAndStopWhenItStands) {
    auto w = makeWorld();
    AudioClip hooves{"hooves", 2, "footfalls 2.5 light"};
    SceneObject* deer = object(*w, "Deer", {0, 0, 0});
    auto* source = deer->addComponent<AudioSource>();
    auto* feet = deer->addComponent<MotionSound>();
    feet->clip = &hooves;
    feet->minSpeed = 2.5f;
    feet->fullSpeed = 8;
    run(*w, 5);
    EXPECT_FALSE(source->isPlaying());

    auto runAt = [&](float speed, int frames) {
        for (int i = 0; i < frames; ++i) {
            deer->transform().setPosition(deer->transform().position() + Vec3{0, 0, speed * kStep});
            w->runFrame(kStep);
        }
    };
    runAt(1.5f, 60);  // a walk is quiet
    EXPECT_FALSE(source->isPlaying());
    runAt(5, 60);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip, &hooves);
    EXPECT_TRUE(source->loop);
    const float trot = source->volume;
    runAt(8, 60);
    EXPECT_GT(source->volume, trot);  // louder at a gallop
    EXPECT_NEAR(source->volume, 1, 0.02f);
    runAt(0, 60);
    EXPECT_FALSE(source->isPlaying());
    runAt(8, 60);
    deer->setActive(false);  // gone from the scene: silent
    EXPECT_FALSE(source->isPlaying());
}

TEST(SpatialSound, AnEngineIdlesAtAStandstillAndRevsWithItsSpeed) {
    auto w = makeWorld();
    AudioClip engine{"engine", 2, "engine 28"};
    SceneObject* car = object(*w, "Car", {0, 0, 0});
    auto* source = car->addComponent<AudioSource>();
    auto* motor = car->addComponent<MotionSound>();
    motor->clip = &engine;
    motor->minSpeed = -1;  // never silent
    motor->fullSpeed = 18;
    motor->pitchAtRest = 0.7f;
    motor->pitchAtFull = 1.7f;
    auto driveAt = [&](float speed, int frames) {
        for (int i = 0; i < frames; ++i) {
            car->transform().setPosition(car->transform().position() + Vec3{0, 0, speed * kStep});
            w->runFrame(kStep);
        }
    };
    driveAt(0, 30);
    EXPECT_TRUE(source->isPlaying());  // idling
    EXPECT_NEAR(source->pitch, 0.7f, 0.01f);
    driveAt(9, 90);
    EXPECT_NEAR(source->pitch, 1.2f, 0.03f);  // half way, half the rise
    driveAt(25, 90);
    EXPECT_NEAR(source->pitch, 1.7f, 0.01f);  // held at full speed and beyond
    driveAt(0, 90);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_LT(source->pitch, 0.75f);
}

}  // namespace
