// Moved to platform/core/EnumNames.h with the rest of the scene's description; include that.
#pragma once

#include "platform/core/EnumNames.h"
