// A test component that writes every hook it receives to the world's debug log, so tests can
// read the lifecycle and the frame order as a list of lines.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/EngineTypes.h"
#include "platform/core/Describe.h"

namespace testing_support {

class Probe : public platform::Component {
public:
    std::string label = "probe";
    int32_t count = 0;
    float speed = 0;
    std::vector<int32_t> values;
    platform::Ref<platform::SceneObject> other;
    platform::Ref<platform::Transform> target;
    platform::Ref<Probe> partner;
    std::vector<platform::Ref<platform::SceneObject>> list;
    bool quiet = false;  // log nothing per frame
    bool cloneOtherOnFrame = false;
    bool deactivateSelfOnFrame = false;
    static int32_t created;  // class-wide, for the driver's static fields

    void onCreated() override {
        say("created");
        ++created;
    }
    void onEnabled() override { say("enabled"); }
    void onStart() override { say("start"); }
    void onFrame() override;
    void onLateFrame() override {
        if (!quiet) say("late");
    }
    void onDisabled() override { say("disabled"); }
    void onDestroyed() override { say("destroyed"); }

    void Ping() { say("ping"); }
    void Add(int32_t n) { count += n; }
    void Echo(std::string s) { say("echo " + s); }
    int32_t Twice() const { return count * 2; }
    void Roll() { count = world().random().range(0, 100); }
    platform::Sequence WaitThenPing(float seconds);
    platform::Sequence RealWaitThenPing(float seconds);
    platform::Sequence EveryFrame(int32_t frames);

    void say(const std::string& what) { world().log().write(label + ":" + what); }
    static void describe(platform::TypeBuilder<Probe>& d);
};

/// The engine's types plus the probe.
std::shared_ptr<const platform::TypeRegistry> probeRegistry();

/// A world with the probe registry and a memory store.
std::unique_ptr<platform::World> makeProbeWorld(uint64_t seed = 1);

}  // namespace testing_support
