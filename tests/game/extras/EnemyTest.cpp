// The walking enemy and its spawner on small scenes with a floor.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "game/extras/Enemy.h"
#include "game/extras/EnemySpawner.h"
#include "platform/anim/Animation.h"
#include "tests/game/GameWorld.h"

using namespace platform;
using game::Enemy;
using game::EnemySpawner;

namespace {

constexpr float kStep = 1.0f / 60.0f;

class Spawning : public ::testing::Test {
protected:
    void SetUp() override {
        w = testing_support::makeGameWorld();
        auto floor = w->createDetached("Floor");
        auto* box = floor->addComponent<BoxCollider>();
        box->size = {400, 1, 400};
        box->center = {0, -0.5f, 0};
        w->place(std::move(floor));
        auto t = w->createDetached("Blob");
        t->addComponent<SphereCollider>()->radius = 0.3f;
        proto = w->addPrototype(std::move(t));
    }
    EnemySpawner* spawner(Vec3 at, Vec3 scale, bool playerEnter = true) {
        auto s = w->createDetached("Spawner");
        s->transform().setPosition(at);
        s->transform().setLocalScale(scale);
        auto* sp = s->addComponent<EnemySpawner>();
        sp->Objectman = {Ref<SceneObject>(proto)};
        sp->TimeSpawn = 0.5f;
        sp->PlayerEnter = playerEnter;
        w->place(std::move(s));
        return sp;
    }
    void seconds(float s) {
        for (int i = 0, n = static_cast<int>(std::lround(s * 60)); i < n; ++i) w->runFrame(kStep);
    }
    std::unique_ptr<World> w;
    SceneObject* proto = nullptr;
};

TEST_F(Spawning, WorksOnlyWhileATaggedObjectIsStrictlyWithinTheRange) {
    EnemySpawner* sp = spawner({0, 0, 0}, {10, 1, 10});
    seconds(2);
    EXPECT_EQ(sp->madeCopies(), 0u);  // no player at all
    SceneObject* player = w->createObject("P");
    player->setTag("Player");
    player->transform().setPosition({10, 0, 0});  // exactly at the range: not inside
    seconds(2);
    EXPECT_FALSE(sp->OnActive);
    EXPECT_EQ(sp->madeCopies(), 0u);
    player->transform().setPosition({9.9f, 0, 0});
    w->runFrame(kStep);
    EXPECT_TRUE(sp->OnActive);
    EXPECT_EQ(sp->madeCopies(), 1u);  // idle longer than the wait: it spawns at once
}

TEST_F(Spawning, StopsAtTheCapAndResumesWhenCopiesAreDestroyed) {
    EnemySpawner* sp = spawner({0, 0, 0}, {10, 1, 10}, false);
    seconds(10);
    EXPECT_EQ(sp->liveCopies(), 10);
    EXPECT_EQ(sp->madeCopies(), 10u);
    w->destroy(w->findAny("Blob"));
    seconds(0.1f);
    EXPECT_EQ(sp->madeCopies(), 11u);
    EXPECT_EQ(sp->liveCopies(), 10);
}

TEST_F(Spawning, OffsetsAreWholeNumbersWithinHalfTheScaleAndLandOnTheGround) {
    EnemySpawner* sp = spawner({0, 5, 0}, {10, 1, 10}, false);
    sp->MaxObject = 1000;
    seconds(60);
    std::set<int> xs, zs;
    w->forEachObject([&](SceneObject& o) {
        if (o.name() != "Blob") return;
        Vec3 p = o.transform().position();
        EXPECT_FLOAT_EQ(p.x, std::round(p.x));
        EXPECT_LT(p.y, 5.0f);  // moved down to the floor, or onto the copies standing there
        xs.insert(static_cast<int>(p.x));
        zs.insert(static_cast<int>(p.z));
    });
    EXPECT_EQ(*xs.begin(), -5);
    EXPECT_EQ(*xs.rbegin(), 4);
    EXPECT_EQ(*zs.begin(), -5);
    EXPECT_EQ(*zs.rbegin(), 4);
}

TEST_F(Spawning, SmallScalesGiveNoOffsetAndNoGroundKeepsTheHeight) {
    spawner({300, 7, 300}, {1.9f, 1, 1.5f}, false);  // beyond the floor: nothing below
    seconds(2);
    w->forEachObject([&](SceneObject& o) {
        if (o.name() != "Blob") return;
        Vec3 p = o.transform().position();
        EXPECT_FLOAT_EQ(p.x, 300);
        EXPECT_FLOAT_EQ(p.z, 300);
        EXPECT_FLOAT_EQ(p.y, 7);
    });
}

TEST(Enemy, WandersWithItsClipsAndKeepsItsFallSpeedAfterLanding) {
    auto w = testing_support::makeGameWorld();
    auto floor = w->createDetached("Floor");
    auto* box = floor->addComponent<BoxCollider>();
    box->size = {400, 1, 400};
    box->center = {0, -0.5f, 0};
    w->place(std::move(floor));
    auto e = w->createDetached("Boar");
    e->transform().setPosition({0, 3, 0});
    e->addComponent<CharacterController>();  // its capsule stands on the boar's feet
    auto* clips = e->addComponent<ClipPlayer>();
    clips->clips = {"Idle", "Run"};
    auto* enemy = e->addComponent<Enemy>();
    SceneObject* boar = w->place(std::move(e));
    for (int i = 0; i < 180; ++i) w->runFrame(kStep);
    EXPECT_NEAR(boar->transform().position().y, 0.0f, 0.05f);  // fell onto the floor, and stands on it
    EXPECT_GT(clips->crossFadeRequests(), 170u);               // asked for on every frame
    const platform::FieldInfo* fall = enemy->typeInfo().findField("fallvelocity");
    float fallSpeed = fall->get(enemy).asFloat();
    EXPECT_LT(fallSpeed, 0);
    for (int i = 0; i < 120; ++i) w->runFrame(kStep);
    EXPECT_FLOAT_EQ(fall->get(enemy).asFloat(), fallSpeed);  // never reset on landing
    EXPECT_LE(std::fabs(boar->transform().position().x), 200.0f);
}

// The game's own boar, lifted high above flat ground: its short ground ray starts inside its own
// hitboxes, which must not hold it up, so it falls; and it comes to rest standing on the ground,
// its feet on it, not sunk into it.
TEST(Enemy, TheBoarLiftedAboveTheGroundFallsAndStandsOnIt) {
    auto w = testing_support::makeGameWorld();
    auto floor = w->createDetached("Floor");
    auto* box = floor->addComponent<BoxCollider>();
    box->size = {400, 1, 400};
    box->center = {0, -0.5f, 0};
    w->place(std::move(floor));
    SceneObject* boar = w->instantiate(*w->prototype("Boar"), {0, 15, 0}, Quat::identity());
    auto* enemy = boar->getComponent<Enemy>();
    w->runFrame(kStep);
    EXPECT_FALSE(enemy->GroundChecking());  // nothing under it but air
    for (int i = 0; i < 30; ++i) w->runFrame(kStep);
    EXPECT_LT(boar->transform().position().y, 14.0f);
    for (int i = 0; i < 150; ++i) w->runFrame(kStep);
    const float feet = boar->transform().position().y;
    EXPECT_NEAR(feet, 0.0f, 0.05f);
    EXPECT_TRUE(enemy->GroundChecking());
    for (int i = 0; i < 120; ++i) w->runFrame(kStep);
    EXPECT_NEAR(boar->transform().position().y, feet, 1e-3f);  // and stays there
}

}  // namespace
