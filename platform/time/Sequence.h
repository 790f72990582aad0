// Timed sequences: C++20 coroutines that a component starts and owns.
// A sequence waits game seconds, real seconds or one frame, and ends silently with its owner.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace platform {

class Scheduler;
class Component;

enum class SequenceStatus : uint8_t { NotStarted, Running, Finished, Cancelled };

namespace detail {
enum class WaitKind : uint8_t { None, GameSeconds, RealSeconds, NextFrame };

/// Bookkeeping of one running sequence, owned by the scheduler.
struct SequenceState {
    std::coroutine_handle<> handle;
    Scheduler* scheduler = nullptr;
    Component* owner = nullptr;  // cleared when the owner stops its sequences
    SequenceStatus status = SequenceStatus::NotStarted;
    WaitKind wait = WaitKind::None;
    double due = 0;          // game or real time at which the wait ends
    uint64_t dueFrame = 0;   // frame number for NextFrame waits
    uint64_t order = 0;      // when the current wait was scheduled
    bool executing = false;  // inside resume(): destruction must wait
    bool inQueue = false;    // an entry of the scheduler's queues points here
    uint32_t refs = 1;       // the scheduler, the owner and SequenceRef handles
};
inline void releaseSequenceState(SequenceState* s) {
    if (s && --s->refs == 0) delete s;  // NOLINT(cppcoreguidelines-owning-memory): the last reference frees it
}
}  // namespace detail

/// A timed sequence not yet started: pass it to Component::startSequence.
class [[nodiscard]] Sequence {
public:
    struct promise_type {
        detail::SequenceState* state = nullptr;
        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (h_) h_.destroy();
    }

    Handle release() { return std::exchange(h_, {}); }
    explicit operator bool() const { return static_cast<bool>(h_); }

private:
    explicit Sequence(Handle h) : h_(h) {}
    Handle h_;
};

/// Observes a started sequence: its explicit state, and a way to stop it.
class SequenceRef {
public:
    SequenceRef() = default;
    explicit SequenceRef(detail::SequenceState* s);
    SequenceRef(const SequenceRef& o);
    SequenceRef& operator=(const SequenceRef& o);
    ~SequenceRef();
    SequenceStatus status() const;
    bool running() const { return status() == SequenceStatus::Running; }
    void stop();

private:
    detail::SequenceState* s_ = nullptr;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double amount;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Wait `seconds` of scaled game time (at least until the next frame).
inline detail::WaitAwaiter waitSeconds(double seconds) { return {detail::WaitKind::GameSeconds, seconds}; }
/// Wait `seconds` of real time, whatever the time scale (at least until the next frame).
inline detail::WaitAwaiter waitRealSeconds(double seconds) { return {detail::WaitKind::RealSeconds, seconds}; }
/// Wait until the next frame's sequence pass.
inline detail::WaitAwaiter nextFrame() { return {detail::WaitKind::NextFrame, 0}; }

}  // namespace platform
