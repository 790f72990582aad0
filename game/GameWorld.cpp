#include "game/GameWorld.h"

#include "game/GameTypes.h"
#include "game/extras/ScoreTally.h"
#include "game/hunt/DeathHandOff.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/kit/Kit.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Overlay.h"

namespace game {

std::unique_ptr<platform::World> makeWorld(RuntimeOptions options) {
    platform::WorldOptions wo;
    wo.types = options.types ? options.types : makeTypeRegistry();
    wo.store = std::move(options.store);
    wo.seed = options.seed;
    auto world = std::make_unique<platform::World>(std::move(wo));
    // a save that fails is said on the engine's channel, where a run shows its errors
    world->store().onSaveFailed([w = world.get()](const std::string& why) { w->warnings().error(why); });
    if (options.deviceMemoryMB > 0) world->system().setDeviceMemoryMB(options.deviceMemoryMB);
    // The ad network starts at once and fills every request a tenth of a second later.
    world->addService<platform::SimulatedAdNetwork>(*world);
    // physics first: navigation builds from its colliders in the same frame step
    platform::Physics::of(*world);
    platform::Navigation::of(*world);
    platform::ShootingKit::of(*world);
    installDeathHandOff(*world);
    installScoreTally(*world);
    platform::Overlay::of(*world);
    if (options.content) {
        options.content->install(*world);
        // A content on disk ships the meshes of its levels baked: no level waits for a build
        // unless its geometry changed since they were baked.
        if (!options.content->dir().empty())
            platform::Navigation::of(*world).setBakedFolder(options.content->dir() + "/navmesh", options.bakeNavMeshes);
    }
    return world;
}

}  // namespace game
