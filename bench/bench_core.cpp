// Frame cost of the engine core as components and waiting sequences grow, the tag lookup, and
// cloning a template.
#include <benchmark/benchmark.h>

#include "platform/EngineTypes.h"
#include "platform/anim/Animation.h"
#include "platform/core/Describe.h"

namespace {

using namespace platform;

/// A per-frame component doing what a small behaviour does: read time, move its transform.
class Spinner : public Component {
public:
    float speed = 1;
    Ref<SceneObject> other;
    void onFrame() override {
        Vec3 p = transform().localPosition();
        p.x += speed * world().deltaTime();
        transform().setLocalPosition(p);
    }
    // The wait of 1e6 seconds is about 60 million frames at 1/60 s, so a started sequence stays
    // waiting for the whole run.
    Sequence Sleep() { co_await waitSeconds(1e6); }
    static void describe(TypeBuilder<Spinner>& d) { d.field("speed", &Spinner::speed).field("other", &Spinner::other); }
};

std::shared_ptr<const TypeRegistry> registry() {
    // Filled on the first call, then shared by every world made here, so registration is paid for
    // once.
    static auto r = [] {
        auto reg = std::make_shared<TypeRegistry>();
        registerEngineTypes(*reg);
        reg->add<Spinner>("Spinner");
        return reg;
    }();
    return r;
}

std::unique_ptr<World> makeWorld() {
    WorldOptions o;
    o.types = registry();
    return std::make_unique<World>(std::move(o));
}

void BM_FrameWithComponentsAndSequences(benchmark::State& state) {
    auto w = makeWorld();
    const auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* s = w->createObject("s" + std::to_string(i))->addComponent<Spinner>();
        s->startSequence(s->Sleep());
    }
    // One frame before the timing keeps first-frame work out of the result.
    w->runFrame(1.0f / 60);
    for (auto _ : state) w->runFrame(1.0f / 60);
    state.counters["components"] = n;
    state.counters["sequences"] = static_cast<double>(w->scheduler().waitingSequences());
}
BENCHMARK(BM_FrameWithComponentsAndSequences)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FirstActiveWithTag(benchmark::State& state) {
    auto w = makeWorld();
    // 10,000 objects; the tagged ones are spread through the scene and most of them inactive
    for (int i = 0; i < 10000; ++i) {
        SceneObject* o = w->createObject("o" + std::to_string(i));
        if (i % 10 == 0) o->setTag("Hunt");
        // Indices 0, 10, 20 up to 9990 get the tag, 1,000 in all; the 900 below 9000 are switched
        // off, so the first object in creation order that is both tagged and active is o9000.
        if (i % 10 == 0 && i < 9000) o->setActive(false);
    }
    for (auto _ : state) benchmark::DoNotOptimize(w->findWithTag("Hunt"));
}
BENCHMARK(BM_FirstActiveWithTag);

void BM_CloneTwentyObjectTemplate(benchmark::State& state) {
    auto w = makeWorld();
    auto root = w->createDetached("Deer");
    root->setTag("Hunt");
    root->addComponent<Spinner>();
    root->addComponent<StateMachine>()->parameters = {"Run", "Walk", "Die", "Attack"};
    SceneObject* parent = root.get();
    for (int i = 0; i < 19; ++i) {
        auto child = w->createDetached("Part" + std::to_string(i));
        auto* s = child->addComponent<Spinner>();
        s->other = Ref<SceneObject>(root.get());  // points inside: remapped in every copy
        SceneObject* raw = parent->addChild(std::move(child));
        // The parent moves down after every fourth part: parts 0 to 3 hang under the root, 4 to 7
        // under Part3, 8 to 11 under Part7, 12 to 15 under Part11 and 16 to 18 under Part15, 20
        // objects with the root.
        if (i % 4 == 3) parent = raw;
    }
    SceneObject* proto = w->addPrototype(std::move(root));
    std::vector<SceneObject*> made;
    for (auto _ : state) {
        made.push_back(w->instantiate(*proto, {1, 0, 1}, Quat::identity()));
        // Copies are destroyed in batches of 1,000 with the clock stopped, so the scene does not
        // keep growing with the iterations.
        if (made.size() == 1000) {
            state.PauseTiming();
            for (auto* m : made) w->destroy(m);
            // No frame runs in this loop, so the end-of-frame work has to be called by hand.
            w->flushEndOfFrame();
            made.clear();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_CloneTwentyObjectTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
