/*
 * Turns level numbers into store keys and applies the star and ladder rules to them. Most
 * functions take a level as `n` from 0, while the keys count from 1. `initialiseLadder` must run
 * before `readLadder`, and `advanceLadder` raises the counts that `readLadder` later turns into
 * enabled buttons.
 */
#include "game/flow/Progress.h"

#include <algorithm>

namespace game::progress {

std::string starsKey(int32_t level) { return "Stars" + std::to_string(level); }

int32_t starsFor(double secondsLeft) { return secondsLeft >= 40 ? 3 : secondsLeft >= 20 ? 2 : 1; }

void recordStars(platform::Store& store, int32_t n, int32_t stars) {
    if (n < 0 || n >= kLevels) return;
    // A win is worth at least 1, which keeps 0 free to mean never won.
    stars = std::clamp(stars, 1, 3);
    if (storedStars(store, n) >= stars) return;
    store.writeInt(starsKey(n + 1), stars);
    store.save();
}

int32_t storedStars(const platform::Store& store, int32_t n) {
    return std::clamp(store.readInt(starsKey(n + 1)), 0, 3);  // a damaged count shows as the nearest
}

std::string modeKey(int k) { return "Level" + std::to_string(k); }

int32_t chosenLevel(const platform::Store& store) {
    const int32_t stored = store.readInt(kLevelsNo);
    // Subtracting one from the lowest value would overflow a signed integer.
    return stored == INT32_MIN ? stored : stored - 1;
}

void initialiseLadder(platform::Store& store) {
    for (int k = 1; k <= 16; ++k) {
        if (store.readInt(modeKey(k)) == 0) {
            store.writeInt(modeKey(k), 1);
            store.save();
        }
    }
}

void advanceLadder(platform::Store& store, platform::DebugLog& log, int32_t n) {
    for (int k = 1; k <= kModes; ++k) {
        // `b` is the mode's first level. For n = 7, mode 2 gives 7 - 5 = 2 and passes; mode 1
        // gives 7, and mode 3 wraps to a huge number.
        const int32_t b = kLevelsPerMode * (k - 1);
        // n - b taken as unsigned: only the mode that holds n passes, and a negative n none
        if (static_cast<uint32_t>(n) - static_cast<uint32_t>(b) > 4u) continue;
        if (k == 1) log.write("1");
        const std::string key = modeKey(k);
        const int32_t open = store.readInt(key);
        // With n = 7 and 3 levels open, 8 >= 8 opens a fourth; replaying it with 4 open gives 8 <
        // 9 and changes nothing. The 64-bit sums cannot overflow.
        if (static_cast<int64_t>(n) + 1 >= static_cast<int64_t>(open) + b) {
            if (k == 2) log.write("4");
            store.writeInt(key, store.readInt(key) + 1);
            store.save();
        }
    }
}

void readLadder(platform::Store& store, size_t buttonCount, const std::function<void(size_t, bool)>& setInteractable) {
    for (size_t i = 0; i < buttonCount; ++i) setInteractable(i, false);
    for (int k = 1; k <= kModes; ++k) {
        const size_t b = static_cast<size_t>(kLevelsPerMode) * (k - 1);
        if (store.readInt(modeKey(k)) < 1) continue;
        // the key is read again after every button; past the end of the list nothing is left to open
        for (int32_t enabled = 0; enabled < store.readInt(modeKey(k)); ++enabled) {
            // A count of 6, reached by winning a mode's fifth level, also enables the next mode's
            // first button.
            size_t index = b + static_cast<size_t>(enabled);
            if (index >= buttonCount) break;
            setInteractable(index, true);
        }
    }
    if (store.readInt(kSelectionFlag) == 1) {
        store.writeInt(kSelectionFlag, 0);
        store.save();
    }
}

}  // namespace game::progress
