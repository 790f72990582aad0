// The unlock ladder's three rules, on a store: initialisation, advance and reading.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/flow/Progress.h"

using namespace game::progress;
using platform::MemoryStore;

namespace {

TEST(LadderInitialisation, OpensTheFirstLevelOfEveryModeAndLeavesOtherValuesAlone) {
    MemoryStore s;
    s.writeInt("Level4", -2);
    s.writeInt("Level5", 3);
    initialiseLadder(s);
    for (int k = 1; k <= 16; ++k) {
        int want = k == 4 ? -2 : k == 5 ? 3 : 1;
        EXPECT_EQ(s.readInt(modeKey(k)), want) << k;
    }
    EXPECT_EQ(s.snapshot().size(), 16u);  // no other key written
    EXPECT_EQ(s.saveCount(), 14u);        // one save per key written
}

TEST(LadderAdvance, FollowsTheRangeTestAndTheComparisonForEveryMode) {
    struct Case {
        int n;
        const char* key;
        int before;
        int after;
        std::vector<std::string> log;
    } cases[] = {
        {4, "Level1", 5, 6, {"1"}},  // last level of mode 1
        {0, "Level1", 3, 3, {"1"}},  // below the highest open level: nothing written, "1" still logged
        {7, "Level2", 3, 4, {"4"}},  // i = 2, 3 >= 3
        {7, "Level2", 4, 4, {}},     // nothing written, nothing logged
        {67, "Level14", 2, 3, {}},   // mode 14 behaves as the others
        {74, "Level15", 5, 6, {}},   // the last level
        {70, "Level15", 0, 1, {}},   // a mode never initialised still advances
        {75, "Level15", 5, 5, {}},   // past the last mode
        {-1, "Level1", 1, 1, {}},    // a negative level matches no mode
    };
    for (const auto& c : cases) {
        MemoryStore s;
        platform::DebugLog log;
        s.writeInt(c.key, c.before);
        advanceLadder(s, log, c.n);
        EXPECT_EQ(s.readInt(c.key), c.after) << "n = " << c.n;
        EXPECT_EQ(log.lines(), c.log) << "n = " << c.n;
        EXPECT_EQ(s.snapshot().size(), 1u) << "only the key of the level's mode is touched, n = " << c.n;
    }
}

std::vector<size_t> openIndexes(MemoryStore& s, size_t buttons) {
    std::vector<bool> state(buttons, true);
    readLadder(s, buttons, [&](size_t i, bool on) {
        ASSERT_LT(i, buttons);
        state[i] = on;
    });
    std::vector<size_t> open;
    for (size_t i = 0; i < buttons; ++i)
        if (state[i]) open.push_back(i);
    return open;
}

TEST(LadderReading, OpensEachModeFromItsFirstButtonAsFarAsItsCount) {
    MemoryStore s;
    initialiseLadder(s);
    EXPECT_THAT(openIndexes(s, 75), testing::ElementsAre(0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70));

    s.writeInt("Level2", 3);
    s.writeInt("Level3", 0);   // a mode at 0 opens nothing
    s.writeInt("Level15", 6);  // reaches index 75: past the end of 75 buttons, never touched
    auto open = openIndexes(s, 75);
    EXPECT_THAT(open, testing::IsSupersetOf({5u, 6u, 7u, 70u, 71u, 72u, 73u, 74u}));
    EXPECT_THAT(open, testing::Not(testing::Contains(10u)));
    EXPECT_EQ(openIndexes(s, 76).back(), 75u);  // with a 76th button it opens too

    s.writeInt("Level1", 1000000);  // a damaged count runs on through the list and stops at its end
    EXPECT_EQ(openIndexes(s, 75).size(), 75u);
}

TEST(LadderReading, ResetsTheSelectionFlagButNotTheContinueFlag) {
    MemoryStore s;
    s.writeInt(kSelectionFlag, 1);
    s.writeInt(kContinue, 1);
    auto saves = s.saveCount();
    openIndexes(s, 75);
    EXPECT_EQ(s.readInt(kSelectionFlag), 0);
    EXPECT_EQ(s.readInt(kContinue), 1);
    EXPECT_EQ(s.saveCount(), saves + 1);
    openIndexes(s, 0);  // an empty list still resets nothing twice, and accesses nothing
    EXPECT_EQ(s.saveCount(), saves + 1);
}

TEST(Stars, AWonLevelKeepsTheBestStarsItsTimeLeftEarned) {
    struct Case {
        double left;
        int32_t stars;
    } cases[] = {{60, 3}, {40, 3}, {39.99, 2}, {20, 2}, {19.9, 1}, {0, 1}, {-3, 1}};
    for (const Case& c : cases) EXPECT_EQ(starsFor(c.left), c.stars) << c.left;

    MemoryStore s;
    EXPECT_EQ(storedStars(s, 6), 0);  // never won
    recordStars(s, 6, 2);
    EXPECT_EQ(s.readInt("Stars7"), 2);  // keyed by the level counted from 1
    recordStars(s, 6, 1);               // a worse win keeps the better
    EXPECT_EQ(storedStars(s, 6), 2);
    recordStars(s, 6, 3);
    EXPECT_EQ(storedStars(s, 6), 3);
    EXPECT_EQ(s.saveCount(), 2u);  // saved with each better win
    recordStars(s, -1, 3);         // no level: nothing written
    recordStars(s, kLevels, 3);
    EXPECT_EQ(s.snapshot().size(), 1u);
    s.writeInt("Stars9", 1000);  // a damaged count shows as the most there is
    EXPECT_EQ(storedStars(s, 8), 3);
}

}  // namespace
