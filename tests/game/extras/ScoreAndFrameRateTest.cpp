// The score overlay's arithmetic and lines, and the frame-rate overlay's smoothing and format.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/extras/FPSDisplay.h"
#include "game/extras/ScoreManager.h"
#include "tests/game/GameWorld.h"

using game::FPSDisplay;
using game::ScoreManager;
using platform::Overlay;

namespace {

// Checks both overlays through the labels they drew in the last frame, so a change shows up in the
// text only after another frame has run. Score tests call the manager directly and then read its
// fields or the labels; time scale is slowed to tell game time, which the kill line follows, from
// real time, which the frame-rate display follows.
constexpr float kStep = 1.0f / 60.0f;

struct Fixture {
    std::unique_ptr<platform::World> w = testing_support::makeGameWorld();
    ScoreManager* score = nullptr;
    // One frame runs before any score is added, so the manager has started.
    Fixture() {
        score = w->createObject("Score")->addComponent<ScoreManager>();
        w->runFrame(kStep);
    }
    std::vector<std::string> labels() {
        std::vector<std::string> out;
        for (auto& l : Overlay::of(*w).lastFrame()) out.push_back(l.text);
        return out;
    }
    // The index is the drawing order: total, best distance, then the kill line. A label that was
    // not drawn makes `at` throw.
    const Overlay::DrawnLabel& label(size_t i) { return Overlay::of(*w).lastFrame().at(i); }
};

TEST(ScoreManager, PointsAreValueTimesDistanceBandTimesDistanceFactor) {
    struct Case {
        int32_t value;
        float distance;
        int32_t points;
    } cases[] = {
        {10, 1200, 10 * 5 * 121},
        {10, 35.5f, 10 * 1 * 4},
        {10, 500, 10 * 1 * 51},
        {10, 500.5f, 10 * 2 * 51},
        {10, 1000, 10 * 2 * 101},
        {10, 1500, 10 * 5 * 151},
        {10, 1500.5f, 10 * 10 * 151},
        {10, 9.99f, 10},
        {10, 10, 20},
        {0, 800, 0},
        {-5, 20, -5 * 3},
    };
    // A new fixture for each case, since the score accumulates.
    for (auto& c : cases) {
        Fixture f;
        f.score->AddScore(c.value, c.distance, 0);
        EXPECT_EQ(f.score->Score, c.points) << c.distance;
    }
}

TEST(ScoreManager, DrawsTheTotalTheBestAndTheLastKillForThreeSecondsOfGameTime) {
    Fixture f;
    // The factor is 35 whole tens plus one; the labels cut 352.7 to 352 and do not round it.
    f.score->AddScore(36, 352.7f, 1);  // 36 x 1 x 36 = 1296
    f.w->runFrame(kStep);
    EXPECT_THAT(f.labels(), testing::ElementsAre("SCORE 1296", "BEST 352 M.", "Head shot 352 M.\n+1296"));
    EXPECT_EQ(f.label(0).style.fontSize, 35);
    EXPECT_EQ(f.label(1).style.fontSize, 20);
    EXPECT_EQ(f.label(2).style.alignment, platform::TextAnchor::MiddleCenter);
    EXPECT_FLOAT_EQ(f.label(2).rect.x, 1920 * 0.5f - 150);
    EXPECT_GE(f.label(2).rect.y, 1080 * 0.5f + 40);  // below the aim point, clear of it

    f.w->setTimeScale(0.001f);  // paused: the line stays, its 3 seconds count in game time
    // 300 frames are 5 real seconds but only 0.005 seconds of game time.
    for (int i = 0; i < 300; ++i) f.w->runFrame(kStep);
    EXPECT_EQ(f.labels().size(), 3u);
    f.w->setTimeScale(1);
    // 181 frames are just over 3 seconds, one frame past the limit.
    for (int i = 0; i < 181; ++i) f.w->runFrame(kStep);
    EXPECT_THAT(f.labels(), testing::ElementsAre("SCORE 1296", "BEST 352 M."));
}

TEST(ScoreManager, AnUnknownBodyPartKeepsTheLastNameAndTheBestDistanceOnlyGrows) {
    Fixture f;
    f.score->AddScore(1, 20, 7);
    f.w->runFrame(kStep);
    EXPECT_EQ(f.labels().back(), " 20 M.\n+3");  // no name yet: the line begins with the space
    f.score->AddScore(1, 50, 3);
    f.score->AddScore(1, 50, -1);
    f.score->AddScore(1, 40, 0);
    f.w->runFrame(kStep);
    // Three hits fell in one frame: the line shows the last one's own points, 4 + 1 = 5, not their
    // sum.
    EXPECT_EQ(f.labels().back(), "Body shot 40 M.\n+5");
    EXPECT_FLOAT_EQ(f.score->BestDistance, 50);
}

TEST(FPSDisplay, SettlesOnTheRealFrameTimeAndDrawsAtTwoPercentOfTheScreenHeight) {
    auto w = testing_support::makeGameWorld();
    w->createObject("Fps")->addComponent<FPSDisplay>();
    w->setTimeScale(0.001f);  // real time, whatever the time scale
    // Five seconds of frames let the smoothed value converge on 1/60 s, which is 16.67 ms.
    for (int i = 0; i < 300; ++i) w->runFrame(kStep);
    const auto& l = Overlay::of(*w).lastFrame().at(0);
    EXPECT_EQ(l.text, "16.7 ms (60 fps)");
    // Two percent of 1080 is 21.6, cut to a whole number.
    EXPECT_EQ(l.style.fontSize, 21);
    EXPECT_FLOAT_EQ(l.rect.height, 21);
    EXPECT_FLOAT_EQ(l.rect.x, 480);  // the middle half of the top edge, clear of the corners' banners
    EXPECT_FLOAT_EQ(l.rect.width, 960);
    EXPECT_EQ(l.style.alignment, platform::TextAnchor::UpperCenter);
    // the player turned the frame rate off (a setting of the desktop): nothing is drawn
    w->system().setFrameRateShown(false);
    w->runFrame(kStep);
    EXPECT_TRUE(Overlay::of(*w).lastFrame().empty());
}

TEST(FPSDisplay, FormatRoundsHalvesAwayFromZero) {
    EXPECT_EQ(FPSDisplay::format(0.01665f), "16.7 ms (60 fps)");
    EXPECT_EQ(FPSDisplay::format(0.02f), "20.0 ms (50 fps)");
    EXPECT_EQ(FPSDisplay::format(0.008f), "8.0 ms (125 fps)");
    EXPECT_EQ(FPSDisplay::format(1.0f / 30.0f), "33.3 ms (30 fps)");
    // A zero frame time has no finite rate, so a symbol stands where the number would be.
    EXPECT_EQ(FPSDisplay::format(0.0f), "0.0 ms (\xE2\x88\x9E fps)");
}

}  // namespace
