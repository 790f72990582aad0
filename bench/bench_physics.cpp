// Cost of the physics: a shot's ray cast over a hunting ground, and the frame step with many
// colliders that stand still (trees, rocks, sleeping animals) or move every frame (animals
// moved by their own code).
#include <benchmark/benchmark.h>

#include "platform/EngineTypes.h"
#include "platform/core/Describe.h"
#include "platform/physics/Physics.h"

namespace {

using namespace platform;

std::shared_ptr<const TypeRegistry> registry() {
    static auto r = [] {
        auto reg = std::make_shared<TypeRegistry>();
        registerEngineTypes(*reg);
        registerPhysicsTypes(*reg);
        return std::shared_ptr<const TypeRegistry>(reg);
    }();
    return r;
}

std::unique_ptr<World> makeWorld() {
    WorldOptions o;
    o.types = registry();
    return std::make_unique<World>(std::move(o));
}

/// A spread of positions over the ground, the same on every run.
Vec3 spot(int i, float y = 0) {
    // The unsigned product wraps and scatters neighbouring indices; x and z come from different
    // bits of it, in steps of 0.1 from -90 to 89.9. Index 0 gives (-90, -90) and index 1 gives
    // (6.1, -78.9).
    uint32_t h = static_cast<uint32_t>(i) * 2654435761u;
    float x = static_cast<float>(h % 1800) / 10.0f - 90.0f;
    float z = static_cast<float>((h >> 11) % 1800) / 10.0f - 90.0f;
    return {x, y, z};
}

// The box is positioned and sized while still detached, so it enters the world with its final
// values. The world takes the object over in place(), and the returned pointer is for callers that
// move the box later.
BoxCollider* addBox(World& w, int i, float y) {
    auto o = w.createDetached("box" + std::to_string(i));
    o->transform().setLocalPosition(spot(i, y));
    auto* b = o->addComponent<BoxCollider>();
    b->size = {1, 2, 1};
    w.place(std::move(o));
    return b;
}

void BM_RaycastTerrainAndBoxes(benchmark::State& state) {
    auto w = makeWorld();
    auto* t = w->createObject("ground")->addComponent<TerrainCollider>();
    t->size = {200, 20, 200};
    for (int i = 0; i < 500; ++i) addBox(*w, i, 25);
    Physics& physics = Physics::of(*w);
    w->runFrame(1.0f / 60);
    // shots from eye height across the ground, some hitting boxes, most the ground
    std::vector<std::pair<Vec3, Vec3>> rays;
    for (int i = 0; i < 64; ++i) {
        Vec3 from = spot(i * 7 + 3, 30);
        Vec3 to = spot(i * 13 + 5, 0);
        // The unit direction makes the 300 passed to raycast a distance; the longest possible path
        // between two spots here is about 256, so each ray can reach its target point.
        rays.emplace_back(from, (to - from).normalized());
    }
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        RaycastHit hit;
        // The mask goes round the 64 rays (index 64 is ray 0 again) and needs their number to stay
        // a power of two. The counter itself runs on, as it is the divisor of the hit rate below.
        auto& [from, dir] = rays[i++ & 63];
        hits += physics.raycast(from, dir, 300, hit);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit%"] = 100.0 * static_cast<double>(hits) / static_cast<double>(i);
}
BENCHMARK(BM_RaycastTerrainAndBoxes);

void BM_StepIdleKinematicColliders(benchmark::State& state) {
    auto w = makeWorld();
    const auto n = static_cast<int>(state.range(0));
    std::vector<BoxCollider*> boxes;
    boxes.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) boxes.push_back(addBox(*w, i, 1));
    w->runFrame(1.0f / 60);
    for (auto* b : boxes) b->transform().translate({0, 0.5f, 0});  // each moved once: kinematic
    w->runFrame(1.0f / 60);
    // Two frames pass after the move and before the timing, so the loop measures boxes that are
    // standing still again.
    w->runFrame(1.0f / 60);
    for (auto _ : state) w->runFrame(1.0f / 60);
    state.counters["colliders"] = static_cast<double>(Physics::of(*w).colliderCount());
}
BENCHMARK(BM_StepIdleKinematicColliders)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_StepMovingColliders(benchmark::State& state) {
    auto w = makeWorld();
    auto* t = w->createObject("ground")->addComponent<TerrainCollider>();
    t->size = {200, 20, 200};
    const auto n = static_cast<int>(state.range(0));
    std::vector<BoxCollider*> boxes;
    boxes.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) boxes.push_back(addBox(*w, i, 22));
    w->runFrame(1.0f / 60);
    float phase = 0;
    for (auto _ : state) {
        // At 0.05 radians a frame, a full swing takes about 126 frames.
        phase += 0.05f;
        for (size_t i = 0; i < boxes.size(); ++i) {
            Vec3 p = spot(static_cast<int>(i), 22);
            // Each position is worked out from the box's fixed spot, not from its last place, so
            // it swings up to 3 units either side and never drifts. Adding the index puts the
            // boxes out of step. These moves are part of the timed work.
            boxes[i]->transform().setPosition({p.x + std::sin(phase + static_cast<float>(i)) * 3, p.y, p.z});
        }
        w->runFrame(1.0f / 60);
    }
}
BENCHMARK(BM_StepMovingColliders)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
