// Checks of the game's scene data that only the game's rules can make: every level the gameplay
// scene can start has what its components will look up (its content root and instruction, its
// spawn group, template list and objective, its route or passengers, the tags and names its
// animals and walkers search for), and the scenes stand in the build order the game loads them by.
// `hunt validate` runs them on a built, not yet started, gameplay scene.
#pragma once

#include <string>
#include <vector>

#include "platform/core/World.h"

namespace game {

struct SceneFault {
    std::string objectPath;  ///< the object whose component holds the field, or of the fault
    std::string field;       ///< e.g. "KillCounts[12]"; empty for a fault of the object
    std::string message;
};

/// Levels the gameplay scene can start with (store "Levels_no" 1 to 75).
inline constexpr int kLevelCount = 75;

/// The faults of the gameplay scene built in `world` (its components created, no frame run).
std::vector<SceneFault> checkGameplayScene(platform::World& world);

/// The faults of the boot scene: the ad controller on it starts the advertising SDK and then hands
/// over to the menu; without one the game never leaves the splash screen.
std::vector<SceneFault> checkBootScene(platform::World& world);

/// The faults of the main menu scene: its manager opens the selection screens and loads a level.
std::vector<SceneFault> checkMenuScene(platform::World& world);

/// The faults of the build order: the boot scene first, the menu next (the boot scene loads the one
/// after it, the gameplay controller loads index 1), and every scene the game loads by name.
std::vector<std::string> checkBuildOrder(const std::vector<std::string>& scenes);

}  // namespace game
