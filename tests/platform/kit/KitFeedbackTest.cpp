// What the shooting kit tells and plays of a shot: the events a front end reads (fired, the
// strike, a hit or a kill), the report and the impact's sound, a wounded body's flinch, the
// breathing sway through the scope that the shot follows, the recoil, and the flight foreseen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Renderer.h"
#include "platform/kit/Kit.h"
#include "tests/platform/physics/PhysicsFixture.h"

using namespace physics_test;

namespace {

float angleBetween(const Vec3& a, const Vec3& b) {
    return std::acos(std::clamp(Vec3::dot(a.normalized(), b.normalized()), -1.0f, 1.0f)) * 57.29578f;
}

class Shooting : public ::testing::Test {
protected:
    std::unique_ptr<World> w = makeWorld();
    AudioClip report{"report", 1.8f, "gunshot bolt"};
    AudioClip earth{"earth", 0.45f, "impact earth"};
    AudioClip cry{"cry", 1.0f, "call 520"};
    Rifle* rifle = nullptr;
    BoxCollider* ground = nullptr;

    void SetUp() override {
        ground = box(*w, "Ground", {0, -0.5f, 0}, {400, 1, 400});  // its top at y = 0
        SceneObject* eyes = object(*w, "Eyes", {0, 1.7f, 0});
        eyes->addComponent<AudioSource>();
        rifle = eyes->addComponent<Rifle>();
        rifle->fireSound = &report;
        rifle->impactSound = &earth;
        run(*w, 1);
    }

    const ShotEvent* last(ShotEvent::Kind kind) const {
        const auto& events = ShootingKit::of(*w).events();
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->kind == kind) return &*it;
        return nullptr;
    }
    int heard(const std::string& clip, const std::string& from) const {
        int n = 0;
        for (const auto& e : platform::AudioSystem::of(*w).events())
            n += e.what == "one-shot" && e.clip == clip && e.source == from;
        return n;
    }
    /// A target with its damage holder, a voice, and a body to be seen (and flinch).
    DamageManager* target(const Vec3& at) {
        SceneObject* t = object(*w, "Target", at);
        auto* hp = t->addComponent<DamageManager>();
        hp->hitSound = &cry;
        t->addComponent<AudioSource>();
        object(*w, "Hitboxes", {0, 0, 0}, t);
        object(*w, "Body", {0, 0, 0}, t)->addComponent<Renderer>();
        return hp;
    }
};

TEST_F(Shooting, AShotReportsItselfAndWhereItsBulletStrikesTheGroundWithTheirSounds) {
    rifle->aimAt({0, 0, 30});
    ASSERT_TRUE(rifle->fire());
    const ShotEvent* fired = last(ShotEvent::Kind::Fired);
    ASSERT_NE(fired, nullptr);
    EXPECT_LT(angleBetween(fired->direction, Vec3{0, -1.7f, 30}), 1e-3f);
    EXPECT_FALSE(fired->scoped);
    EXPECT_EQ(fired->rifle.get(), rifle);
    EXPECT_EQ(heard("report", "Eyes"), 1);

    for (int i = 0; i < 30 && !last(ShotEvent::Kind::Impact); ++i) run(*w, 1);
    const ShotEvent* strike = last(ShotEvent::Kind::Impact);
    ASSERT_NE(strike, nullptr);
    EXPECT_FALSE(strike->body);  // no hit receiver: the ground
    EXPECT_EQ(strike->object.get(), &ground->object());
    EXPECT_NEAR(strike->point.y, 0, 1e-3);
    EXPECT_NEAR(strike->point.z, 29, 1);    // a little short: the bullet drops on the way
    EXPECT_GT(strike->direction.y, 0.99f);  // the ground's normal
    EXPECT_GT(strike->serial, fired->serial);
    // the strike is heard from where it happened, for as long as its sound lasts
    SceneObject* impact = w->find("Impact");
    ASSERT_NE(impact, nullptr);
    EXPECT_EQ(heard("earth", "Impact"), 1);
    EXPECT_FLOAT_EQ(impact->getComponent<AudioSource>()->spatialBlend, 1);
    run(*w, 100);
    EXPECT_EQ(w->find("Impact"), nullptr);
}

TEST_F(Shooting, ARifleWithAReportButNoAudioSourceSaysSoAndFiresSilently) {
    SceneObject* other = object(*w, "Bare", {0, 1.7f, 0});
    auto* bare = other->addComponent<Rifle>();
    bare->fireSound = &report;
    EXPECT_TRUE(bare->fire());
    bool warned = false;
    for (const auto& line : w->warnings().lines()) warned |= line.find("fireSound") != std::string::npos;
    EXPECT_TRUE(warned);
    EXPECT_EQ(heard("report", "Bare"), 0);
}

TEST_F(Shooting, DamageIsAHitUntilTheLastHitPointsGoThenAKillAndAfterThatNothing) {
    DamageManager* hp = target({0, 0, 20});
    const uint64_t before = ShootingKit::of(*w).lastSerial();
    EXPECT_FALSE(hp->applyDamage(60, {0, 0, 20}, &hp->object(), 20, 3));
    const ShotEvent* hit = last(ShotEvent::Kind::Hit);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->object.get(), &hp->object());
    EXPECT_EQ(hit->damage, 60);
    EXPECT_EQ(hit->bodyPart, 3);
    EXPECT_FLOAT_EQ(hit->distance, 20);
    EXPECT_EQ(heard("cry", "Target"), 1);

    EXPECT_TRUE(hp->applyDamage(40, {}, &hp->object(), 20, 1));  // exactly to 0
    ASSERT_NE(last(ShotEvent::Kind::Kill), nullptr);
    EXPECT_EQ(last(ShotEvent::Kind::Kill)->bodyPart, 1);
    EXPECT_EQ(heard("cry", "Target"), 2);
    EXPECT_EQ(ShootingKit::of(*w).lastSerial(), before + 2);

    EXPECT_TRUE(hp->applyDamage(10, {}, &hp->object(), 20, 0));  // dead already: nothing more
    EXPECT_EQ(ShootingKit::of(*w).lastSerial(), before + 2);
    EXPECT_EQ(heard("cry", "Target"), 2);
}

TEST_F(Shooting, ASurvivedHitMakesTheBodyFlinchAwayFromTheShotAndStandAgain) {
    DamageManager* hp = target({0, 0, 20});
    hp->object().transform().setRotation(Quat::euler(0, 90, 0));  // side-on: the push comes from its left
    Transform& body = hp->object().findChild("Body")->transform();
    hp->applyDamage(10, {0, 0, 20}, &hp->object(), 20, 0);
    EXPECT_TRUE(hp->flinching());
    float leanMost = 0;
    for (int i = 0; i < 10; ++i) {
        run(*w, 1);
        leanMost = std::max(leanMost, body.up().z);  // the top of the body goes the way of the shot
    }
    EXPECT_GT(leanMost, std::sin(hp->flinchDegrees * 0.8f / 57.29578f));
    EXPECT_LT(std::fabs(body.up().x), 0.02f);
    run(*w, static_cast<int>(hp->flinchTime * 60) + 2);
    EXPECT_FALSE(hp->flinching());
    EXPECT_EQ(body.localPosition(), Vec3());
    EXPECT_NEAR(Vec3::dot(body.up(), Vec3::up()), 1, 1e-6);

    hp->applyDamage(100, {0, 0, 20}, &hp->object(), 20, 0);  // a kill does not flinch: it falls
    EXPECT_FALSE(hp->flinching());
}

TEST_F(Shooting, TheHitboxesFlinchWithTheDrawnBodySoAShotMeetsItWhereItIsDrawn) {
    DamageManager* hp = target({0, 0, 20});
    hp->object().transform().setRotation(Quat::euler(0, 90, 0));
    SceneObject* hitboxes = hp->object().findChild("Hitboxes");
    Transform& body = hp->object().findChild("Body")->transform();
    // a tall thin part: its top leans 0.25 m at the flinch's height, more than its width
    auto* neck = box(*w, "Neck", {0, 0.8f, 0}, {0.2f, 1.6f, 0.2f});
    neck->object().setParent(hitboxes, false);
    neck->object().transform().setLocalPosition({0, 0.8f, 0});
    run(*w, 1);
    const auto meets = [&](const Vec3& at) {
        RaycastHit hit;
        return Physics::of(*w).raycast(at - Vec3{3, 0, 0}, Vec3::right(), 6, hit) && hit.collider == neck;
    };
    const Vec3 restTop = body.transformPoint({0, 1.5f, 0});
    ASSERT_TRUE(meets(restTop));
    hp->applyDamage(10, {0, 0, 20}, &hp->object(), 20, 0);
    run(*w, 4);  // the jolt's height
    const Vec3 drawnTop = body.transformPoint({0, 1.5f, 0});
    ASSERT_GT(Vec3::distance(drawnTop, restTop), 0.18f);
    EXPECT_NEAR(Vec3::dot(hitboxes->transform().up(), body.up()), 1, 1e-5);
    EXPECT_TRUE(meets(drawnTop));
    EXPECT_FALSE(meets(restTop));
    run(*w, static_cast<int>(hp->flinchTime * 60) + 2);  // stood again: the hitboxes too
    EXPECT_EQ(hitboxes->transform().localPosition(), Vec3());
    EXPECT_TRUE(meets(restTop));
}

TEST_F(Shooting, ThroughTheScopeTheAimSwaysWithTheBreathAndTheShotGoesWhereItPoints) {
    rifle->aimAt({0, 1.7f, 100});
    EXPECT_LT(angleBetween(rifle->shotDirection(), rifle->aimDirection()), 1e-4f);  // no sway in the open sight
    rifle->toggleZoom();
    float most = 0, least = 1e9f;
    for (int i = 0; i < 60 * 9; ++i) {  // two breaths
        run(*w, 1);
        const float off = angleBetween(rifle->shotDirection(), rifle->aimDirection());
        most = std::max(most, off);
        least = std::min(least, off);
    }
    EXPECT_GT(most, 0.6f * rifle->swayDegrees);
    EXPECT_LE(most, 1.3f * rifle->swayDegrees);
    EXPECT_GT(most - least, 0.4f * rifle->swayDegrees);  // it wanders, not just a steady offset

    // the bullet goes the swayed way
    const Vec3 swayed = rifle->shotDirection();
    ASSERT_TRUE(rifle->fire());
    auto* bullet = w->findWithTag("Bullet")->getComponent<Bullet>();
    EXPECT_LT(angleBetween(bullet->velocity, swayed), 1e-3f);

    // a held breath steadies the aim; it runs out, and the gasp after it sways wider
    rifle->holdBreath(true);
    run(*w, 30);
    float held = 0;
    for (int i = 0; i < 60 * 3; ++i) {
        run(*w, 1);
        held = std::max(held, angleBetween(rifle->shotDirection(), rifle->aimDirection()));
    }
    EXPECT_TRUE(rifle->holdingBreath());
    EXPECT_LT(held, 0.2f * rifle->swayDegrees);
    run(*w, 60);
    EXPECT_FALSE(rifle->holdingBreath());  // held for its four seconds at most
    float gasp = 0;
    for (int i = 0; i < 60; ++i) {
        run(*w, 1);
        gasp = std::max(gasp, angleBetween(rifle->shotDirection(), rifle->aimDirection()));
    }
    EXPECT_GT(gasp, most);
    run(*w, 120);
    rifle->holdBreath(true);
    EXPECT_TRUE(rifle->holdingBreath());
    rifle->holdBreath(false);
    rifle->holdBreath(true);  // too soon for another: a second's breathing first
    EXPECT_FALSE(rifle->holdingBreath());

    // a marksman's aim (aimFor) aims against the sway: the shot goes to the point, held over for the drop
    const Vec3 goal{10, 1, 120};
    rifle->aimFor(goal);
    const float t = Vec3::distance(rifle->muzzlePosition(), goal) / rifle->muzzleSpeed;
    const Vec3 held_over = goal + Vec3{0, 0.5f * rifle->bulletDrop * t * t, 0};
    EXPECT_LT(angleBetween(rifle->shotDirection(), held_over - rifle->muzzlePosition()), 1e-3f);
    EXPECT_GT(angleBetween(rifle->aimDirection(), held_over - rifle->muzzlePosition()), 1e-3f);
}

TEST_F(Shooting, TheRecoilKicksAtTheShotAndSettlesWithinAQuarterSecond) {
    EXPECT_EQ(rifle->recoil().pitch, 0);
    rifle->aimAt({0, 1.7f, 100});
    ASSERT_TRUE(rifle->fire());
    std::vector<float> pitch;
    for (int i = 0; i < 20; ++i) {
        w->runFrame(1.0f / 120);
        pitch.push_back(rifle->recoil().pitch);
    }
    const auto top = std::max_element(pitch.begin(), pitch.end());
    EXPECT_NEAR(*top, rifle->recoilDegrees, 0.05f);
    EXPECT_LE(top - pitch.begin(), 4);                                     // up within the first 30 ms or so
    EXPECT_TRUE(std::is_sorted(top, pitch.end(), std::greater<float>()));  // then only down
    EXPECT_GT(rifle->recoil().back, 0);
    run(*w, 6);  // past a quarter second
    EXPECT_EQ(rifle->recoil().pitch, 0);
    EXPECT_EQ(rifle->recoil().back, 0);
}

TEST_F(Shooting, ABulletForeseesWhereItWillStrike) {
    box(*w, "Rock", {3, 1, 60}, {2, 2, 2});
    rifle->aimFor({3, 1, 60});
    ASSERT_TRUE(rifle->fire());
    auto* bullet = w->findWithTag("Bullet")->getComponent<Bullet>();
    RaycastHit foreseen;
    ASSERT_TRUE(bullet->predictHit(foreseen));
    EXPECT_EQ(foreseen.object()->name(), "Rock");
    for (int i = 0; i < 60 && !last(ShotEvent::Kind::Impact); ++i) run(*w, 1);
    ASSERT_NE(last(ShotEvent::Kind::Impact), nullptr);
    EXPECT_LT(Vec3::distance(last(ShotEvent::Kind::Impact)->point, foreseen.point), 0.05f);

    rifle->transform().lookAt({0, 100, 1});  // up into the sky: nothing to strike
    run(*w, 40);
    ASSERT_TRUE(rifle->fire());
    RaycastHit none;
    EXPECT_FALSE(w->findAllWithTag("Bullet").back()->getComponent<Bullet>()->predictHit(none, 2));
}

}  // namespace

namespace {

TEST_F(Shooting, TheBoltLetsOneShotThroughEachIntervalOfGameTimeAndStandsWhileTheGameIsPaused) {
    rifle->aimAt({0, 1.7f, 100});
    auto shots = [&] {
        const auto& ev = ShootingKit::of(*w).events();
        return std::count_if(ev.begin(), ev.end(), [](const ShotEvent& e) { return e.kind == ShotEvent::Kind::Fired; });
    };
    ASSERT_TRUE(rifle->fire());
    EXPECT_FALSE(rifle->fire());  // the same frame: the bolt is back only after the interval
    // the first frame the rifle fires again, trying every frame; the interval is 0.6 s of game time
    int frames = 0;
    while (!rifle->fire() && frames < 200) {
        w->runFrame(kStep);
        ++frames;
    }
    EXPECT_EQ(frames, 36);  // 36 frames of 1/60 s
    EXPECT_EQ(shots(), 2);  // a refused pull fires nothing
    // paused, no game time passes: however long the pause, the bolt stays back
    w->setTimeScale(0);
    run(*w, 120);
    EXPECT_FALSE(rifle->fire());
    w->setTimeScale(1);
    run(*w, 36);
    EXPECT_TRUE(rifle->fire());
    EXPECT_EQ(shots(), 3);
}

TEST_F(Shooting, APullExactlyOneIntervalAfterTheLastShotFires) {
    // the steps' float sum lands a hair short of the float interval in each of these
    struct Case {
        float interval, step;
        int frames;
    };
    for (const Case c : {Case{0.6f, 0.1f, 6}, Case{0.3f, 0.1f, 3}, Case{0.6f, kStep, 36}, Case{1.2f, 0.05f, 24}}) {
        SCOPED_TRACE(testing::Message() << c.interval << " s in steps of " << c.step);
        rifle->fireInterval = c.interval;
        run(*w, 120);  // the bolt is back from any earlier shot
        ASSERT_TRUE(rifle->fire());
        for (int i = 0; i < c.frames - 1; ++i) {
            w->runFrame(c.step);
            EXPECT_FALSE(rifle->fire());
        }
        w->runFrame(c.step);
        EXPECT_TRUE(rifle->fire());
    }
}

}  // namespace
