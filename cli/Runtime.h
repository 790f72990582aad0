// What the command line needs to run the game: the world (made by the game, GameWorld.h), where its
// content lives, what was wrong with it, and the store the player's progress lives in.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "game/GameWorld.h"
#include "platform/core/World.h"
#include "platform/scene/Content.h"

namespace hunt {

// the game's world set-up, under the names the command line has always used
using game::makeWorld;
using game::RuntimeOptions;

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
