// The engine's 4x4 matrices, for the desktop's drawing code (they live in platform/core).
#pragma once

#include "platform/core/Matrix.h"

namespace platform::desktop {
using platform::Mat4;
}
