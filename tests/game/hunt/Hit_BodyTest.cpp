// Shot reception on an animal's body colliders: the damage a hit deals, and a kill by the head.
#include <gtest/gtest.h>

#include <climits>

#include "tests/game/hunt/HuntFixture.h"

using namespace platform;
using game::AnimalAI;
using game::Hit_Body;
using hunt_test::Hunt;

namespace {

TEST_F(Hunt, ReceiverDamageIsTheMultipliedBulletDamageTruncatedWithTheStraightDistance) {
    makeLevel(2);
    SceneObject* deer = animal("Deer", {0, 0, 20});
    frames(1);
    auto* receiver = deer->child(0)->child(0)->getComponent<Hit_Body>();
    auto* hp = deer->getComponent<DamageManager>();
    ASSERT_EQ(receiver->damageManage.get(), hp);  // found on the animal's top object
    receiver->DamageMult = 2.5f;
    auto b = w->createDetached("Bullet");
    auto* bullet = b->addComponent<Bullet>();
    bullet->damage = 3;
    bullet->hitForce = 4;
    bullet->startPoint = {0, 1.5f, -100};
    RaycastHit hit;
    hit.point = {0, 1.5f, 20};
    receiver->OnHit(hit, *bullet);
    EXPECT_EQ(hp->hitPoints, 93);
    EXPECT_FLOAT_EQ(hp->lastDistance, 120);
    EXPECT_EQ(hp->lastBodyPart, 1);

    receiver->damageManage = nullptr;  // no holder: only the impact effects
    receiver->OnHit(hit, *bullet);
    EXPECT_EQ(hp->hitPoints, 93);

    // multipliers far past anything content may hold (the driver can set them) stay within the
    // 32-bit points: a heal tops out, a blow bottoms out, neither wraps round
    receiver->damageManage = platform::Ref<DamageManager>(hp);
    receiver->DamageMult = -1e30f;
    receiver->OnHit(hit, *bullet);
    EXPECT_EQ(hp->hitPoints, INT32_MAX);
    receiver->DamageMult = 1e30f;
    receiver->OnHit(hit, *bullet);
    EXPECT_EQ(hp->hitPoints, 0);
    hp->hitPoints = -5;  // dead already: nothing more is taken
    receiver->OnHit(hit, *bullet);
    EXPECT_EQ(hp->hitPoints, -5);
}

TEST_F(Hunt, AShotAtTheHeadKillsOnTheFrameAfterItsHitAndHidesTheBody) {
    makeLevel(2);
    SceneObject* deer = animal("Deer", {0, 0, 20});
    deer->child(0)->child(0)->getComponent<Hit_Body>()->DamageMult = 3;
    frames(2);
    rifle->aimAt(deer->child(0)->child(0)->transform().position());
    EXPECT_TRUE(holder->fire());
    for (int i = 0; i < 30 && deer->getComponent<DamageManager>()->hitPoints > 0; ++i) frames(1);
    EXPECT_LE(deer->getComponent<DamageManager>()->hitPoints, 0);
    EXPECT_FALSE(deer->getComponent<AnimalAI>()->isDead());  // not within the hit's frame
    frames(1);
    EXPECT_TRUE(deer->getComponent<AnimalAI>()->isDead());
    EXPECT_FALSE(deer->child(1)->getComponent<Renderer>()->enabled());
    EXPECT_EQ(manager->counter, 1);
}

}  // namespace
