// Moved to platform/core/TypeInfo.h with the rest of the scene's description; include that.
#pragma once

#include "platform/core/TypeInfo.h"
