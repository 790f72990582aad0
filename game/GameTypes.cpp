#include "game/GameTypes.h"

#include "platform/EngineTypes.h"

namespace game {

void registerGameTypes(platform::TypeRegistry&) {}

std::shared_ptr<const platform::TypeRegistry> makeTypeRegistry() {
    auto r = std::make_shared<platform::TypeRegistry>();
    platform::registerEngineTypes(*r);
    registerGameTypes(*r);
    return r;
}

}  // namespace game
