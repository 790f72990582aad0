// The damage table of the shipped animals, with the player's rifle of the gameplay scene: the
// vitals and the head kill at once, two body shots kill, a leg shot wounds. And real bullets:
// a shot behind the shoulder or into the chest finds the vitals, not the torso around them.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "game/hunt/AnimalAI.h"
#include "game/hunt/Hit_Body.h"
#include "platform/kit/Kit.h"
#include "platform/model/HitboxRig.h"
#include "tests/game/GameWorld.h"

using namespace platform;
using game::Hit_Body;

namespace {

constexpr float kStep = 1.0f / 60.0f;

class DamageTable : public ::testing::Test {
protected:
    void SetUp() override {
        w = testing_support::makeGameWorld();
        ASSERT_TRUE(w->loadSceneNow(w->buildIndexOf("GamePlay")));  // no level chosen: no animals of its own
        w->runFrame(kStep);
        rifle = ShootingKit::of(*w).rifle();
        ASSERT_NE(rifle, nullptr);
    }

    static void receivers(SceneObject& o, std::vector<Hit_Body*>& out) {
        if (auto* r = o.getComponent<Hit_Body>()) out.push_back(r);
        for (auto& c : o.children()) receivers(*c, out);
    }

    /// An animal of the content standing `yaw` degrees round at (x, 0, z).
    SceneObject* place(const std::string& name, float x, float z, float yaw) {
        SceneObject* t = w->prototype(name);
        EXPECT_NE(t, nullptr) << name;
        SceneObject* a = w->instantiate(*t, {x, 0, z}, Quat::euler(0, yaw, 0));
        w->runFrame(kStep);
        return a;
    }

    /// Fire at the middle of a part's collider and let the bullet land; the part it struck.
    std::string shoot(SceneObject& animal, const std::string& part) {
        SceneObject* p = animal.findChild("Hitboxes")->findChild(part);
        EXPECT_NE(p, nullptr) << part;
        w->runFrame(rifle->fireInterval);  // the bolt is ready
        poseRigsUnder(animal);
        rifle->aimFor(p->getComponent<Collider>()->bounds().center());
        EXPECT_TRUE(rifle->fire());
        auto* hp = animal.getComponent<DamageManager>();
        const int32_t before = hp->hitPoints;
        for (int i = 0; i < 60 && hp->hitPoints == before; ++i) w->runFrame(kStep);
        w->runFrame(kStep);  // a death comes the frame after its hit
        SceneObject* struck = hp->lastHitObject.get();
        return struck ? struck->name() : "nothing";
    }

    std::unique_ptr<World> w;
    Rifle* rifle = nullptr;
};

TEST_F(DamageTable, VitalsAndHeadKillAtOnceTwoBodyShotsKillAndALegShotWounds) {
    const std::map<std::string, int> shots = {{"Vitals", 1}, {"Head", 1}, {"Neck", 2}, {"Torso", 2}, {"Rump", 2}};
    int animals = 0;
    for (const std::string& name : testing_support::gameContent()->templates()) {
        SceneObject* t = w->prototype(name);
        auto* hp = t ? t->getComponent<DamageManager>() : nullptr;
        if (!hp) continue;  // a carcass
        ++animals;
        std::vector<Hit_Body*> parts;
        receivers(*t, parts);
        ASSERT_FALSE(parts.empty()) << name;
        auto shell = w->createDetached("Bullet");
        Bullet& bullet = *shell->addComponent<Bullet>();
        bullet.damage = rifle->damage;
        for (Hit_Body* part : parts) {
            SCOPED_TRACE(name + "/" + part->object().name());
            const int32_t damage = part->damageFrom(bullet);
            ASSERT_GT(damage, 0);
            const int needed = (hp->hitPoints + damage - 1) / damage;
            const std::string& what = part->object().name();
            if (name.rfind("Eagle", 0) == 0) {
                EXPECT_EQ(needed, what == "Torso" || what == "Head" ? 1 : 2);  // a bird is all vitals; a wing takes two
            } else if (what.rfind("Leg", 0) == 0) {
                EXPECT_GE(needed, 2);  // it wounds: a leg shot alone never kills an unhurt animal
            } else {
                ASSERT_TRUE(shots.count(what)) << "a part without a place in the table";
                EXPECT_EQ(needed, shots.at(what));
            }
        }
    }
    EXPECT_GE(animals, 11);
}

TEST_F(DamageTable, AShotBehindTheShoulderOrIntoTheChestFindsTheVitals) {
    // side-on 60 m out: the vitals kill with one shot, the torso behind them takes two
    SceneObject* deer = place("Deer", -6, 20, 90);
    EXPECT_EQ(shoot(*deer, "Vitals"), "Vitals");
    EXPECT_TRUE(deer->getComponent<game::AnimalAI>()->isDead());

    SceneObject* bear = place("Bear", 6, 20, 270);
    EXPECT_EQ(shoot(*bear, "Torso"), "Torso");
    EXPECT_FALSE(bear->getComponent<game::AnimalAI>()->isDead());
    EXPECT_EQ(shoot(*bear, "Rump"), "Rump");
    EXPECT_TRUE(bear->getComponent<game::AnimalAI>()->isDead());

    // a leg shot: wounded, flinching, on its feet
    SceneObject* wolf = place("Wolf", 18, 20, 90);
    EXPECT_EQ(shoot(*wolf, "LegFrontL"), "LegFrontL");
    EXPECT_FALSE(wolf->getComponent<game::AnimalAI>()->isDead());
    EXPECT_LT(wolf->getComponent<DamageManager>()->hitPoints, 80);
    EXPECT_TRUE(wolf->getComponent<DamageManager>()->flinching());

    // side-on, the elephant's chest is the vitals (facing the hunter, its head covers them)
    SceneObject* elephant = place("Elephant", -25, 30, 90);
    EXPECT_EQ(shoot(*elephant, "Vitals"), "Vitals");
    EXPECT_TRUE(elephant->getComponent<game::AnimalAI>()->isDead());
}

}  // namespace
