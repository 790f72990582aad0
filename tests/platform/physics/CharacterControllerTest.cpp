// The character controller: standing, falling, steps, walls, slopes, ceilings, and what it
// ignores. Gravity is the caller's, as in the game: a downward motion passed to move().
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/physics/PhysicsFixture.h"

using namespace physics_test;

namespace {

class Controller : public ::testing::Test {
protected:
    std::unique_ptr<World> w = makeWorld();
    CharacterController* cc = nullptr;
    float fallSpeed = 0;

    void SetUp() override {
        box(*w, "floor", {0, -0.5f, 0}, {40, 1, 40});  // top at y = 0
    }
    CharacterController* player(const Vec3& feet) {
        auto o = w->createDetached("player");
        o->transform().setLocalPosition(feet);
        cc = o->addComponent<CharacterController>();
        w->place(std::move(o));
        return cc;
    }
    Vec3 feet() const { return cc->transform().position(); }
    /// One frame of walking at `velocity` (m/s, horizontal) with gravity, as a player script does.
    uint32_t walk(const Vec3& velocity) {
        fallSpeed = cc->isGrounded() ? 2.0f : fallSpeed + 9.81f * kStep;
        uint32_t flags = cc->move(velocity * kStep + Vec3{0, -fallSpeed * kStep, 0});
        w->runFrame(kStep);
        return flags;
    }
    uint32_t walkFor(const Vec3& velocity, int frames) {
        uint32_t all = 0;
        for (int i = 0; i < frames; ++i) all |= walk(velocity);
        return all;
    }
};

TEST_F(Controller, StandingJustAboveTheFloorIsGroundedAndInTheAirIsNot) {
    player({0, 0.01f, 0});
    EXPECT_EQ(cc->move({}), CharacterController::kBelow);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_FLOAT_EQ(feet().y, 0.01f);  // a zero move does not move

    cc->transform().setPosition({0, 0.5f, 0});
    EXPECT_EQ(cc->move({}), CharacterController::kNone);
    EXPECT_FALSE(cc->isGrounded());
}

TEST_F(Controller, FallsWithTheGravityItIsGivenAndLandsOnTheFloor) {
    player({0, 3, 0});
    float lowest = 3;
    int frames = 0;
    do {
        walk({});
        lowest = std::min(lowest, feet().y);
    } while (!cc->isGrounded() && ++frames < 200);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(feet().y, cc->skinWidth, 0.01f);
    EXPECT_GE(lowest, 0.0f);
    EXPECT_GT(frames, 30);  // about 0.78 s of falling
    EXPECT_LT(frames, 60);
    // and stays there
    walkFor({}, 30);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(feet().y, cc->skinWidth, 0.01f);
}

TEST_F(Controller, DoesNotFallThroughAThinFloorAtFiftyMetresASecond) {
    box(*w, "plank", {50, 0, 0}, {4, 0.2f, 4});  // top at y = 0.1, hanging over nothing
    w->find("floor")->setActive(false);
    player({50, 20, 0});
    for (int i = 0; i < 40; ++i) {
        cc->move({0, -50 * kStep, 0});
        ASSERT_GT(feet().y, 0.09f) << "frame " << i;
    }
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(feet().y, 0.1f + cc->skinWidth, 0.01f);
}

TEST_F(Controller, ClimbsAStepLowerThanItsStepOffsetAndNotAHigherOne) {
    struct Case {
        float step;
        bool climbs;
    };
    for (Case c : {Case{0.2f, true}, {0.25f, true}, {0.5f, false}}) {
        SCOPED_TRACE(c.step);
        w = makeWorld();
        SetUp();
        box(*w, "step", {3, c.step * 0.5f, 0}, {2, c.step, 4});  // from x = 2 to 4
        player({0, 0.02f, 0});
        walkFor({2, 0, 0}, 75);  // 2.5 m
        if (c.climbs) {
            EXPECT_NEAR(feet().x, 2.5f, 0.05f);
            EXPECT_NEAR(feet().y, c.step + cc->skinWidth, 0.02f);
            EXPECT_TRUE(cc->isGrounded());
        } else {
            EXPECT_NEAR(feet().x, 2.0f - cc->radius - cc->skinWidth, 0.02f);
            EXPECT_NEAR(feet().y, cc->skinWidth, 0.02f);
        }
    }
}

TEST_F(Controller, WalksOverHillyGroundWithoutSinkingIntoIt) {
    w->find("floor")->setActive(false);
    auto* ground = w->createObject("hills")->addComponent<TerrainCollider>();
    ground->size = {100, 6, 100};
    ground->resolution = 65;
    ground->seed = 11;
    player({-30, ground->heightAt(-30, -10) + 0.5f, -10});
    int grounded = 0;
    for (int i = 0; i < 600; ++i) {  // 10 s at 5 m/s, over the hills
        walk({4, 0, 3});
        const Vec3 p = feet();
        ASSERT_GT(p.y, ground->heightAt(p.x, p.z) - 0.02f) << "frame " << i;
        grounded += cc->isGrounded();
    }
    EXPECT_GT(feet().x, 0.0f);
    EXPECT_GT(grounded, 400);
}

TEST_F(Controller, StopsAtAWallAndSlidesAlongIt) {
    box(*w, "wall", {2.25f, 1.5f, 0}, {0.5f, 3, 20});  // its face at x = 2
    player({0, 0.02f, 0});
    uint32_t flags = walkFor({3, 0, 0}, 60);
    EXPECT_TRUE(flags & CharacterController::kSides);
    EXPECT_FALSE(flags & CharacterController::kAbove);
    const float stop = 2.0f - cc->radius - cc->skinWidth;
    EXPECT_NEAR(feet().x, stop, 0.02f);
    EXPECT_TRUE(cc->isGrounded());

    walkFor({3, 0, 3}, 30);  // into the wall at 45 degrees: along it, at the full sideways speed
    EXPECT_NEAR(feet().x, stop, 0.02f);
    EXPECT_NEAR(feet().z, 1.5f, 0.05f);
}

TEST_F(Controller, WalksUpGentleSlopesAndSlidesOffSteepOnes) {
    struct Case {
        float degrees;
        bool climbs;
    };
    for (Case c : {Case{20, true}, {60, false}}) {
        SCOPED_TRACE(c.degrees);
        w = makeWorld();
        SetUp();
        // a long ramp rising along +x from about x = 2
        auto ramp = w->createDetached("ramp");
        ramp->transform().setLocalRotation(Quat::euler(0, 0, c.degrees));
        const float rad = c.degrees * 3.14159265f / 180;
        ramp->transform().setLocalPosition({2 + 5 * std::cos(rad), 5 * std::sin(rad) - 0.5f * std::cos(rad), 0});
        ramp->addComponent<BoxCollider>()->size = {10, 1, 6};
        w->place(std::move(ramp));
        player({0, 0.02f, 0});
        walkFor({2, 0, 0}, 120);
        if (c.climbs) {
            EXPECT_GT(feet().x, 3.5f);
            EXPECT_GT(feet().y, 0.4f);
            EXPECT_TRUE(cc->isGrounded());
        } else {
            EXPECT_LT(feet().x, 2.5f);
            EXPECT_LT(feet().y, 0.5f);
        }
    }
}

TEST_F(Controller, SteepSlopeUnderfootSlidesItDown) {
    auto ramp = w->createDetached("ramp");
    ramp->transform().setLocalRotation(Quat::euler(0, 0, 60));
    ramp->transform().setLocalPosition({0, 3, 0});
    ramp->addComponent<BoxCollider>()->size = {8, 0.5f, 4};
    w->place(std::move(ramp));
    player({0.5f, 6, 0});
    const float startY = 6;
    walkFor({}, 120);
    EXPECT_LT(feet().y, startY - 2);
    EXPECT_LT(feet().x, 0.0f);  // down the slope, toward -x
}

TEST_F(Controller, AJumpIntoACeilingReportsAbove) {
    box(*w, "ceiling", {0, 2.5f, 0}, {4, 0.2f, 4});  // underside at y = 2.4
    player({0, 0.02f, 0});
    uint32_t flags = cc->move({0, 1.5f, 0});
    EXPECT_TRUE(flags & CharacterController::kAbove);
    EXPECT_NEAR(feet().y + cc->height, 2.4f - cc->skinWidth, 0.02f);
    EXPECT_FALSE(cc->isGrounded());
}

TEST_F(Controller, PassesThroughTriggersEnteringThemAndIgnoresWhatItCarries) {
    BoxCollider* zone = box(*w, "zone", {2, 1, 0}, {1, 2, 4});
    zone->isTrigger = true;
    auto* zoneCounter = zone->object().addComponent<ContactCounter>();
    player({0, 0.02f, 0});
    auto* mine = cc->object().addComponent<ContactCounter>();
    // carried: it never blocks its carrier, but it is a collider moved by its transform, so it
    // enters the volume too (ahead of the player)
    box(*w, "rifle", {0.5f, 1.2f, 0}, {0.2f, 0.2f, 1}, &cc->object());
    walkFor({2, 0, 0}, 90);
    EXPECT_NEAR(feet().x, 3.0f, 0.05f);
    EXPECT_EQ(mine->triggers, 1);
    EXPECT_THAT(zoneCounter->others, testing::ElementsAre("rifle", "player"));
}

TEST_F(Controller, RaysSeeTheCharacterWhereItMovedAtOnce) {
    player({0, 0.02f, 0});
    cc->move({5, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::of(*w).raycast({5, 1, -5}, {0, 0, 1}, 10, hit));
    EXPECT_EQ(hit.collider, cc);
    EXPECT_NEAR(hit.distance, 5 - cc->radius, 0.01f);
}

TEST_F(Controller, GetsOutOfSomethingThatMovedIntoIt) {
    player({0, 0.02f, 0});
    BoxCollider* crate = box(*w, "crate", {0.8f, 0.5f, 0});  // its face at x = 0.3: 0.1 into the capsule
    w->runFrame(kStep);
    cc->move({});
    EXPECT_LE(feet().x, 0.3f - cc->radius + 1e-3f);
    EXPECT_NEAR(feet().y, 0.02f, 0.02f);
    (void)crate;
}

// The controller's own checks keep the same contract as the rays: the floor it stands on, or a
// hair above, holds it when it comes down and never when it leaves it (up, or along it); one it
// has sunk into puts it back on top; far above, nothing stops its fall.
TEST_F(Controller, ItsChecksMeetTheFloorOnlyWhereItReallyMeetsIt) {
    struct Case {
        const char* where;
        float feet;  // above the floor's top
        Vec3 motion;
        float feetAfter;
        bool grounded;
    };
    const Case cases[] = {
        {"sunk into it, standing still", -0.1f, {0, 0, 0}, 0.02f, true},
        {"on it, rising", 0, {0, 0.5f, 0}, 0.5f, false},
        {"on it, walking", 0, {0.5f, 0, 0}, 0, true},
        {"within the margin, rising", 0.01f, {0, 0.5f, 0}, 0.51f, false},
        {"within the margin, coming down", 0.01f, {0, -0.3f, 0}, 0.02f, true},
        {"far above, falling", 1.0f, {0, -0.5f, 0}, 0.5f, false},
        {"far above, falling onto it", 1.0f, {0, -1.5f, 0}, 0.02f, true},
    };
    for (const Case& c : cases) {
        if (!cc) player({0, c.feet, 0});
        cc->transform().setPosition({0, c.feet, 0});
        cc->move(c.motion);
        EXPECT_NEAR(feet().y, c.feetAfter, 0.011f) << c.where;
        EXPECT_NEAR(feet().x, c.motion.x, 1e-3f) << c.where;
        EXPECT_EQ(cc->isGrounded(), c.grounded) << c.where;
    }
}

}  // namespace
