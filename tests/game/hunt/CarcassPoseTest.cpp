// The shipped animals' "Die": played once and held, it ends with the animal down on the ground,
// its head and hips far below where they stood, and not back on its feet however long it lies.
#include <gtest/gtest.h>

#include "platform/core/Model.h"
#include "platform/model/ModelAnimator.h"
#include "platform/model/Pose.h"
#include "tests/game/GameWorld.h"

using namespace platform;

namespace {

float heightOf(const ModelData& m, const ModelClip& clip, float time, int node) {
    Pose pose;
    sampleClip(m, clip, time, pose);
    std::vector<Mat4> at;
    nodeMatrices(m, pose, at);
    return at[static_cast<size_t>(node)].m[13];  // the node's height in the model's space
}

TEST(Carcass, EveryAnimalsDieEndsLyingDownAndHoldsThere) {
    EXPECT_FALSE(clipLoops("Die"));
    int animals = 0;
    for (const Asset* asset : testing_support::gameContent()->assets()) {
        const auto* model = dynamic_cast<const Model*>(asset);
        if (!model || model->info().category != "animal" || model->name() == "eagle")
            continue;  // a bird drops from the sky
        SCOPED_TRACE(model->name());
        ModelData m;
        std::string error;
        ASSERT_TRUE(readModelFile(model->info().path, m, error)) << error;
        const int die = m.findClip("Die");
        ASSERT_GE(die, 0);
        const ModelClip& clip = m.clips[static_cast<size_t>(die)];
        for (const char* part : {"hips", "head"}) {
            const int node = m.findNode(part);
            ASSERT_GE(node, 0) << part;
            const float standing = heightOf(m, clip, 0, node), down = heightOf(m, clip, clip.duration, node);
            EXPECT_LT(down, standing * 0.6f) << part << " from " << standing << " to " << down;
            EXPECT_FLOAT_EQ(heightOf(m, clip, clip.duration + 30, node), down);  // held
        }
        ++animals;
    }
    EXPECT_GE(animals, 9);
}

}  // namespace
