// A world with the engine's types (and the physics shapes) for the desktop's tests.
#pragma once

#include <memory>

#include "platform/EngineTypes.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace desktop_test {

inline std::unique_ptr<platform::World> makeWorld() {
    auto types = std::make_shared<platform::TypeRegistry>();
    platform::registerEngineTypes(*types);
    platform::registerPhysicsTypes(*types);
    platform::WorldOptions wo;
    wo.types = types;
    return std::make_unique<platform::World>(std::move(wo));
}

}  // namespace desktop_test
