// What the level's flow and the animals ask of the hunt's tally without reaching up to the folders
// that keep it: the roster's kill count, and the score overlay that takes each kill. The score's
// folder answers it (game/extras/ScoreTally), installed with the game's world.
#pragma once

#include <cstdint>
#include <memory>

namespace platform {
class World;
}

namespace game {

struct HuntTotals {
    int32_t kills = 0;       ///< the roster's count
    bool scored = false;     ///< an active score overlay is in the scene
    int32_t score = 0;       ///< its total
    float bestDistance = 0;  ///< its longest kill, in metres
};

class HuntTally {
public:
    virtual ~HuntTally() = default;
    /// The hunt as the level's closing summary shows it.
    virtual HuntTotals totals(platform::World& world) const = 0;
    /// One kill scored on the first active score overlay of the scene; false when it has none.
    virtual bool scoreKill(platform::World& world, int32_t value, float distance, int32_t bodyPart) = 0;

    /// The world's tally; null in a world without one (nothing is counted or scored then).
    static HuntTally* of(platform::World& world);
    static void install(platform::World& world, std::unique_ptr<HuntTally> tally);
};

}  // namespace game
