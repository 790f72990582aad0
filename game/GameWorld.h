// Making a world for the game: its types registered, its services in place (the ad network, physics,
// navigation, the shooting kit with the animals' death hand-off, the overlay), its content installed
// and its store chosen. Shared by every way the game runs and by its tests.
#pragma once

#include <memory>

#include "platform/core/World.h"
#include "platform/scene/Content.h"

namespace game {

struct RuntimeOptions {
    std::shared_ptr<const platform::Content> content;
    std::shared_ptr<const platform::TypeRegistry> types;  ///< the game's registry when empty
    std::unique_ptr<platform::Store> store;               ///< a memory store when empty
    uint64_t seed = 1;
    int deviceMemoryMB = 0;  ///< 0: what the operating system reports
    /// Write every navigation mesh the world builds into the content's baked meshes
    /// (`navmesh/` beside its index) instead of reading them from there.
    bool bakeNavMeshes = false;
};

std::unique_ptr<platform::World> makeWorld(RuntimeOptions options);

}  // namespace game
