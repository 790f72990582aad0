// The game's own costs, on the shipped content: start-up to the menu, loading a level, a frame of
// the heaviest level, frames of synthetic herds of 100 to 2,000 fleeing animals, bullets in
// flight, spawners as their lists grow and enemies walking on the ground.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "cli/Runtime.h"
#include "game/extras/EnemySpawner.h"
#include "game/flow/GameManager.h"
#include "game/flow/MainMenuManager.h"
#include "platform/kit/Kit.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Content.h"
#include "platform/ui/Widgets.h"

namespace {

using platform::SceneObject;
using platform::Vec3;
using platform::World;

constexpr float kStep = 1.0f / 60.0f;

std::shared_ptr<const platform::Content> content() {
    static std::shared_ptr<const platform::Content> c = [] {
        std::string error;
        auto loaded = platform::Content::load(HUNT_SOURCE_CONTENT, error);
        if (!loaded) std::fprintf(stderr, "bench_game: %s\n", error.c_str());
        return loaded;
    }();
    return c;
}

std::unique_ptr<World> bootToMenu(std::shared_ptr<const platform::Content> c = content()) {
    hunt::RuntimeOptions ro;
    ro.content = std::move(c);
    ro.deviceMemoryMB = 4096;
    auto w = hunt::makeWorld(std::move(ro));
    w->loadSceneNow(0);
    for (int i = 0; i < 600 && w->activeSceneName() != "MainMenu"; ++i) w->runFrame(kStep);
    w->runFrame(kStep);  // the menu's first frame: its buttons answer from here on
    return w;
}

/// From the menu into a level (1 to 75) as the player picks it, the instruction read and closed.
void startLevel(World& w, int level) {
    if (auto* menu = w.findComponent<game::MainMenuManager>()) {
        menu->EnvirmentS(((level - 1) / 5) % 3);
        menu->Level(level);
    }
    while (w.activeSceneName() != "GamePlay") w.runFrame(kStep);
    // the level's set-up runs in its first frame, after that frame's physics: the second frame
    // builds the navigation mesh of the ground it showed
    w.runFrame(kStep);
    w.runFrame(kStep);
}

void pressOk(World& w) {
    if (auto* gm = game::GameManager::instance.get())
        if (SceneObject* panel = gm->InstructionPanal.get())
            if (SceneObject* ok = panel->findChild("OK"))
                if (auto* b = ok->getComponent<platform::Button>()) b->click();
    w.runFrame(kStep);
}

/// Content load, world, boot scene, ad SDK (answering at once) and the menu's first frame.
void BM_StartupToMenu(benchmark::State& state) {
    for (auto _ : state) {
        std::string error;
        auto c = platform::Content::load(HUNT_SOURCE_CONTENT, error);
        auto w = bootToMenu(std::move(c));
        benchmark::DoNotOptimize(w->activeSceneName());
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToMenu)->Unit(benchmark::kMillisecond);

/// The menu's level button to the level's first frame, going round the three environments.
/// Arg 0 finds the navigation mesh in the process cache (a level played before in the session),
/// arg 1 reads the content's baked mesh (the first level of an environment), arg 2 builds it
/// anew (geometry changed since the meshes were baked).
void BM_GamePlayLoad(benchmark::State& state) {
    const int64_t source = state.range(0);
    auto w = bootToMenu();
    if (source == 2) platform::Navigation::of(*w).setBakedFolder("");
    int round = 0;
    double navMs = 0;
    for (auto _ : state) {
        const int level = 1 + 5 * (round++ % 3);
        state.PauseTiming();
        if (source != 0) platform::clearNavMeshCache();
        state.ResumeTiming();
        startLevel(*w, level);
        state.PauseTiming();
        navMs += platform::Navigation::of(*w).lastBuildMilliseconds();
        if (source == 1 && !platform::Navigation::of(*w).lastBuildFromBake())
            state.SkipWithError("no baked mesh was read");
        if (auto* gm = game::GameManager::instance.get()) gm->GameManagerUIFunc("Menu");
        for (int i = 0; i < 5 && w->activeSceneName() != "MainMenu"; ++i) w->runFrame(kStep);
        w->runFrame(kStep);
        state.ResumeTiming();
    }
    state.counters["navBuildMs"] = navMs / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_GamePlayLoad)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

/// The scene loader alone: the gameplay scene (arg 0) or the menu (arg 1) built from the content
/// into a world that has its templates already, as on every load after a session's first. The
/// objects' own set-up when they are placed is part of it; making and ending the world are not.
void BM_SceneBuild(benchmark::State& state) {
    const char* scene = state.range(0) == 0 ? "GamePlay" : "MainMenu";
    std::shared_ptr<const platform::Content> c = content();
    for (auto _ : state) {
        state.PauseTiming();
        hunt::RuntimeOptions ro;
        ro.content = c;
        ro.deviceMemoryMB = 4096;
        auto w = hunt::makeWorld(std::move(ro));
        for (const std::string& t : c->templates()) w->prototype(t);
        state.ResumeTiming();
        c->buildScene(*w, scene);
        state.PauseTiming();
        if (!w->warnings().lines().empty()) state.SkipWithError(w->warnings().lines().front().c_str());
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SceneBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// Reading a content whose assets hold one mesh of 20,000 or 200,000 parts: the file is parsed
/// (every key checked for doubles) and its entries made. Ten times the parts should cost ten times
/// the time; the parser once rescanned each array at every element's end.
void BM_ReadLargeArray(benchmark::State& state) {
    std::string parts;
    for (int64_t i = 0; i < state.range(0); ++i) parts += R"({"shape": "Box", "size": [1, 2, 3]},)";
    parts.pop_back();
    const std::map<std::string, std::string> files = {
        {"index.json", R"({"scenes": [], "templates": []})"},
        {"assets.json", R"({"meshes": {"rock": {"parts": [)" + parts + "]}}}"},
        {"settings.json", "{}"}};
    for (auto _ : state) {
        std::string error;
        auto c = platform::Content::fromMemory(files, error);
        if (!c || !c->issues().empty()) state.SkipWithError("the content did not read");
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_ReadLargeArray)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

/// A frame of level 1, the heaviest: the herd, the lion and the eagle alarmed by a shot, fleeing
/// and charging over the mesh, the countdown and the overlays running.
void BM_HeaviestLevelFrame(benchmark::State& state) {
    auto w = bootToMenu();
    startLevel(*w, 1);
    pressOk(*w);
    platform::ShootingKit& kit = platform::ShootingKit::of(*w);
    kit.impactEffects = false;
    if (auto* holder = kit.weaponHolder()) holder->fire();  // a miss: every animal hears it
    for (int i = 0; i < 120; ++i) w->runFrame(kStep);       // alarm taken, the flight under way
    for (auto _ : state) w->runFrame(kStep);
}
BENCHMARK(BM_HeaviestLevelFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);

/// A level with a herd of N more deer spread over the ground, alarmed and fleeing.
void BM_HerdFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto w = bootToMenu();
    startLevel(*w, 1);
    pressOk(*w);
    SceneObject* deer = w->prototype("Deer");
    platform::Random& random = w->random();
    for (int i = 0; i < n && deer; ++i) {
        Vec3 at{random.range(-90.0f, 90.0f), 0, random.range(-20.0f, 110.0f)};
        w->instantiate(*deer, at, platform::Quat::euler(0, random.range(0.0f, 360.0f), 0));
    }
    platform::ShootingKit& kit = platform::ShootingKit::of(*w);
    kit.impactEffects = false;
    w->runFrame(kStep);
    if (auto* holder = kit.weaponHolder()) holder->fire();
    for (int i = 0; i < 120; ++i) w->runFrame(kStep);
    for (auto _ : state) w->runFrame(kStep);
    state.counters["agents"] = platform::Navigation::of(*w).crowdAgentCount();
    state.counters["coarse"] = platform::Navigation::of(*w).coarseAgentCount();
}
BENCHMARK(BM_HerdFrame)->Arg(100)->Arg(500)->Arg(1000)->Arg(2000)->Iterations(300)->Unit(benchmark::kMicrosecond);

/// 50 bullets in flight over the hunting ground: their drop, their ray casts each frame.
void BM_BulletsInFlight(benchmark::State& state) {
    auto w = bootToMenu();
    startLevel(*w, 3);
    pressOk(*w);
    platform::ShootingKit::of(*w).impactEffects = false;
    int frames = 0;
    for (auto _ : state) {
        if (frames++ % 120 == 0) {  // a fresh volley before the last one lands
            state.PauseTiming();
            for (int i = 0; i < 50; ++i) {
                SceneObject* b = w->createObject("Bullet");
                b->setTag("Bullet");
                b->transform().setPosition({static_cast<float>(i) - 25, 1.7f, -40});
                b->transform().setRotation(platform::Quat::euler(-2, static_cast<float>(i % 7) - 3, 0));
                b->addComponent<platform::Bullet>()->speed = 320;
            }
            state.ResumeTiming();
        }
        w->runFrame(kStep);
    }
}
BENCHMARK(BM_BulletsInFlight)->Iterations(600)->Unit(benchmark::kMicrosecond);

/// A spawner walks its whole list of made copies every frame: the frame as the list grows.
void BM_SpawnerWithMadeCopies(benchmark::State& state) {
    const int made = static_cast<int>(state.range(0));
    auto w = bootToMenu();
    startLevel(*w, 3);
    pressOk(*w);
    SceneObject* boar = w->prototype("Boar");
    SceneObject* area = w->createObject("SpawnArea");
    area->transform().setPosition({0, 0, -30});
    area->transform().setLocalScale({60, 1, 30});
    auto* spawner = area->addComponent<game::EnemySpawner>();
    spawner->Objectman.emplace_back(boar);
    spawner->TimeSpawn = 0;
    spawner->MaxObject = made;
    spawner->PlayerTag = "Player";
    while (static_cast<int>(spawner->madeCopies()) < made) w->runFrame(kStep);
    spawner->MaxObject = 0;  // no more copies
    // all shot: what is left is the walk over the list of copies made, gone or not
    for (SceneObject* o : w->findAllWithTag(boar ? boar->tag() : "Enemy")) w->destroy(o);
    w->runFrame(kStep);
    for (auto _ : state) w->runFrame(kStep);
    state.counters["copies"] = static_cast<double>(spawner->madeCopies());
}
BENCHMARK(BM_SpawnerWithMadeCopies)->Arg(10)->Arg(100)->Arg(1000)->Iterations(300)->Unit(benchmark::kMicrosecond);

/// 100 walking enemies on the hunting ground, heading for the player.
void BM_EnemiesOnTerrain(benchmark::State& state) {
    auto w = bootToMenu();
    startLevel(*w, 3);
    pressOk(*w);
    SceneObject* boar = w->prototype("Boar");
    platform::Random& random = w->random();
    for (int i = 0; i < 100 && boar; ++i)
        w->instantiate(*boar, {random.range(-80.0f, 80.0f), 0, random.range(20.0f, 100.0f)},
                       platform::Quat::identity());
    for (int i = 0; i < 60; ++i) w->runFrame(kStep);
    for (auto _ : state) w->runFrame(kStep);
}
BENCHMARK(BM_EnemiesOnTerrain)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
