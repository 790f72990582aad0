// Moved to platform/core/Describe.h with the rest of the scene's description; include that.
#pragma once

#include "platform/core/Describe.h"
