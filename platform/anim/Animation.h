// Animation: state machines driven by boolean parameters, and the legacy clip player that plays,
// cross-fades and queues clips by name.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Describe.h"

namespace platform {

/// Boolean parameters ("Run", "Walk", "Die", "Attack") read by the renderer to pick the motion.
/// Disabling the component freezes the motion; the parameters stay settable.
class StateMachine : public Component {
public:
    std::vector<std::string> parameters;  ///< the parameters this machine knows

    /// Set a parameter; an unknown name is a fault of the scene data (warned once, ignored).
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    bool hasParameter(const std::string& name) const;
    /// Times `setBool` changed a value, for tests of pulses.
    uint64_t changes() const { return changes_; }

    void onCreated() override;
    static void describe(TypeBuilder<StateMachine>& d);

private:
    std::map<std::string, bool, std::less<>> values_;
    uint64_t changes_ = 0;
};

/// The legacy clip player: one clip plays at a time; `crossFade` blends to another over a fade
/// time, `playQueued` plays a clip once the current one has ended.
class ClipPlayer : public Component {
public:
    std::vector<std::string> clips;
    float clipLength = 1.0f;  ///< seconds of each clip
    bool loop = true;         ///< clips repeat (the queue waits for a clip's end only when false)
    std::string defaultClip;
    bool playAutomatically = true;

    void play(const std::string& clip);
    void crossFade(const std::string& clip, float fadeLength);
    void playQueued(const std::string& clip);
    bool isPlaying(const std::string& clip) const;
    const std::string& current() const { return current_; }
    const std::string& fadingTo() const { return target_; }
    size_t queued() const { return queue_.size(); }
    uint64_t crossFadeRequests() const { return crossFades_; }

    void onEnabled() override;
    void onFrame() override;
    static void describe(TypeBuilder<ClipPlayer>& d);

private:
    bool known(const std::string& clip);
    std::string current_, target_;
    float fadeLeft_ = 0;
    float elapsed_ = 0;
    std::deque<std::string> queue_;
    uint64_t crossFades_ = 0;
};

}  // namespace platform
