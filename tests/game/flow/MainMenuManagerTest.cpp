// The menu on its real scene: the continue rule, the showcase's wrap and sound table, the
// confirmation with odd environment numbers, and level markers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "game/flow/LevelUnlock.h"
#include "game/flow/MainMenuManager.h"
#include "tests/game/GameWorld.h"

using game::MainMenuManager;
using platform::SceneObject;

namespace {

// Opens the real menu scene in a new world for each menu case and drives it as the buttons would,
// by stepping the showcase and confirming an entry. The tests pass state in through the store
// (last level, continue flag, environment) and read results from the store, from which panels are
// active and from the components of the showcase entries. The level marker is tested apart, on
// hand-made objects without the menu.
constexpr float kStep = 1.0f / 60.0f;

// Values the menu reads as it starts must be in the store before this call; the frame run here
// lets it act on them.
MainMenuManager& openMenu(platform::World& w) {
    w.loadSceneNow(w.buildIndexOf("MainMenu"));
    w.runFrame(kStep);
    return *w.findComponent<MainMenuManager>();
}

// Modes are five levels long, so a last level of 4 continues to 5, while 5, 70 or 75 ends its mode
// and opens the mode selection. Zero and negative numbers also lead there and leave the stored
// level untouched.
TEST(MainMenu, ContinueRuleGoesOnWithinAModeAndBackToTheModesAtItsEnd) {
    struct Case {
        int last;
        bool continues;
    } cases[] = {{4, true},   {1, true},   {71, true}, {74, true},  {5, false}, {10, false},
                 {70, false}, {75, false}, {0, false}, {-3, false}, {80, false}};
    for (auto& c : cases) {
        auto w = testing_support::makeGameWorld();
        w->store().writeInt("isnext", 1);
        w->store().writeInt("Levels_no", c.last);
        MainMenuManager& m = openMenu(*w);
        // The continue flag is used up on reading, whichever way the rule goes, so a later opening
        // of the menu does not continue again.
        EXPECT_EQ(w->store().readInt("isnext"), 0) << c.last;
        EXPECT_FALSE(m.MainCanvas->activeSelf()) << c.last;
        EXPECT_EQ(m.Mode_Selection_Panel->activeSelf(), !c.continues) << c.last;
        EXPECT_EQ(m.temp, c.continues ? c.last + 1 : 0) << c.last;
        EXPECT_EQ(w->store().readInt("Levels_no"), c.continues ? c.last + 1 : c.last) << c.last;
    }
}

TEST(MainMenu, ShowcaseStepsWrapAndSwitchTheEntriesSounds) {
    auto w = testing_support::makeGameWorld();
    MainMenuManager& m = openMenu(*w);
    auto sound = [&](int i) {
        return m.Vehicles[static_cast<size_t>(i)]->getComponent<platform::AudioSource>()->enabled();
    };
    // The wolf is entry 3, the one whose motion is switched as well as its sound: entry 4 turns it
    // off, entry 3 turns it on, and entry 0 leaves it alone.
    auto wolfMotion = [&] { return m.Vehicles[3]->getComponent<platform::StateMachine>()->enabled(); };
    m.levelsInventroy_explore(-1);  // from 0 back to the last entry
    EXPECT_EQ(w->store().readInt("busno"), 4);
    EXPECT_TRUE(sound(4));
    EXPECT_FALSE(sound(0));
    EXPECT_FALSE(wolfMotion());
    m.levelsInventroy_explore(-1);
    EXPECT_TRUE(sound(3));
    EXPECT_TRUE(wolfMotion());
    m.levelsInventroy_explore(2);  // from 3: past the end lands on 0, not 1
    EXPECT_EQ(w->store().readInt("busno"), 0);
    EXPECT_TRUE(sound(0));
    for (int i = 1; i < 5; ++i) EXPECT_FALSE(sound(i)) << i;
    EXPECT_TRUE(wolfMotion());  // unchanged from entry 0
    EXPECT_THAT(w->log().lines(), testing::Contains("index : 0"));
}

// The buttons pass +1 and -1; a binding may pass any step, up to the integer's limits: it wraps
// past the ends like any other, the sum never overflowing.
TEST(MainMenu, ShowcaseStepsNearTheIntegerLimitsWrapLikeAnyOther) {
    auto w = testing_support::makeGameWorld();
    MainMenuManager& m = openMenu(*w);
    struct Case {
        int32_t from, step, to;
    };
    // A step past an end lands on the opposite end and does not wrap by remainder: 1 + INT32_MAX
    // is 2147483648, whose remainder by 5 would be 3, yet 0 is expected. 4 + (INT32_MAX - 4) is
    // the largest sum that still fits. One menu serves all the cases, so each first walks to its
    // start by single steps, relying on the plain wrap from 4 to 0.
    for (const Case& c : {Case{1, INT32_MAX, 0},
                          {4, INT32_MAX, 0},
                          {0, INT32_MIN, 4},
                          {3, INT32_MIN, 4},
                          {4, INT32_MAX - 4, 0},
                          {2, 1, 3},
                          {0, -1, 4},
                          {4, 1, 0}}) {
        while (w->store().readInt("busno") != c.from) m.levelsInventroy_explore(1);
        m.levelsInventroy_explore(c.step);
        EXPECT_EQ(w->store().readInt("busno"), c.to) << c.from << " + " << c.step;
    }
}

// The showcase camera glides to its entry in time, not in frames: a second at 15 or at 120 frames
// a second leaves the same gap (6 % of it closed each sixtieth of a second).
TEST(MainMenu, ShowcaseGlideTakesTheSameTimeAtAnyFrameRate) {
    for (float fps : {15.0f, 60.0f, 120.0f}) {
        auto w = testing_support::makeGameWorld();
        MainMenuManager& m = openMenu(*w);
        m.levelsInventroy_explore(1);  // the second entry
        const platform::Vec3 target =
            m.Points[static_cast<size_t>(w->store().readInt("busno"))]->transform().position();
        // Placed by hand so that the starting gap is exactly 20, wherever the step left the
        // camera.
        m.Cam->transform().setPosition(target + platform::Vec3{20, 0, 0});
        for (int i = 0; i < static_cast<int>(fps); ++i) w->runFrame(1.0f / fps);
        const float gap = (m.Cam->transform().position() - target).length();
        // The expected gap is about 0.49. Closing 6 % per frame instead would leave about 7.9 at
        // 15 fps and 0.01 at 120 fps, both well outside the tolerance.
        EXPECT_NEAR(gap, 20 * std::pow(0.94f, 60.0f), 0.02f) << fps << " fps";
    }
}

TEST(MainMenu, ConfirmingWithAnUnknownEnvironmentLeavesTheGroupsAsTheyWere) {
    auto w = testing_support::makeGameWorld();
    MainMenuManager& m = openMenu(*w);
    w->store().writeInt("Env_s", 5);
    m.SelectFun();
    // The unknown number affects only the environment groups; the level panel still opens and the
    // selection closes.
    EXPECT_TRUE(m.level_Deer_P->activeSelf());
    EXPECT_TRUE(m.Deer_Enviromnts[0]->activeSelf());  // as the scene has them
    EXPECT_FALSE(m.Deer_Enviromnts[1]->activeSelf());
    EXPECT_FALSE(m.AnimalSelection_Panel->activeSelf());
}

TEST(MainMenu, ASixthEntryConfirmedRebuildsTheButtonsButOpensNoPanel) {
    auto w = testing_support::makeGameWorld();
    MainMenuManager& m = openMenu(*w);
    // Both lists grow together because one index picks the entry and its camera point. The wrap
    // follows the list's length, so five steps from 0 now stop at 5 and do not return to 0.
    m.Vehicles.push_back(m.Vehicles[0]);
    m.Points.push_back(m.Points[0]);
    m.AnimalSelection_Panel->setActive(true);
    for (int i = 0; i < 5; ++i) m.levelsInventroy_explore(1);
    // Enabled by hand so that finding it disabled afterwards proves the buttons were rebuilt.
    m.Levelbtns[3]->interactable = true;
    m.SelectFun();
    EXPECT_FALSE(m.Levelbtns[3]->interactable);
    EXPECT_FALSE(m.Anima->activeSelf());
    EXPECT_TRUE(m.AnimalSelection_Panel->activeSelf());
    for (auto* panel : {&m.level_Deer_P, &m.level_Bear_P, &m.level_Lion_P, &m.level_Wolf_P, &m.level_Ele_P})
        EXPECT_FALSE((*panel)->activeSelf());
}

TEST(LevelUnlock, MarkersShowTheLockByTheirNumber) {
    auto w = testing_support::makeGameWorld();
    const platform::Sprite* lock =
        dynamic_cast<const platform::Sprite*>(testing_support::gameContent()->asset("sprite", "lock"));
    const platform::Sprite* badge =
        dynamic_cast<const platform::Sprite*>(testing_support::gameContent()->asset("sprite", "badge"));
    for (const char* name : {"12", "0", "seven", "3x"}) {
        auto o = w->createDetached(name);
        // The badge goes in first, so a marker that was left alone can be told from one that was
        // given the lock.
        o->addComponent<platform::Image>()->sprite = badge;
        o->addComponent<game::LevelUnlock>()->Locked = lock;
        w->place(std::move(o));
    }
    w->runFrame(kStep);
    EXPECT_EQ(w->find("12")->getComponent<platform::Image>()->sprite, lock);
    EXPECT_EQ(w->find("0")->getComponent<platform::Image>()->sprite, badge);
    EXPECT_EQ(w->find("seven")->getComponent<platform::Image>()->sprite, badge);  // not a number: a warning, no change
    EXPECT_EQ(w->find("3x")->getComponent<platform::Image>()->sprite, badge);
    // One warning each for "seven" and "3x"; the latter shows that leading digits are not enough,
    // while "0" is a valid number and gives none.
    EXPECT_EQ(w->warnings().lines().size(), 2u);
}

}  // namespace
