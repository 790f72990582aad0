// Patrols, runners and circuits on small hand-built levels.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/hunt/AnimalPetrol.h"
#include "tests/game/hunt/HuntFixture.h"

using namespace platform;
using game::AnimalAI;
using game::AnimalPetrol;
using hunt_test::Hunt;
using hunt_test::kStep;

namespace {

TEST_F(Hunt, NothingPatrolsUntilEightSecondsAfterOKAndArrivalAtTwoUnitsCounts) {
    makeLevel(3);
    auto goal = w->createObject("MoveTowards");
    goal->transform().setPosition({40, 0, 0});
    SceneObject* deer = animal("Deer", {0, 0, 0});
    auto* patrol = deer->addComponent<AnimalPetrol>();
    patrol->speed = 10;
    patrol->Distance = 2;
    seconds(20);  // the instruction is still shown: the level has not started
    EXPECT_NEAR(deer->transform().position().x, 0, 1e-4);
    EXPECT_FALSE(patrol->moving());
    gm->GameManagerUIFunc("OK");
    seconds(7.9f);
    EXPECT_NEAR(deer->transform().position().x, 0, 1e-4);
    seconds(4);
    EXPECT_FALSE(patrol->moving());  // arrived: 38 units at 10 a second
    EXPECT_NEAR(deer->transform().position().x, 38, 0.2);
    seconds(3.1f);
    EXPECT_TRUE(gm->isFail);
}

// Level 3 both takes alarm and has runners: an alarmed runner flees over the mesh like any ground
// animal until its run starts, and from then on runs straight for its goal, alarm or not.
TEST_F(Hunt, AnAlarmedRunnerFleesOverTheMeshThenItsRunTakesOver) {
    makeLevel(3);
    auto goal = w->createObject("MoveTowards");
    goal->transform().setPosition({-60, 0, 20});
    SceneObject* deer = animal("Deer", {10, 0, -30});  // 10 units east of the player
    auto* patrol = deer->addComponent<AnimalPetrol>();
    patrol->speed = 6;
    patrol->Distance = 2;
    frames(2);
    gm->GameManagerUIFunc("OK");
    holder->fire();
    seconds(3);
    EXPECT_TRUE(deer->getComponent<AnimalAI>()->isAlert());
    EXPECT_GT(deer->transform().position().x, 14);  // fleeing east, away from the player
    EXPECT_FALSE(patrol->moving());
    seconds(5.5f);  // the run has started
    ASSERT_TRUE(patrol->moving());
    const Vec3 from = deer->transform().position();
    seconds(2);
    const Vec3 to = deer->transform().position();
    const Vec3 goalAt = goal->transform().position();
    // two seconds at 6 a second, straight at the goal
    EXPECT_NEAR(Vec3::distance(from, goalAt) - Vec3::distance(to, goalAt), 12, 0.2);
    EXPECT_TRUE(deer->getComponent<AnimalAI>()->isAlert());
    seconds(20);
    EXPECT_FALSE(patrol->moving());  // arrived
    EXPECT_LE(Vec3::distance(deer->transform().position(), goalAt), 2.01f);
    EXPECT_TRUE(gm->isFail);
}

TEST_F(Hunt, TheCircuitOfLevelThirteenVisitsItsWaypointsInTurnAndNeverFails) {
    makeLevel(13);
    auto circuit = w->createDetached("Circuit");
    circuit->setTag("WayPoint");
    Vec3 points[] = {{10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    for (int i = 0; i < 3; ++i) {
        auto p = w->createDetached("P" + std::to_string(i));
        p->transform().setLocalPosition(points[i]);
        circuit->addChild(std::move(p));
    }
    w->place(std::move(circuit));
    SceneObject* deer = animal("Deer", {0, 0, 0});
    auto* patrol = deer->addComponent<AnimalPetrol>();
    patrol->speed = 20;
    patrol->Distance = 0;
    gm->GameManagerUIFunc("OK");
    std::vector<int> visits;
    for (int f = 0; f < 55 * 60; ++f) {  // within the countdown
        w->runFrame(kStep);
        for (int i = 0; i < 3; ++i)
            if (Vec3::distance(deer->transform().position(), points[i]) < 1e-3 &&
                (visits.empty() || visits.back() != i))
                visits.push_back(i);
    }
    EXPECT_THAT(std::vector<int>(visits.begin(), visits.begin() + 5), testing::ElementsAre(0, 1, 2, 0, 1));
    EXPECT_FALSE(gm->isFail);
}

}  // namespace
