// Runs timed sequences and delayed calls of one world, in the order they were scheduled.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/time/Clock.h"
#include "platform/time/Sequence.h"

namespace platform {

class Component;
struct MethodInfo;

class Scheduler {
public:
    explicit Scheduler(Clock& clock) : clock_(clock) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // ---- timed sequences ----
    /// Adopt `seq` under `owner`; the caller then resumes it to run it up to its first wait.
    detail::SequenceState* start(Component* owner, Sequence seq);
    /// Run a sequence until its next wait (used once, right after start).
    void resume(detail::SequenceState* s);
    /// End a sequence without resuming it again; its frame is freed as soon as it is not running.
    void cancel(detail::SequenceState* s);
    void scheduleWait(detail::SequenceState* s, detail::WaitKind kind, double amount);
    /// Resume every sequence whose wait is over, in the order the waits were scheduled.
    void runDueSequences();
    size_t waitingSequences() const { return live_; }

    // ---- delayed calls by name ----
    void invoke(Component* target, const MethodInfo* method, double delay);
    /// Cancel pending calls of `target`; all of them when `method` is empty.
    void cancelInvoke(const Component* target, std::string_view method);
    bool isInvoking(const Component* target, std::string_view method) const;
    /// Engine-internal timed action (destroy after a delay and the like), on game time.
    void after(double delay, std::function<void()> action);
    /// Run every delayed call that is due, in the order they were scheduled.
    void runDueCalls();
    size_t pendingCalls() const;

    /// Called when a sequence reaches its end or is cancelled: drop it from its owner.
    std::function<void(Component*, detail::SequenceState*)> onSequenceGone;

private:
    struct WaitEntry {
        double due;
        uint64_t order;
        detail::SequenceState* state;
    };
    struct CallEntry {
        double due;
        uint64_t order;
        Ref<Component> target;
        const MethodInfo* method = nullptr;
        std::function<void()> action;
        bool cancelled = false;
    };
    static bool later(const WaitEntry& a, const WaitEntry& b) {
        return a.due != b.due ? a.due > b.due : a.order > b.order;
    }
    void finish(detail::SequenceState* s);
    void releaseState(detail::SequenceState* s);
    void pushHeap(std::vector<WaitEntry>& heap, WaitEntry e);
    void compact(std::vector<WaitEntry>& queue, bool isHeap);

    Clock& clock_;
    uint64_t nextOrder_ = 1;
    std::vector<WaitEntry> gameHeap_, realHeap_;
    std::vector<WaitEntry> nextFrame_;
    std::vector<WaitEntry> due_;  // scratch
    size_t stale_ = 0;
    size_t live_ = 0;
    std::vector<CallEntry> calls_;  // kept as a heap on (due, order)
    std::vector<CallEntry> dueCalls_;
};

}  // namespace platform
