// Models read from binary glTF: geometry, colours, skins, clips and named nodes land in the
// engine's left-handed space; clips are sampled and cross-faded; the animator follows a state
// machine's parameters at the ground speed; damaged files are refused with their name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/model/ModelAnimator.h"
#include "platform/scene/Content.h"
#include "tests/platform/model/GltfBuilder.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

void expectNear(const Vec3& got, const Vec3& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol) << "x";
    EXPECT_NEAR(got.y, want.y, tol) << "y";
    EXPECT_NEAR(got.z, want.z, tol) << "z";
}

ModelData readBar() {
    ModelData m;
    std::string error;
    EXPECT_TRUE(readModelBytes(model_test::skinnedBar().glb(), "bar.glb", m, error)) << error;
    return m;
}

Vec3 at(const ModelVertex& v) { return {v.position[0], v.position[1], v.position[2]}; }

// The skinned position of the first vertex of the bar near `file` (a point given in the file's
// own space), with the pose's joint matrices.
Vec3 skinnedNear(const ModelData& m, const Pose& pose, Vec3 file) {
    const Vec3 engine{-file.x, file.y, file.z};
    std::vector<Mat4> nodes, joints;
    nodeMatrices(m, pose, nodes);
    jointMatrices(m.skins[0], nodes, joints);
    for (const ModelVertex& v : m.meshes[0].primitives[0].vertices)
        if (Vec3::distance(at(v), engine) < 1e-4f) return skinPoint(v, joints);
    ADD_FAILURE() << "no vertex at the point";
    return {};
}

TEST(Model, AFileIsReadIntoTheEnginesSpaceWithItsColoursSkinClipsAndNodes) {
    ModelData m = readBar();
    ASSERT_EQ(m.meshes.size(), 1u);
    const ModelPrimitive& p = m.meshes[0].primitives[0];
    ASSERT_EQ(p.vertices.size(), 48u);
    EXPECT_EQ(m.triangles(), 24);
    // mirrored on x: the bar stands on the engine's left of the origin, facing the same way
    expectNear(m.boundsMin, {-0.7f, 0, -0.1f});
    expectNear(m.boundsMax, {-0.3f, 2, 0.1f});
    // and its triangles still face out (wound the other way round, as the engine draws them)
    for (size_t t = 0; t < p.indices.size(); t += 3) {
        const Vec3 a = at(p.vertices[p.indices[t]]), b = at(p.vertices[p.indices[t + 1]]),
                   c = at(p.vertices[p.indices[t + 2]]);
        const Vec3 centre{-0.5f, t < 36 ? 0.5f : 1.5f, 0};  // the lower box, then the upper
        const Vec3 n = Vec3::cross(b - a, c - a);
        EXPECT_GT(Vec3::dot(n, (a + b + c) / 3.0f - centre), 0) << "triangle " << t / 3;
        const ModelVertex& v = p.vertices[p.indices[t]];
        EXPECT_GT(Vec3::dot(Vec3{v.normal[0], v.normal[1], v.normal[2]}, n), 0) << "normal of triangle " << t / 3;
    }
    EXPECT_NEAR(p.vertices[0].color[0], 0.9f, 1e-5f);   // red below
    EXPECT_NEAR(p.vertices[47].color[2], 0.9f, 1e-5f);  // blue above
    EXPECT_EQ(p.vertices[47].joints[0], 1);
    ASSERT_EQ(m.skins.size(), 1u);
    EXPECT_EQ(m.skins[0].joints.size(), 2u);
    ASSERT_GE(m.findNode("muzzle"), 0);
    expectNear(m.nodes[static_cast<size_t>(m.findNode("muzzle"))].rest.translation, {-0.5f, 2, 0});
    EXPECT_EQ(m.findNode("wheel_fl"), -1);
    ASSERT_GE(m.findClip("Walk"), 0);
    EXPECT_FLOAT_EQ(m.clips[static_cast<size_t>(m.findClip("Walk"))].duration, 1.0f);
    EXPECT_FLOAT_EQ(m.clips[static_cast<size_t>(m.findClip("Die"))].duration, 0.5f);
    ASSERT_EQ(m.materials.size(), 1u);
    EXPECT_EQ(m.materials[0].alpha, ModelMaterial::Alpha::Opaque);
}

TEST(Model, AClipSampledAndCrossFadedMovesTheSkinAsTheFileMeansIt) {
    ModelData m = readBar();
    const ModelClip& walk = m.clips[static_cast<size_t>(m.findClip("Walk"))];
    Pose rest, half, quarter, blended;
    restPose(m, rest);
    sampleClip(m, walk, 0.5f, half);
    sampleClip(m, walk, 0.25f, quarter);
    // the file turns the tip 90 degrees about its +z: its top right corner (0.7, 2) swings about
    // (0, 1) to (-1, 1.7); mirrored into the engine, (1, 1.7)
    expectNear(skinnedNear(m, half, {0.7f, 2, 0.1f}), {1, 1.7f, 0.1f});
    expectNear(skinnedNear(m, rest, {0.7f, 2, 0.1f}), {-0.7f, 2, 0.1f});
    // the lower half, on the root, does not move
    expectNear(skinnedNear(m, half, {0.7f, 0, 0.1f}), {-0.7f, 0, 0.1f});
    // halfway through the swing, and halfway between rest and the full swing, is 45 degrees
    const int tip = m.findNode("tip");
    EXPECT_NEAR(Quat::angle(quarter.nodes[static_cast<size_t>(tip)].rotation, Quat::identity()), 45, 0.5f);
    blendPoses(rest, half, 0.5f, blended);
    EXPECT_NEAR(Quat::angle(blended.nodes[static_cast<size_t>(tip)].rotation, Quat::identity()), 45, 0.5f);
    // time past the end holds the last key
    Pose die;
    sampleClip(m, m.clips[static_cast<size_t>(m.findClip("Die"))], 7.0f, die);
    EXPECT_NEAR(Quat::angle(die.nodes[static_cast<size_t>(m.findNode("root"))].rotation, Quat::identity()), 90, 0.5f);
}

Model barInfo() {
    Model::Info info;
    info.clips = {{"Walk", 1.0f, 2.0f}, {"Die", 0.5f, 0}, {"Idle", 2.0f, 0}};
    return Model("bar", info);
}

TEST(Model, TheAnimatorFollowsTheParametersAndFadesBetweenClips) {
    ModelData m = readBar();
    struct Case {
        AnimationInput in;
        const char* clip;
    };
    AnimationInput walk, run, attack, idle, carcass;
    walk.walk = true;
    run.run = true;        // the bar has no "Run": it walks
    attack.attack = true;  // nor an "Attack": it idles
    carcass.driven = false;
    carcass.fixedClip = "Die";
    for (const Case& c :
         {Case{walk, "Walk"}, Case{run, "Walk"}, Case{attack, "Idle"}, Case{idle, "Idle"}, Case{carcass, "Die"}}) {
        int got = ModelAnimator::choose(m, c.in, false);
        ASSERT_GE(got, 0);
        EXPECT_EQ(m.clips[static_cast<size_t>(got)].name, c.clip);
    }

    const Model info = barInfo();
    ModelAnimator a;
    a.update(m, &info, idle, 0.1f);
    EXPECT_EQ(a.fade(), 1.0f);  // the first clip shows at once
    walk.groundSpeed = 3;       // the clip's feet travel 2 m/s: it plays at 1.5x
    a.update(m, &info, walk, 0.1f);
    EXPECT_EQ(m.clips[static_cast<size_t>(a.clip())].name, "Walk");
    EXPECT_NEAR(a.fade(), 0.5f, 1e-4f);
    EXPECT_NEAR(a.rate(), 1.5f, 1e-4f);
    EXPECT_NEAR(a.time(), 0.15, 1e-4);
    a.update(m, &info, walk, 0.1f);
    EXPECT_NEAR(a.fade(), 1.0f, 1e-4f);
    walk.groundSpeed = 0.01f;  // all but standing: the slowest stride, not a frozen one
    a.update(m, &info, walk, 0.1f);
    EXPECT_NEAR(a.rate(), ModelAnimator::kMinRate, 1e-4f);

    // "Die" comes as a pulse; the body goes down and stays down, at its last pose
    AnimationInput die;
    die.die = true;
    a.update(m, &info, die, 0.1f);
    walk.groundSpeed = 5;
    for (int i = 0; i < 30; ++i) a.update(m, &info, walk, 0.1f);
    EXPECT_TRUE(a.dead());
    EXPECT_EQ(m.clips[static_cast<size_t>(a.clip())].name, "Die");
    EXPECT_NEAR(a.time(), 0.5, 1e-4);
    Pose pose;
    a.pose(m, pose);
    EXPECT_NEAR(Quat::angle(pose.nodes[static_cast<size_t>(m.findNode("root"))].rotation, Quat::identity()), 90, 0.5f);
}

// A byte of the file's binary chunk changed to make one accessor reach past its buffer.
std::vector<uint8_t> withAccessorPastItsBuffer() {
    model_test::GltfBuilder b = model_test::skinnedBar();
    b.m.accessors[0].count = 100000;
    return b.glb();
}

std::vector<uint8_t> withTooManyJoints() {
    model_test::GltfBuilder b = model_test::skinnedBar();
    std::vector<float> ib;
    for (int j = 0; j < 60; ++j) {
        b.m.skins[0].joints.push_back(b.node("extra" + std::to_string(j)));
        for (int k = 0; k < 16; ++k) ib.push_back(k % 5 == 0 ? 1.0f : 0.0f);
    }
    return b.glb();
}

std::vector<uint8_t> withAJointTheSkinLacks() {
    model_test::GltfBuilder b = model_test::skinnedBar();
    b.m.skins[0].joints.pop_back();
    b.m.skins[0].inverseBindMatrices = -1;
    return b.glb();
}

TEST(Model, ADamagedFileIsRefusedWithItsNameAndWhatIsWrong) {
    std::vector<uint8_t> good = model_test::skinnedBar().glb();
    std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    std::vector<uint8_t> text{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', ',',
                              ' ', 'n', 'o', 't', ' ', 'a', ' ', 'm', 'o', 'd', 'e', 'l'};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* says;
    };
    for (const Case& c : {Case{"empty", {}, "too short"}, Case{"text", text, ""}, Case{"truncated", truncated, ""},
                          Case{"accessor", withAccessorPastItsBuffer(), "past its buffer"},
                          Case{"joints", withTooManyJoints(), "more than the 48"},
                          Case{"skin", withAJointTheSkinLacks(), "a joint its skin does not have"}}) {
        ModelData m;
        std::string error;
        EXPECT_FALSE(readModelBytes(c.bytes, "broken.glb", m, error)) << c.what;
        EXPECT_EQ(error.rfind("broken.glb: ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
    ModelData m;
    std::string error;
    EXPECT_FALSE(readModelFile("/nonexistent/deer.glb", m, error));
    EXPECT_NE(error.find("/nonexistent/deer.glb"), std::string::npos) << error;
}

TEST(Model, TheContentListsModelsByFileNameAndReportsAMissingFile) {
    const fs::path dir = fs::temp_directory_path() / ("hunt-models-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "models");
    std::ofstream(dir / "index.json") << R"({"scenes": [], "templates": []})";
    std::ofstream(dir / "assets.json") << R"({"models": {
        "bar": {"file": "bar.glb", "kind": "animal", "clips": {"Walk": {"duration": 1, "speed": 2}},
                "bounds": [[-1, 0, -1], [1, 2, 1]], "nodes": ["muzzle"]},
        "gone": {"file": "gone.glb"},
        "sneaky": {"file": "../index.json"}}})";
    model_test::skinnedBar().write((dir / "models" / "bar.glb").string());
    std::string err;
    auto content = Content::load(dir.string(), err);
    ASSERT_TRUE(content) << err;
    auto* bar = dynamic_cast<const Model*>(content->asset("model", "bar"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->path(), (dir / "models" / "bar.glb").string());
    ASSERT_TRUE(bar->clip("Walk"));
    EXPECT_FLOAT_EQ(bar->clip("Walk")->speed, 2);
    EXPECT_EQ(bar->info().category, "animal");
    EXPECT_FLOAT_EQ(bar->info().boundsMax.y, 2);
    EXPECT_TRUE(content->asset("model", "gone"));  // listed, drawn as its primitive
    EXPECT_FALSE(content->asset("model", "sneaky"));
    std::string issues;
    for (const ContentIssue& i : content->issues()) issues += i.text() + "\n";
    EXPECT_NE(issues.find("models/gone.glb is missing"), std::string::npos) << issues;
    EXPECT_NE(issues.find("\"../index.json\" is not a model file name"), std::string::npos) << issues;
    EXPECT_EQ(issues.find("bar.glb"), std::string::npos) << issues;
    fs::remove_all(dir);
}

}  // namespace

// The drawn model follows its rig's animator: the same clip by name (the files may list clips in
// another order), at the same time, through a cross-fade.
TEST(ModelAnimatorFollow, TakesTheClipByNameAndItsTime) {
    ModelData rig, drawn;
    for (const char* n : {"Idle", "Run", "Walk"}) rig.clips.push_back({n, 1.0f, {}});
    for (const char* n : {"Walk", "Idle", "Run"}) drawn.clips.push_back({n, 1.0f, {}});
    ModelAnimator a, b;
    AnimationInput in;
    a.update(rig, nullptr, in, 0.3f);
    in.run = true;
    a.update(rig, nullptr, in, 0.05f);  // into "Run", fading
    b.follow(a, rig, drawn);
    EXPECT_EQ(drawn.clips[static_cast<size_t>(b.clip())].name, "Run");
    EXPECT_DOUBLE_EQ(b.time(), a.time());
    EXPECT_FLOAT_EQ(b.fade(), a.fade());
    EXPECT_LT(b.fade(), 1.0f);
}
