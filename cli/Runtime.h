// Making a world for the game: content installed, services in place, the store chosen.
// Shared by `hunt play`, `hunt run`, `hunt autoplay` and the tests.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "platform/core/World.h"
#include "platform/scene/Content.h"

namespace hunt {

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

/// Where the content lives: `--content`, else $HUNT_CONTENT, else where an installed program's
/// content lies from its folder (`../share/hunt/content`), else next to the program (the build
/// folder), else the source tree it was built from.
std::string defaultContentDir(const char* argv0);

/// Say once, as a run starts, what was wrong with the index, the assets or the settings file
/// (the game goes on with what it could read, its default settings for one): "hunt: warning: ...".
void warnContentIssues(const platform::Content& content, std::ostream& err);

/// Open the store the player's progress lives in: "" for the default file, ":memory:" for none.
/// Null with `message` set when no store can be had; `message` may also carry a notice (a damaged
/// file moved aside) with a store returned.
std::unique_ptr<platform::Store> openStore(const std::string& path, std::string& message);

}  // namespace hunt
