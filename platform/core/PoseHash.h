// One number for the state of a world's objects: every object's name, whether it is active, and
// its world position and rotation, in the order of the scene. Two runs of the same levels with the
// same seed give the same number; any difference in how the game plays shows in it.
#pragma once

#include <cstdint>

#include "platform/core/World.h"

namespace platform {

uint64_t poseHash(const World& world);

}  // namespace platform
