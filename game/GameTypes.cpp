#include "game/GameTypes.h"

#include "game/ads/AdsManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/MainMenuManager.h"
#include "platform/EngineTypes.h"

namespace game {

void registerGameTypes(platform::TypeRegistry& r) {
    r.add<AdsManager>("AdsManager");
    r.add<GameManager>("GameManager");
    r.add<MainMenuManager>("MainMenuManager");
    r.add<VehicleProperty>("VehicleProperty");
    r.add<LevelUnlock>("LevelUnlock");
}

std::shared_ptr<const platform::TypeRegistry> makeTypeRegistry() {
    auto r = std::make_shared<platform::TypeRegistry>();
    platform::registerEngineTypes(*r);
    registerGameTypes(*r);
    return r;
}

}  // namespace game
