// The player's progress in the store: its keys and the three rules of the unlock ladder
// (initialisation, advance, reading). The 75 levels form 15 modes of five; the key of mode k
// ("Level1" ... "Level15") holds how many of its levels are open.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/store/Store.h"
#include "platform/system/Log.h"

namespace game::progress {

inline constexpr const char* kLevelsNo = "Levels_no";             // level chosen last, from 1
inline constexpr const char* kEnvironment = "Env_s";              // environment chosen last: 0, 1 or 2
inline constexpr const char* kContinue = "isnext";                // 1 when a level was left by "Next"
inline constexpr const char* kSelectionFlag = "IsNext";           // a second flag, distinct from "isnext"
inline constexpr const char* kShowcaseEntry = "busno";            // showcase entry selected last
inline constexpr const char* kLevelsUnlocked = "LevelsUnlocked";  // read by the level markers only

inline constexpr int kModes = 15;
inline constexpr int kLevelsPerMode = 5;
inline constexpr int kLevels = kModes * kLevelsPerMode;

/// "Stars" followed by the level number counted from 1: the best stars won on that level (0: never won).
std::string starsKey(int32_t level);
/// The stars of a won level from the seconds left on its countdown: 3 with 40 or more left,
/// 2 with 20 or more, else 1.
int32_t starsFor(double secondsLeft);
/// Keep a won level's stars (n counted from 0) when they beat the stored ones, and save.
void recordStars(platform::Store& store, int32_t n, int32_t stars);
/// The best stars stored for level n (counted from 0), 0 to 3.
int32_t storedStars(const platform::Store& store, int32_t n);

/// "Level" followed by k: the key of mode k (1 to 16).
std::string modeKey(int k);

/// The level chosen last counted from 0: "Levels_no" minus one. A stored number that indexes no
/// level stays one that indexes none (the lowest value stays the lowest rather than wrapping).
int32_t chosenLevel(const platform::Store& store);

/// At menu creation: every mode key from 1 to 16 that reads 0 becomes 1 (saved). Any other
/// value, negative ones included, is left alone.
void initialiseLadder(platform::Store& store);

/// At a level's completion, with n the level counted from 0: the mode holding n opens one more
/// level when n is its highest open level or beyond. Logs "1" for any level of mode 1 and "4"
/// when mode 2 advances.
void advanceLadder(platform::Store& store, platform::DebugLog& log, int32_t n);

/// At the level selection: every button off, then as many buttons of each mode as its open
/// count, from the mode's first on; then "IsNext" 1 is reset to 0 (saved). A mode stops at the
/// end of the list (an open count of 6 on mode 15 would reach index 75).
void readLadder(platform::Store& store, size_t buttonCount,
                const std::function<void(size_t index, bool interactable)>& setInteractable);

}  // namespace game::progress
