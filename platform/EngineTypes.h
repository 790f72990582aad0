// Registration of the engine's own component types and asset kinds.
#pragma once

#include <memory>

#include "platform/core/TypeInfo.h"

namespace platform {

void registerEngineTypes(TypeRegistry& registry);

}  // namespace platform
