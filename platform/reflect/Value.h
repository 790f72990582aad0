// Moved to platform/core/Value.h with the rest of the scene's description; include that.
#pragma once

#include "platform/core/Value.h"
