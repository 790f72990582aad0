// `hunt autoplay`: a headless bot that plays levels the way a player would, through the game's
// own inputs: it presses "OK", aims and fires the rifle at quarry it has a clear shot at (never at
// wrong animals), drives routes through their gates to the drop zone, and makes the drop-offs.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Content.h"

namespace hunt {

struct LevelResult {
    int level = 0;  ///< from 1
    std::string kind;
    bool completed = false;
    std::string outcome;  ///< "completed", "failed", "timed out"
    double gameSeconds = 0;
    int shots = 0;
    int kills = 0;
    double loadMilliseconds = 0;
    double playMilliseconds = 0;
    /// Every object's pose as the level ends (platform::poseHash): the same for the same levels,
    /// seed and game, whatever machine plays them.
    uint64_t poseHash = 0;
};

struct AutoplayOptions {
    std::shared_ptr<const platform::Content> content;
    int first = 1;  ///< level numbers, from 1
    int last = 75;
    uint64_t seed = 1;
    bool progress = false;       ///< a running count on `err`, redrawn in place: for a terminal only
    bool bakeNavMeshes = false;  ///< write the meshes the levels build into the content
    /// The progress file the bot's progress goes to (saved as the run ends); empty: kept in memory.
    std::string storePath;
    /// After each row, a line "pose hash: level N 0x..." with the level's LevelResult::poseHash.
    bool printPoseHash = false;
};

struct AutoplayReport {
    std::vector<LevelResult> levels;
    /// Why the run stopped before its last level (the game could not get there) or its progress
    /// could not be saved; empty when neither happened.
    std::string problem;
};

/// Play the levels; one row per level goes to `out`, and to `err` the engine's warnings, any
/// problem and, with `progress`, a running count. Every wait for the game has a limit: a game
/// that cannot get to a level ends the run with a message.
AutoplayReport autoplay(const AutoplayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace hunt
