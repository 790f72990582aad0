/*
 * Feeds one list of component types, registerAll, to two different consumers. registerGameTypes
 * walks it with a type registry and no needs list; levelNeeds walks it with a needs list and no
 * registry. A type added to the list therefore reaches both without a second entry.
 * makeTypeRegistry puts the engine's types in first and the game's after them, then hands the
 * registry out as shared and const.
 */
#include "game/GameTypes.h"

#include "game/ads/AdsManager.h"
#include "game/ads/BannerAds.h"
#include "game/ads/RemoveMainAds.h"
#include "game/audio/AudioManagerBG.h"
#include "game/audio/AudioSound.h"
#include "game/audio/SoundController.h"
#include "game/extras/Enemy.h"
#include "game/extras/EnemySpawner.h"
#include "game/extras/FPSDisplay.h"
#include "game/extras/ScoreManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelStars.h"
#include "game/flow/LevelUnlock.h"
#include "game/flow/MainMenuManager.h"
#include "game/flow/VehicleProperty.h"
#include "game/hunt/AnimalAI.h"
#include "game/hunt/AnimalManager.h"
#include "game/hunt/AnimalPetrol.h"
#include "game/hunt/Hit_Body.h"
#include "game/hunt/MyFollowBullet.h"
#include "game/ride/AutoMove.h"
#include "game/ride/CheckPointManager.h"
#include "game/ride/MyPathManager.h"
#include "game/ride/PassangerAI.h"
#include "game/ride/PassangerManager.h"
#include "game/ride/RideHud.h"
#include "game/ride/UsmenMove.h"
#include "platform/EngineTypes.h"

namespace game {

namespace {

/// Each game type once: registered with its description, and, for a type that states what its
/// level needs of the scene (`static void levelNeeds(LevelScene&)`), that statement gathered.
struct Registrar {
    // Either pointer may be null, and add() skips the work that belongs to a null one.
    platform::TypeRegistry* types = nullptr;
    std::vector<LevelNeeds>* needs = nullptr;

    template <class C>
    Registrar& add(const char* name) {
        if (types) types->add<C>(name);
        // The requires test is settled at compile time, so a type without a static
        // levelNeeds(LevelScene&) compiles here and simply adds nothing to the list.
        if constexpr (requires(LevelScene & s) { C::levelNeeds(s); })
            if (needs) needs->push_back(&C::levelNeeds);
        return *this;
    }
};

// The order of these lines is the order of the vector levelNeeds() returns, so moving a line moves
// its check too.
void registerAll(Registrar& r) {
    r.add<AdsManager>("AdsManager");
    r.add<BannerAds>("BannerAds");
    r.add<RemoveMainAds>("RemoveMainAds");
    r.add<GameManager>("GameManager");
    r.add<MainMenuManager>("MainMenuManager");
    r.add<VehicleProperty>("VehicleProperty");
    r.add<LevelUnlock>("LevelUnlock");
    r.add<LevelStars>("LevelStars");
    r.add<AudioManagerBG>("AudioManagerBG");
    r.add<AudioSound>("AudioSound");
    r.add<SoundController>("SoundController");
    r.add<MyPathManager>("MyPathManager");
    r.add<CheckPointManager>("CheckPointManager");
    r.add<PassangerManager>("PassangerManager");
    r.add<PassangerAI>("PassangerAI");
    r.add<RideHud>("RideHud");
    r.add<AutoMove>("AutoMove");
    r.add<UsmenMove>("UsmenMove");
    r.add<ScoreManager>("ScoreManager");
    r.add<FPSDisplay>("FPSDisplay");
    r.add<Enemy>("Enemy");
    r.add<EnemySpawner>("EnemySpawner");
    r.add<AnimalManager>("AnimalManager");
    r.add<AnimalAI>("AnimalAI");
    r.add<AnimalPetrol>("AnimalPetrol");
    r.add<Hit_Body>("Hit_Body");
    r.add<MyFollowBullet>("MyFollowBullet");
}

}  // namespace

void registerGameTypes(platform::TypeRegistry& registry) {
    Registrar r{&registry, nullptr};
    registerAll(r);
}

const std::vector<LevelNeeds>& levelNeeds() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid and later calls do not walk the types again.
    static const std::vector<LevelNeeds> all = [] {
        std::vector<LevelNeeds> v;
        Registrar r{nullptr, &v};
        registerAll(r);
        return v;
    }();
    return all;
}

std::shared_ptr<const platform::TypeRegistry> makeTypeRegistry() {
    auto r = std::make_shared<platform::TypeRegistry>();
    platform::registerEngineTypes(*r);
    registerGameTypes(*r);
    return r;
}

}  // namespace game
