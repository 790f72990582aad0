// The hunter's rifle of the gameplay scene, through its scope: zeroed so a shot at the reticle's
// centre hits a deer's middle from 50 to 200 m, the rangefinder's reading, the bullet camera
// riding only a quarry's long kill and cut short on demand, a pause that keeps the scope, and the
// hunt's kill counter.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "game/flow/GameManager.h"
#include "game/hunt/AnimalAI.h"
#include "game/hunt/AnimalManager.h"
#include "game/hunt/MyFollowBullet.h"
#include "platform/kit/Kit.h"
#include "platform/model/HitboxRig.h"
#include "platform/ui/Overlay.h"
#include "tests/game/GameWorld.h"

using namespace platform;

namespace {

constexpr float kStep = 1.0f / 60.0f;

class Scope : public ::testing::Test {
protected:
    void SetUp() override {
        w = testing_support::makeGameWorld();
        ASSERT_TRUE(w->loadSceneNow(w->buildIndexOf("GamePlay")));  // no level chosen: no animals of its own
        w->runFrame(kStep);
        rifle = ShootingKit::of(*w).rifle();
        holder = ShootingKit::of(*w).weaponHolder();
        ASSERT_NE(rifle, nullptr);
        ASSERT_NE(holder, nullptr);
        // the hunter stands well back on the flat, so 200 m ahead is still level ground
        SceneObject* player = w->findPath("MyPlayer");
        ASSERT_NE(player, nullptr);
        player->transform().setPosition({0, 0, -100});
        player->transform().setRotation(Quat::identity());
    }

    /// A content animal standing side-on `metres` straight ahead of the hunter (`dx` aside).
    SceneObject* place(const std::string& name, float metres, float dx = 0) {
        SceneObject* t = w->prototype(name);
        EXPECT_NE(t, nullptr) << name;
        SceneObject* a = w->instantiate(*t, {dx, 0, -100 + metres}, Quat::euler(0, 90, 0));
        w->runFrame(kStep);
        return a;
    }

    static Vec3 centreOf(SceneObject& animal, const char* part) {
        poseRigsUnder(animal);  // the part where the animal's clip has it now
        return animal.findChild("Hitboxes")->findChild(part)->getComponent<Collider>()->bounds().center();
    }

    /// Up with the scope and the breath held, the reticle's centre (the sight, no holdover) on
    /// `point`.
    void sightOn(const Vec3& point) {
        if (!rifle->zoomed()) rifle->toggleZoom();
        w->runFrame(rifle->fireInterval);  // the bolt is ready
        rifle->holdBreath(true);
        for (int i = 0; i < 40; ++i) w->runFrame(kStep);  // the aim steadies
        rifle->aimAt(point);
    }

    /// The same on a part of an animal, found once the aim has steadied (the animal may have
    /// taken a step meanwhile), held over for the drop: the parts are the size of the drawn ones.
    void sightOn(SceneObject& animal, const char* part) {
        sightOn(centreOf(animal, part));
        rifle->aimFor(centreOf(animal, part));
    }

    /// Fire and let the bullet land; what it struck on the animal ("nothing" for a miss).
    std::string shootAt(SceneObject& animal, const Vec3& point) {
        sightOn(point);
        auto* hp = animal.getComponent<DamageManager>();
        const int32_t before = hp->hitPoints;
        EXPECT_TRUE(holder->fire());
        rifle->holdBreath(false);
        for (int i = 0; i < 90 && hp->hitPoints == before; ++i) w->runFrame(kStep);
        SceneObject* struck = hp->hitPoints != before ? hp->lastHitObject.get() : nullptr;
        return struck ? struck->name() : "nothing";
    }

    std::unique_ptr<World> w;
    Rifle* rifle = nullptr;
    WeaponHolder* holder = nullptr;
};

TEST_F(Scope, AShotAtTheReticlesCentreHitsADeersMiddleFromFiftyToTwoHundredMetres) {
    // each off to its own side, so no line of fire passes an earlier one
    for (auto [metres, aside] : {std::pair{50.0f, -5.0f}, {100.0f, 10.0f}, {200.0f, 40.0f}}) {
        SCOPED_TRACE(metres);
        SceneObject* deer = place("Deer", metres, aside);
        const std::string struck = shootAt(*deer, centreOf(*deer, "Torso"));
        EXPECT_TRUE(struck == "Torso" || struck == "Vitals") << struck;
        // within a hand's width of the sight out to 200 m; more below it beyond
        EXPECT_LT(std::fabs(rifle->dropAt(metres)), 0.16f);
    }
    EXPECT_NEAR(rifle->dropAt(100), 0, 0.005f);  // the zero
    EXPECT_GT(rifle->dropAt(50), 0 - 0.03f);     // a hair high inside it
    EXPECT_GT(rifle->dropAt(300), 0.3f);         // and low past it
}

TEST_F(Scope, TheRangefinderReadsTheDistanceToWhatTheReticleCovers) {
    SceneObject* deer = place("Deer", 150);
    sightOn(centreOf(*deer, "Torso"));
    const float range = rifle->rangeToSight();
    EXPECT_GT(range, 148);
    EXPECT_LT(range, 151);
    sightOn(rifle->muzzlePosition() + Vec3{0, 1000, 200});  // the sky
    EXPECT_EQ(rifle->rangeToSight(), -1);
}

TEST_F(Scope, OnlyAQuarrysLongKillIsRiddenAndTheRideIsCutShortOnDemand) {
    auto* cam = w->findPath("BulletCam")->getComponent<game::MyFollowBullet>();
    ASSERT_NE(cam, nullptr);

    SceneObject* deer = place("Deer", 150);
    sightOn(*deer, "Vitals");
    ASSERT_TRUE(holder->fire());
    EXPECT_TRUE(cam->following());
    EXPECT_FLOAT_EQ(w->timeScale(), 0.2f);
    cam->Skip();  // a click, Space or Escape in the window
    w->runFrame(kStep);
    EXPECT_FALSE(cam->following());
    EXPECT_FLOAT_EQ(w->timeScale(), 1.0f);
    EXPECT_TRUE(rifle->zoomed());  // back at the scope
    for (int i = 0; i < 30; ++i) w->runFrame(kStep);
    EXPECT_TRUE(deer->getComponent<game::AnimalAI>()->isDead());  // the shot still tells

    // the wrong animal's fall is not celebrated: it fails the level
    SceneObject* zebra = place("ZebraBystander", 150, 8);
    sightOn(*zebra, "Vitals");
    ASSERT_TRUE(holder->fire());
    EXPECT_FALSE(cam->following());
    EXPECT_FLOAT_EQ(w->timeScale(), 1.0f);
    for (int i = 0; i < 30; ++i) w->runFrame(kStep);
    EXPECT_TRUE(zebra->getComponent<game::AnimalAI>()->isDead());

    // and once a wrong kill has doomed the level, neither is a quarry's
    SceneObject* other = place("Deer", 150, -8);
    sightOn(*other, "Vitals");
    ASSERT_TRUE(holder->fire());
    EXPECT_FALSE(cam->following());
}

// A ride is its own world's: another world in the same process (the campaign's next level, a
// test beside this one) sees none, and a copy of the rig made mid-ride and destroyed again does
// not end the original's ride for the score overlay.
TEST_F(Scope, ABulletRideCountsOnlyInItsOwnWorld) {
    SceneObject* rigObject = w->findPath("BulletCam");
    ASSERT_NE(rigObject, nullptr);
    SceneObject* deer = place("Deer", 150);
    sightOn(*deer, "Vitals");
    ASSERT_TRUE(holder->fire());
    ASSERT_TRUE(rigObject->getComponent<game::MyFollowBullet>()->following());
    EXPECT_TRUE(game::MyFollowBullet::anyFollowing(*w));

    auto other = testing_support::makeGameWorld();
    ASSERT_TRUE(other->loadSceneNow(other->buildIndexOf("GamePlay")));
    other->runFrame(kStep);
    EXPECT_FALSE(game::MyFollowBullet::anyFollowing(*other));

    SceneObject* copy = w->instantiate(*rigObject, {}, Quat::identity());
    ASSERT_NE(copy, nullptr);
    w->destroy(copy);
    w->runFrame(kStep);
    EXPECT_TRUE(game::MyFollowBullet::anyFollowing(*w));

    rigObject->getComponent<game::MyFollowBullet>()->Skip();
    w->runFrame(kStep);
    EXPECT_FALSE(game::MyFollowBullet::anyFollowing(*w));
}

TEST_F(Scope, APauseWhileScopedResumesScopedAndOneOutOfItResumesOutOfIt) {
    game::GameManager* gm = game::GameManager::instance.get();
    ASSERT_NE(gm, nullptr);
    rifle->toggleZoom();
    gm->GameManagerUIFunc("Pause");
    EXPECT_FALSE(rifle->zoomed());  // the pause panel is not seen through the scope
    gm->GameManagerUIFunc("Resume");
    EXPECT_TRUE(rifle->zoomed());

    rifle->toggleZoom();
    gm->GameManagerUIFunc("Pause");
    gm->GameManagerUIFunc("Resume");
    EXPECT_FALSE(rifle->zoomed());
}

TEST(KillCounter, TheHuntShowsItsKillsAgainstTheObjective) {
    auto w = testing_support::makeGameWorld();
    w->store().writeInt("Levels_no", 12);
    ASSERT_TRUE(w->loadSceneNow(w->buildIndexOf("GamePlay")));
    w->runFrame(kStep);
    game::AnimalManager* roster = game::AnimalManager::_instance.get();
    ASSERT_NE(roster, nullptr);
    ASSERT_GT(roster->needed(), 1);
    auto counter = [&] {
        for (const auto& l : Overlay::of(*w).lastFrame())
            if (l.text.rfind("KILLS ", 0) == 0) return l.text;
        return std::string("none");
    };
    const std::string of = "/" + std::to_string(roster->needed());
    EXPECT_EQ(counter(), "KILLS 0" + of);
    roster->AnimalKillCallBack();
    w->runFrame(kStep);
    EXPECT_EQ(counter(), "KILLS 1" + of);

    // a drive: not while the hunter is at the wheel
    w->store().writeInt("Levels_no", 5);
    ASSERT_TRUE(w->loadSceneNow(w->buildIndexOf("GamePlay")));
    w->runFrame(kStep);
    EXPECT_EQ(counter(), "none");
}

}  // namespace
