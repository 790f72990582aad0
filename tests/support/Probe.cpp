/*
 * Carries out the probe's per-frame actions and timed sequences, and builds worlds that know the
 * type. Log lines go through say, so output from frames and sequences lands in one log in the
 * order it happened. The registry is filled before the world is constructed, engine types first
 * and then Probe.
 */
#include "tests/support/Probe.h"

namespace testing_support {

int32_t Probe::created = 0;

void Probe::onFrame() {
    if (!quiet) say("frame");
    // The flag is cleared only once a clone is made, so with other unset the request stays pending
    // until a frame finds it set.
    if (cloneOtherOnFrame && other) {
        world().instantiate(*other, {}, platform::Quat::identity());
        cloneOtherOnFrame = false;
    }
    // Cleared so that a probe switched on again keeps running.
    if (deactivateSelfOnFrame) {
        deactivateSelfOnFrame = false;
        object().setActive(false);
    }
}

platform::Sequence Probe::WaitThenPing(float seconds) {
    // Cut to whole milliseconds: 0.5 seconds logs as "wait 500ms".
    say("wait " + std::to_string(static_cast<int>(seconds * 1000)) + "ms");
    co_await platform::waitSeconds(seconds);
    say("ping");
}

platform::Sequence Probe::RealWaitThenPing(float seconds) {
    co_await platform::waitRealSeconds(seconds);
    say("real ping");
}

platform::Sequence Probe::EveryFrame(int32_t frames) {
    // The wait comes before the line, so tick 0 is written after the first nextFrame, not at the
    // start. A count of zero or less logs nothing.
    for (int32_t i = 0; i < frames; ++i) {
        co_await platform::nextFrame();
        say("tick " + std::to_string(i));
    }
}

void Probe::describe(platform::TypeBuilder<Probe>& d) {
    d.field("label", &Probe::label)
        .field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("values", &Probe::values)
        .field("other", &Probe::other)
        .field("target", &Probe::target)
        .field("partner", &Probe::partner)
        .field("list", &Probe::list)
        .field("quiet", &Probe::quiet)
        .field("cloneOtherOnFrame", &Probe::cloneOtherOnFrame)
        .field("deactivateSelfOnFrame", &Probe::deactivateSelfOnFrame)
        .staticField("created", &Probe::created);
    d.method("Ping", &Probe::Ping)
        .method("Add", &Probe::Add)
        .method("Echo", &Probe::Echo)
        .method("Twice", &Probe::Twice)
        .method("Roll", &Probe::Roll)
        .method("WaitThenPing", &Probe::WaitThenPing)
        .method("RealWaitThenPing", &Probe::RealWaitThenPing)
        .method("EveryFrame", &Probe::EveryFrame);
}

std::shared_ptr<const platform::TypeRegistry> probeRegistry() {
    // Each call fills a new registry, so worlds made separately do not share one.
    auto r = std::make_shared<platform::TypeRegistry>();
    platform::registerEngineTypes(*r);
    r->add<Probe>("Probe");
    return r;
}

std::unique_ptr<platform::World> makeProbeWorld(uint64_t seed) {
    platform::WorldOptions o;
    o.types = probeRegistry();
    o.seed = seed;
    return std::make_unique<platform::World>(std::move(o));
}

}  // namespace testing_support
