#include "cli/Runtime.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <vector>

#include "game/GameTypes.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "game/hunt/DeathHandOff.h"
#include "platform/kit/Kit.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/store/SqliteStore.h"
#include "platform/ui/Overlay.h"

namespace hunt {

std::unique_ptr<platform::World> makeWorld(RuntimeOptions options) {
    platform::WorldOptions wo;
    wo.types = options.types ? options.types : game::makeTypeRegistry();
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
    game::installDeathHandOff(*world);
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

std::string defaultContentDir(const char* argv0) {
    namespace fs = std::filesystem;
    if (const char* env = std::getenv("HUNT_CONTENT"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec && argv0) exe = fs::absolute(argv0, ec);
    // beside the program in the build folder, or above it; installed, where the data lies
    // relative to the program's folder (bin/ -> share/hunt/content)
    std::vector<fs::path> near = {exe.parent_path() / "content", exe.parent_path().parent_path() / "content"};
#ifdef HUNT_INSTALLED_CONTENT
    near.insert(near.begin(), (exe.parent_path() / HUNT_INSTALLED_CONTENT).lexically_normal());
#endif
    for (const fs::path& p : near) {
        if (fs::exists(p / "index.json", ec)) return p.string();
    }
#ifdef HUNT_SOURCE_CONTENT
    return HUNT_SOURCE_CONTENT;
#else
    return "content";
#endif
}

void warnContentIssues(const platform::Content& content, std::ostream& err) {
    for (const platform::ContentIssue& i : content.issues()) err << "hunt: warning: " << i.text() << '\n';
}

std::unique_ptr<platform::Store> openStore(const std::string& path, std::string& message) {
    message.clear();
    if (path == ":memory:") return std::make_unique<platform::MemoryStore>();
    std::string file = path.empty() ? platform::SqliteStore::defaultPath() : path;
    return platform::SqliteStore::open(file, message);
}

}  // namespace hunt
