/*
 * Reads a level number from its object's name at start and compares it with the stored
 * "LevelsUnlocked", swapping in the lock picture when the stored number is lower.
 */
#include "game/flow/LevelUnlock.h"

#include <charconv>

#include "game/flow/Progress.h"

namespace game {

void LevelUnlock::onStart() {
    name = object().name();
    auto r = std::from_chars(name.data(), name.data() + name.size(), levelnum);
    // Both tests are needed: "12b" parses as 12 without an error, and just the end pointer shows
    // that a character was left over.
    if (r.ec != std::errc() || r.ptr != name.data() + name.size()) {
        // a marker must be named by its level number; this one keeps its picture
        levelnum = 0;
        sceneFault("name", "the marker's name \"" + name + "\" is not a level number; its picture is left as it is");
        return;
    }
    if (world().store().readInt(progress::kLevelsUnlocked) < levelnum) {
        if (auto* image = getComponent<platform::Image>()) image->sprite = Locked;
        else sceneFault("Locked", "the marker has no image to show the lock on");
    }
}

void LevelUnlock::describe(platform::TypeBuilder<LevelUnlock>& d) {
    d.field("Locked", &LevelUnlock::Locked)
        .internal("name", &LevelUnlock::name)
        .internal("levelnum", &LevelUnlock::levelnum);
}

}  // namespace game
