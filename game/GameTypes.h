// Registration of the game's component types.
#pragma once

#include <memory>

#include "platform/reflect/TypeInfo.h"

namespace game {

void registerGameTypes(platform::TypeRegistry& registry);

/// The engine's types and the game's, ready for a world.
std::shared_ptr<const platform::TypeRegistry> makeTypeRegistry();

}  // namespace game
