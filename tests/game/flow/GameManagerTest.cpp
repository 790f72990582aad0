// The gameplay controller on the real gameplay scene: the countdown's formats, and levels the
// scene data does not cover.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/flow/GameManager.h"
#include "tests/game/GameWorld.h"

using game::GameManager;

namespace {

constexpr float kStep = 1.0f / 60.0f;

GameManager& loadLevel(platform::World& w, int levelsNo, int env = 0) {
    w.store().writeInt("Levels_no", levelsNo);
    w.store().writeInt("Env_s", env);
    w.loadSceneNow(w.buildIndexOf("GamePlay"));
    w.runFrame(kStep);
    return *w.findComponent<GameManager>();
}

TEST(GameManager, CountdownLabelShowsMinutesAndSecondsThenTheBlankedZero) {
    auto w = testing_support::makeGameWorld();
    GameManager& gm = loadLevel(*w, 2);
    const auto* left = gm.typeInfo().findField("m_leftTime");
    struct Case {
        float leftBefore;
        const char* label;
    } cases[] = {{59.98f + kStep, "00:59"},
                 {0.4f + kStep, "00:00"},
                 {10.5f + kStep, "00:10"},
                 {kStep, "00 : 00"},
                 {kStep * 0.5f, "00 : 00"}};
    for (auto& c : cases) {
        gm.m_startTimer = true;
        std::string err;
        ASSERT_TRUE(left->set(&gm, platform::Value(c.leftBefore), err));
        w->runFrame(kStep);
        EXPECT_EQ(gm.m_timerLabel->text, c.label) << c.leftBefore;
    }
    EXPECT_TRUE(gm.isFail);              // the first time-out failed the level
    EXPECT_EQ(gm.GetLeftMinutes(), -1);  // below zero the minutes round down
}

TEST(GameManager, ALevelNumberOutsideTheSceneDataIsWarnedAboutAndSkipped) {
    for (int stored : {0, 77, -5}) {
        auto w = testing_support::makeGameWorld();
        GameManager& gm = loadLevel(*w, stored, 7);
        EXPECT_EQ(gm.Levelno, stored - 1);
        for (auto& l : gm.Levels) EXPECT_FALSE(l->activeSelf());
        for (auto& e : gm.Enviroments) EXPECT_FALSE(e->activeSelf());
        EXPECT_FALSE(gm.Jeep->activeSelf());
        std::string all;
        for (auto& line : w->warnings().lines()) all += line + "\n";
        EXPECT_THAT(all, testing::HasSubstr("GameManager on GameManager: Levels[" + std::to_string(stored - 1) + "]"));
        EXPECT_THAT(all, testing::HasSubstr("Enviroments[7]"));
        // the level still plays: the countdown and the panels work
        gm.GameManagerUIFunc("OK");
        gm.LevelComp();
        EXPECT_TRUE(gm.isComp);
    }
}

TEST(GameManager, TheFirstControllerStaysRegisteredUntilItIsGone) {
    auto w = testing_support::makeGameWorld();
    GameManager& first = loadLevel(*w, 1);
    EXPECT_EQ(GameManager::instance.get(), &first);
    auto extra = w->createDetached("Second");
    extra->addComponent<GameManager>();
    w->place(std::move(extra));
    w->runFrame(kStep);
    EXPECT_EQ(GameManager::instance.get(), &first);
    w->loadScene("GamePlay");
    w->runFrame(kStep);  // the scene reloads at the end of this frame
    w->runFrame(kStep);  // and the new controller starts
    ASSERT_NE(GameManager::instance.get(), nullptr);
    EXPECT_EQ(GameManager::instance.get(), w->findComponent<GameManager>());  // the new scene's
}

}  // namespace
