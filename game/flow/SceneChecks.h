// Checks of the game's scene data that only the game's rules can make: every level the gameplay
// scene can start has what its components will look up (each component type states that beside its
// rules, see LevelScene.h), every instruction names only animals its level places, and the scenes
// stand in the build order the game loads them by. `hunt validate` runs them on built, not yet
// started scenes.
#pragma once

#include <string>
#include <vector>

#include "game/checks/LevelScene.h"
#include "platform/core/World.h"

namespace game {

/// The faults of the gameplay scene built in `world` (its components created, no frame run): what
/// each of `needs` finds missing for each level (see GameTypes.h for the game's), and instructions
/// that name an animal their level does not place.
std::vector<SceneFault> checkGameplayScene(platform::World& world, const std::vector<LevelNeeds>& needs);

/// The faults of the boot scene: the ad controller on it starts the advertising SDK and then hands
/// over to the menu; without one the game never leaves the splash screen.
std::vector<SceneFault> checkBootScene(platform::World& world);

/// The faults of the main menu scene: its manager opens the selection screens and loads a level.
std::vector<SceneFault> checkMenuScene(platform::World& world);

/// The faults of the build order: the boot scene first, the menu next (the boot scene loads the one
/// after it, the gameplay controller loads index 1), and every scene the game loads by name.
std::vector<std::string> checkBuildOrder(const std::vector<std::string>& scenes);

}  // namespace game
