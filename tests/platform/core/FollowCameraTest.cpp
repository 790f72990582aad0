// The follow camera kept out of the trees: where the line from its target back to it enters a
// tree's box it comes in to the last clear point; a tree off that line, or a plant too low to be
// inside, leaves it where it would be.
#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/core/Model.h"
#include "platform/core/Renderer.h"
#include "tests/platform/physics/PhysicsFixture.h"

using namespace physics_test;

namespace {

Model plant(const char* name, float height) {
    Model::Info info;
    info.category = "plant";
    info.boundsMin = {-2, 0, -2};
    info.boundsMax = {2, height, 2};
    return Model(name, info);
}

TEST(FollowCamera, ComesInAlongItsLineToTheLastPointClearOfATree) {
    const Model tree = plant("tree", 8), bush = plant("bush", 1.2f);
    struct Case {
        const char* what;
        const Model* model;
        Vec3 at;
        float expectZ;  // where the camera ends, on its line behind the target at z = 10
    };
    for (const Case c : {Case{"a tree on the line", &tree, {0, 0, 5}, 7.3f}, Case{"a tree aside", &tree, {9, 0, 5}, 4},
                         Case{"a bush on the line", &bush, {0, 0, 5}, 4}}) {
        SCOPED_TRACE(c.what);
        auto w = makeWorld();
        object(*w, "Tree", c.at)->addComponent<Renderer>()->model = c.model;
        SceneObject* target = object(*w, "Target", {0, 1, 10});
        auto* rig = object(*w, "Cam", {0, 2, 20})->addComponent<FollowCamera>();
        rig->distance = 6;
        rig->height = 1;
        rig->smoothing = 1000;  // there at once
        rig->clearOfTrees = true;
        rig->setTarget(Ref<SceneObject>(target));
        run(*w, 2);
        const Vec3 p = rig->transform().position();
        EXPECT_NEAR(p.z, c.expectZ, 0.02f);
        EXPECT_NEAR(p.x, 0, 1e-4f);
        // still looking at its target from its own line
        EXPECT_NEAR(p.y, 1 + (10 - p.z) / 6, 0.02f);
    }
}

}  // namespace
