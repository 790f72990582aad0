// Registration of the game's component types.
#pragma once

#include <memory>
#include <vector>

#include "game/checks/LevelScene.h"
#include "platform/core/TypeInfo.h"

namespace game {

void registerGameTypes(platform::TypeRegistry& registry);

/// What each game type that looks the scene over when its level starts needs of it, in the order
/// the types are registered: the checks `hunt validate` runs on the gameplay scene.
const std::vector<LevelNeeds>& levelNeeds();

/// The engine's types and the game's, ready for a world.
std::shared_ptr<const platform::TypeRegistry> makeTypeRegistry();

}  // namespace game
