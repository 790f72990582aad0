// The roster on small hand-built levels: its template lists, the spawn points, the kills that
// count toward the objective, and the kill check.
#include <gtest/gtest.h>

#include "tests/game/hunt/HuntFixture.h"

using namespace platform;
using game::AnimalAI;
using game::AnimalManager;
using hunt_test::Hunt;
using hunt_test::kStep;

namespace {

// Up to 49 each block of ten levels uses five lists, levelno / 10 * 5 + levelno % 5 + 1: 44 gives
// 20 + 4 + 1 = 25. From 50 the list is levelno - 24, so 74 gives 50. Outside 0 to 74 the answer is
// 0.
TEST(TemplateLists, LevelsNAndNPlusFiveShareAListBelowFiftyAndEachHasItsOwnAbove) {
    struct Case {
        int levelno;
        int list;
    } cases[] = {{0, 1},   {5, 1},   {1, 2},   {6, 2},   {3, 4},   {8, 4},   {4, 5},   {10, 6}, {15, 6},
                 {14, 10}, {19, 10}, {20, 11}, {44, 25}, {49, 25}, {50, 26}, {74, 50}, {75, 0}, {-1, 0}};
    for (auto& c : cases) EXPECT_EQ(AnimalManager::listNumber(c.levelno), c.list) << c.levelno;
}

TEST_F(Hunt, SpawnPointsGetClonesAtTheirWorldPositionWithTheirLocalRotation) {
    auto group = w->createDetached("Group");
    group->transform().setPosition({10, 0, 0});
    // This turn tells local from world rotation: the point has 90 degrees in the group but 135 in
    // the world, and the clone must show 90.
    group->transform().setRotation(Quat::euler(0, 45, 0));
    auto point = w->createDetached("Point");
    point->transform().setLocalPosition({0, 0, 5});
    point->transform().setLocalRotation(Quat::euler(0, 90, 0));
    group->addChild(std::move(point));
    SceneObject* g = w->place(std::move(group));
    auto tmpl = w->createDetached("Deer");
    tmpl->setTag("Hunt");
    SceneObject* proto = w->addPrototype(std::move(tmpl));

    auto roster = w->createDetached("Roster");
    auto* m = roster->addComponent<AnimalManager>();
    // Eleven entries make index 10 valid, and level 10 draws on list 6. Fields and stored number
    // are set while the roster is still detached, before it is placed.
    m->SpwanPoint.assign(11, Ref<SceneObject>(g));
    m->Level6Enemys = {Ref<SceneObject>(proto)};
    w->store().writeInt("Levels_no", 11);  // no controller: the level number comes from the store
    w->place(std::move(roster));
    w->runFrame(kStep);
    SceneObject* clone = w->findWithTag("Hunt");
    ASSERT_NE(clone, nullptr);
    Vec3 want = g->child(0)->transform().position();
    EXPECT_NEAR(Vec3::distance(clone->transform().position(), want), 0, 1e-4);
    EXPECT_LT(Quat::angle(clone->transform().rotation(), Quat::euler(0, 90, 0)), 0.01f);
    EXPECT_EQ(logCount("Level10"), 1);  // level 10: once per spawn point
}

TEST_F(Hunt, KillsCountTowardTheObjectiveAndCompleteThreeSecondsLater) {
    makeLevel(2);
    manager->AnimalKillCallBack();
    EXPECT_EQ(logCount("K1"), 1);
    seconds(4);
    EXPECT_FALSE(gm->isComp);
    // Level 2 asks for two kills: the first completed nothing in 4 s, and this one completes
    // between 2.9 and 3.1 s later.
    manager->AnimalKillCallBack();
    seconds(2.9f);
    EXPECT_FALSE(gm->isComp);
    seconds(0.2f);
    EXPECT_TRUE(gm->isComp);
    manager->AnimalKillCallBack();  // beyond the objective: one more completion, nothing changes
    seconds(3.5f);
    EXPECT_TRUE(gm->isComp);
    EXPECT_FALSE(gm->isFail);
}

TEST_F(Hunt, KillCheckFailsWithoutAKillAndAgainWithTooFewAtItsSecondTest) {
    makeLevel(0);
    SceneObject* deer = animal("Deer", {0, 0, 20});
    frames(1);
    deer->getComponent<AnimalAI>()->startSequence(manager->CheckKills());
    EXPECT_EQ(logCount("K3"), 1);
    // The first test falls at about 4 s and, with no kill, logs LevelF; the failure follows before
    // the second test at about 9 s.
    seconds(4.1f);
    EXPECT_EQ(logCount("LevelF"), 1);
    seconds(3.1f);
    EXPECT_TRUE(gm->isFail);
}

TEST_F(Hunt, KillCheckWithOneKillFailsAfterItsSecondTestWithoutLevelF) {
    makeLevel(0);
    SceneObject* deer = animal("Deer", {0, 0, 20});
    frames(1);
    deer->getComponent<AnimalAI>()->startSequence(manager->CheckKills());
    // This kill lands before the first test, which therefore passes; the second, five seconds
    // later, finds too few.
    manager->AnimalKillCallBack();
    seconds(4.1f + 5.0f);
    EXPECT_EQ(logCount("LevelF"), 0);
    EXPECT_FALSE(gm->isFail);
    seconds(3.1f);
    EXPECT_TRUE(gm->isFail);
}

TEST_F(Hunt, KillCheckOfARemovedAnimalEndsSilently) {
    makeLevel(0);
    SceneObject* deer = animal("Deer", {0, 0, 20});
    frames(1);
    // The animal's component runs the check, so the check ends with the animal; 12 s would cover
    // the failure of a check without kills.
    deer->getComponent<AnimalAI>()->startSequence(manager->CheckKills());
    w->destroy(deer);
    seconds(12);
    EXPECT_EQ(logCount("LevelF"), 0);
    EXPECT_FALSE(gm->isFail);
}

}  // namespace
