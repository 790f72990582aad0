// How models move: the fall of a death over half a second that leaves the body lying on the
// ground, legs swinging in diagonal pairs (wider and faster running), wings flapping, the lunge
// of an attack, a frozen state machine, and motion states kept per drawn object.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/desktop/ModelPose.h"
#include "tests/desktop/DesktopSupport.h"

using namespace platform;
using namespace platform::desktop;

namespace {

// A four-legged model in the shape of the content's animals.
Mesh quadruped() {
    auto part = [](Vec3 offset, Vec3 size, std::string group) {
        Mesh::Part p;
        p.offset = offset;
        p.size = size;
        p.group = std::move(group);
        return p;
    };
    return Mesh("beast",
                {part({0, 1.1f, 0}, {0.55f, 0.6f, 1.5f}, ""), part({0, 1.6f, 0.9f}, {0.3f, 0.3f, 0.45f}, "head"),
                 part({-0.2f, 0.4f, 0.55f}, {0.14f, 0.8f, 0.14f}, "leg_front_left"),
                 part({0.2f, 0.4f, 0.55f}, {0.14f, 0.8f, 0.14f}, "leg_front_right"),
                 part({-0.2f, 0.4f, -0.55f}, {0.14f, 0.8f, 0.14f}, "leg_back_left"),
                 part({0.2f, 0.4f, -0.55f}, {0.14f, 0.8f, 0.14f}, "leg_back_right"),
                 part({-0.6f, 1.2f, 0}, {0.8f, 0.05f, 0.3f}, "wing_left")});
}

// Where a part's far end (its foot, its tip) is, in the model's space.
Vec3 footOf(const Mesh::Part& p, const PoseState& s, const Mat4& model = {}) {
    return (model * partMotion(p, s) * partPlacement(p)).transformPoint({0, -0.5f, 0});
}

void run(PoseState& s, const Motion& m, float seconds, float step = 1.0f / 60) {
    for (float t = 0; t < seconds - 1e-6f; t += step) advancePose(s, m, step);
}

TEST(ModelPose, ADeathTipsTheModelOntoItsSideInHalfASecondAndItStaysThere) {
    Mesh mesh = quadruped();
    ModelExtent ext = extentOf(mesh);
    PoseState s;
    Motion dead;
    dead.die = true;
    advancePose(s, dead, 1.0f / 60);
    EXPECT_LT(tipAngle(s), 2);
    run(s, dead, 0.25f - 1.0f / 60);
    EXPECT_NEAR(tipAngle(s), 45, 3);
    run(s, dead, 0.25f);
    EXPECT_NEAR(tipAngle(s), 90, 1e-3f);
    run(s, dead, 3);
    EXPECT_NEAR(tipAngle(s), 90, 1e-3f);

    // lying on its side: nothing below the ground, the side resting on it, lower than it stood
    Mat4 model = modelMotion(s, ext);
    float lowest = 1e9f, highest = -1e9f;
    for (const Mesh::Part& p : mesh.parts())
        for (float x : {-0.5f, 0.5f})
            for (float y : {-0.5f, 0.5f})
                for (float z : {-0.5f, 0.5f}) {
                    Vec3 c = (model * partMotion(p, s) * partPlacement(p)).transformPoint({x, y, z});
                    lowest = std::min(lowest, c.y);
                    highest = std::max(highest, c.y);
                }
    EXPECT_NEAR(lowest, 0, 0.02f);
    EXPECT_LT(highest, ext.height * 0.8f);

    // coming back to life (a reused object) stands it up again
    advancePose(s, Motion{}, 1.0f / 60);
    EXPECT_EQ(tipAngle(s), 0);
}

TEST(ModelPose, LegsSwingInDiagonalPairsWiderAndFasterWhenRunning) {
    Mesh mesh = quadruped();
    const auto& parts = mesh.parts();
    const Mesh::Part &frontLeft = parts[2], &frontRight = parts[3], &backLeft = parts[4], &backRight = parts[5];

    PoseState idle;
    run(idle, Motion{}, 1);
    EXPECT_NEAR(footOf(frontLeft, idle).z, frontLeft.offset.z, 1e-4f);  // standing still: legs straight down

    auto stride = [&](const Motion& m) {
        PoseState s;
        float widest = 0;
        double travelled = 0, before = 0;
        for (int i = 0; i < 120; ++i) {
            before = s.gaitPhase;
            advancePose(s, m, 1.0f / 60);
            travelled += std::fmod(s.gaitPhase - before + 2 * 3.14159265, 2 * 3.14159265);
            float fl = footOf(frontLeft, s).z - frontLeft.offset.z, br = footOf(backRight, s).z - backRight.offset.z;
            float fr = footOf(frontRight, s).z - frontRight.offset.z, bl = footOf(backLeft, s).z - backLeft.offset.z;
            EXPECT_NEAR(fl, br, 1e-4f);   // a diagonal pair moves together
            EXPECT_NEAR(fl, -fr, 1e-4f);  // against the other pair
            EXPECT_NEAR(fr, bl, 1e-4f);
            widest = std::max(widest, std::fabs(fl));
        }
        return std::pair<float, double>(widest, travelled);
    };
    Motion walk, gallop;
    walk.walk = true;
    gallop.run = true;
    auto [walkSwing, walkCycles] = stride(walk);
    auto [runSwing, runCycles] = stride(gallop);
    EXPECT_GT(walkSwing, 0.1f);
    EXPECT_GT(runSwing, walkSwing * 1.3f);
    EXPECT_GT(runCycles, walkCycles * 1.4);
}

TEST(ModelPose, WingsFlapAttacksLungeAndAFrozenMachineHoldsThePose) {
    Mesh mesh = quadruped();
    const Mesh::Part &head = mesh.parts()[1], &wing = mesh.parts()[6];
    ModelExtent ext = extentOf(mesh);

    Motion fly;
    fly.walk = true;
    PoseState s;
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 90; ++i) {
        advancePose(s, fly, 1.0f / 60);
        Vec3 tip = (partMotion(wing, s) * partPlacement(wing)).transformPoint({-0.5f, 0, 0});
        low = std::min(low, tip.y);
        high = std::max(high, tip.y);
    }
    EXPECT_GT(high - low, 0.3f);  // the wing tip beats up and down

    Motion attack;
    attack.attack = true;
    PoseState a;
    float furthest = 0;
    for (int i = 0; i < 60; ++i) {
        advancePose(a, attack, 1.0f / 60);
        Vec3 nose = (modelMotion(a, ext) * partMotion(head, a) * partPlacement(head)).transformPoint({0, 0, 0.5f});
        furthest = std::max(furthest, nose.z - (head.offset.z + head.size.z * 0.5f));
    }
    EXPECT_GT(furthest, 0.3f);  // the head lunges forward

    Motion frozen = fly;
    frozen.frozen = true;
    PoseState held = s;
    run(held, frozen, 1);
    EXPECT_EQ(held.gaitPhase, s.gaitPhase);
    EXPECT_EQ(held.flapPhase, s.flapPhase);
}

TEST(ModelPose, EachDrawnObjectKeepsItsStateUntilItIsGoneOrNotDrawn) {
    auto w = desktop_test::makeWorld();
    SceneObject* deer = w->createObject("Deer");
    SceneObject* wolf = w->createObject("Wolf");
    Animator anim;
    Motion dead;
    dead.die = true;
    advancePose(anim.stateFor(*deer), dead, 0.3f);
    anim.stateFor(*wolf);
    anim.sweep();
    EXPECT_EQ(anim.size(), 2u);
    EXPECT_GE(anim.stateFor(*deer).dying, 0.3f - 1e-6f);  // the same state next frame
    EXPECT_LT(anim.stateFor(*wolf).dying, 0);

    anim.sweep();
    anim.stateFor(*deer);  // the wolf is not drawn this frame
    anim.sweep();
    EXPECT_EQ(anim.size(), 1u);

    anim.stateFor(*deer);  // drawn this frame, and destroyed at its end
    w->destroy(deer);
    w->flushEndOfFrame();
    anim.sweep();
    EXPECT_EQ(anim.size(), 0u);  // gone with its object

    SceneObject* fresh = w->createObject("Deer");
    EXPECT_LT(anim.stateFor(*fresh).dying, 0);  // a new object starts alive
}

}  // namespace
