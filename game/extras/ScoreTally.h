// The hunt's tally as the roster and the score overlay keep it, for the level's flow and the
// animals' deaths below this folder.
#pragma once

namespace platform {
class World;
}

namespace game {

/// Give the world its tally: the roster's kills and the first active score overlay.
void installScoreTally(platform::World& world);

}  // namespace game
