// Navigation costs: sampling the mesh, frames with a fleeing herd re-targeted every frame, the
// cheap path of an unchanged destination, building a level-sized mesh, and a level reload served
// by the mesh cache.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/EngineTypes.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/Navigation.h"

namespace {

using namespace platform;

std::shared_ptr<const TypeRegistry> registry() {
    static auto r = [] {
        auto reg = std::make_shared<TypeRegistry>();
        registerEngineTypes(*reg);
        registerNavigationTypes(*reg);
        return reg;
    }();
    return r;
}

std::unique_ptr<World> makeWorld() {
    WorldOptions o;
    o.types = registry();
    return std::make_unique<World>(std::move(o));
}

std::vector<Vec3> box(const Vec3& c, const Vec3& size) {
    const Vec3 h = size * 0.5f;
    Vec3 v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = {c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y), c.z + ((i & 4) ? h.z : -h.z)};
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    std::vector<Vec3> out;
    for (const auto& f : faces) out.insert(out.end(), {v[f[0]], v[f[1]], v[f[2]], v[f[0]], v[f[2]], v[f[3]]});
    return out;
}

float hills(float x, float z) {
    return 3.0f * std::sin(x * 0.05f) * std::cos(z * 0.04f) + 1.5f * std::sin((x + z) * 0.11f);
}

/// A hunting ground: `size` x `size` rolling terrain (a heightfield of 1.5-unit cells, like the
/// levels' terrains) centred on the origin, with `rocks` boxes standing on it.
std::vector<NavSourceMesh> huntingGround(float size, int rocks, uint32_t seed = 7) {
    std::vector<NavSourceMesh> out;
    const int n = static_cast<int>(size / 1.5f);
    const float cell = size / static_cast<float>(n), half = size * 0.5f;
    NavSourceMesh ground;
    auto at = [&](int i, int j) {
        const float x = -half + static_cast<float>(i) * cell, z = -half + static_cast<float>(j) * cell;
        return Vec3{x, hills(x, z), z};
    };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            ground.triangles.insert(ground.triangles.end(), {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i, j),
                                                             at(i + 1, j + 1), at(i + 1, j)});
    out.push_back(std::move(ground));
    uint32_t s = seed;
    auto rnd = [&] {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / 16777216.0f;
    };
    for (int k = 0; k < rocks; ++k) {
        const float x = (rnd() - 0.5f) * (size - 10), z = (rnd() - 0.5f) * (size - 10);
        const Vec3 dims{1 + rnd() * 3, 1 + rnd() * 3, 1 + rnd() * 3};
        out.push_back({box({x, hills(x, z) + dims.y * 0.5f - 0.3f, z}, dims), navareas::kNotWalkable});
    }
    return out;
}

struct Ground {
    std::unique_ptr<World> world = makeWorld();
    Navigation& nav = Navigation::of(*world);
    explicit Ground(float size = 240, int rocks = 200) {
        for (auto& m : huntingGround(size, rocks)) nav.addSourceMesh(std::move(m));
        nav.ensureBuilt();
    }
};

void BM_SamplePosition(benchmark::State& state) {
    Ground g;
    uint32_t s = 1;
    NavHit hit;
    int hits = 0;
    for (auto _ : state) {
        s = s * 1664525u + 1013904223u;
        const float x = static_cast<float>(s % 2000) * 0.1f - 100,
                    z = static_cast<float>((s >> 11) % 2000) * 0.1f - 100;
        hits += g.nav.samplePosition({x, hills(x, z) + 1, z}, hit, 5);
    }
    state.counters["hit rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SamplePosition)->Unit(benchmark::kMicrosecond);

/// A frame of the flee rule: every agent heads 20 units away from a circling player, the flight
/// point sampled within 5 units, then the world's frame (crowd update and object moves).
void BM_FrameWithFleeingAgents(benchmark::State& state) {
    Ground g;
    World& w = *g.world;
    const int n = static_cast<int>(state.range(0));
    std::vector<NavAgent*> agents;
    uint32_t s = 3;
    for (int i = 0; i < n; ++i) {
        s = s * 1664525u + 1013904223u;
        const float x = static_cast<float>(s % 1600) * 0.1f - 80, z = static_cast<float>((s >> 11) % 1600) * 0.1f - 80;
        SceneObject* o = w.createObject("Deer");
        o->transform().setPosition({x, hills(x, z), z});
        auto* a = o->addComponent<NavAgent>();
        a->speed = 6;
        agents.push_back(a);
    }
    float t = 0;
    auto frame = [&] {
        t += 1.0f / 60;
        const Vec3 player{40 * std::cos(t * 0.2f), 0, 40 * std::sin(t * 0.2f)};
        NavHit hit;
        for (NavAgent* a : agents) {
            const Vec3 p = a->transform().position();
            const Vec3 away = Vec3{p.x - player.x, 0, p.z - player.z}.normalized();
            if (g.nav.samplePosition(p + away * 20, hit, 5)) a->setDestination(hit.position);
        }
        w.runFrame(1.0f / 60);
    };
    for (int i = 0; i < 60; ++i) frame();  // on the mesh and running
    const uint64_t requests = g.nav.moveRequestCount();
    for (auto _ : state) frame();
    state.counters["agents"] = g.nav.crowdAgentCount();
    state.counters["retargets/frame"] =
        static_cast<double>(g.nav.moveRequestCount() - requests) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameWithFleeingAgents)->Arg(10)->Arg(100)->Arg(500)->Iterations(600)->Unit(benchmark::kMillisecond);

/// The game's every-frame call with a destination that has not moved.
void BM_SetUnchangedDestination(benchmark::State& state) {
    Ground g;
    SceneObject* o = g.world->createObject("Deer");
    auto* a = o->addComponent<NavAgent>();
    a->setDestination({30, 0, 30});
    for (auto _ : state) benchmark::DoNotOptimize(a->setDestination({30, 0, 30}));
}
BENCHMARK(BM_SetUnchangedDestination);

/// Building the mesh of a 240 x 240 hunting ground with 200 rocks, without the cache.
void BM_BuildHuntingGround(benchmark::State& state) {
    const auto sources = huntingGround(240, 200);
    Navigation::Settings settings;
    int polys = 0, tiles = 0;
    for (auto _ : state) {
        NavMeshData d = buildNavMesh(sources, settings);
        polys = d.polygons;
        tiles = d.tiles;
    }
    state.counters["polygons"] = polys;
    state.counters["tiles"] = tiles;
}
BENCHMARK(BM_BuildHuntingGround)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

/// A level loaded again in a fresh world: gathering, hashing, the cache hit and a new crowd.
void BM_ReloadFromCache(benchmark::State& state) {
    const auto sources = huntingGround(240, 200);
    { Ground warm; }  // the cache now holds this ground
    for (auto _ : state) {
        state.PauseTiming();
        auto w = makeWorld();
        Navigation& nav = Navigation::of(*w);
        for (const auto& m : sources) nav.addSourceMesh(m);
        state.ResumeTiming();
        nav.ensureBuilt();
        benchmark::DoNotOptimize(nav.hasMesh());
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReloadFromCache)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
