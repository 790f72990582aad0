/*
 * Drives coroutine sequences and delayed calls from the world's clock. start adopts a coroutine,
 * resume runs it until it awaits, and the awaiter calls scheduleWait, which files it in the
 * game-time heap, the real-time heap or the next-frame list; runDueSequences later gathers the due
 * entries and resumes them. invoke and after put calls on a separate heap that runDueCalls works
 * through in a similar way. Both passes pick entries by due time but run them by the shared
 * nextOrder_ counter. Queue entries hold raw state pointers, so a cancelled sequence keeps its
 * state until its entry leaves the queue.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"

namespace platform {

namespace {
// Game time is a sum of float steps; a wait of exactly n steps must end on the n-th frame.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// ---------------------------------------------------------------- SequenceRef

SequenceRef::SequenceRef(detail::SequenceState* s) : s_(s) {
    if (s_) ++s_->refs;
}
SequenceRef::SequenceRef(const SequenceRef& o) : s_(o.s_) {
    if (s_) ++s_->refs;
}
SequenceRef& SequenceRef::operator=(const SequenceRef& o) {
    if (this != &o) {
        // The new reference is taken before the old one is dropped: if both refs share a state,
        // its count cannot touch zero in between.
        if (o.s_) ++o.s_->refs;
        detail::releaseSequenceState(s_);
        s_ = o.s_;
    }
    return *this;
}
SequenceRef::~SequenceRef() { detail::releaseSequenceState(s_); }
SequenceStatus SequenceRef::status() const { return s_ ? s_->status : SequenceStatus::NotStarted; }
// Does nothing on an empty ref, on an ended sequence, or once the scheduler's destructor has
// cleared the state's back pointer.
void SequenceRef::stop() {
    if (s_ && s_->scheduler && s_->status == SequenceStatus::Running) s_->scheduler->cancel(s_);
}

// start stores the state in the promise, which is how a suspending coroutine finds its scheduler.
void detail::WaitAwaiter::await_suspend(Sequence::Handle h) {
    SequenceState* s = h.promise().state;
    assert(s && s->scheduler && "a Sequence must be started with Component::startSequence");
    s->scheduler->scheduleWait(s, kind, amount);
}

// ---------------------------------------------------------------- Scheduler

Scheduler::~Scheduler() {
    auto drop = [this](std::vector<WaitEntry>& q) {
        for (auto& e : q) {
            // An entry cancelled earlier has no frame left, so only running ones are destroyed
            // here.
            if (e.state->status == SequenceStatus::Running && e.state->handle) {
                e.state->handle.destroy();
                e.state->handle = {};
                e.state->status = SequenceStatus::Cancelled;
            }
            // A SequenceRef may outlive the scheduler; with this pointer null its stop() has
            // nothing to call into.
            e.state->scheduler = nullptr;
            releaseState(e.state);
        }
        q.clear();
    };
    drop(gameHeap_);
    drop(realHeap_);
    drop(nextFrame_);
}

// Takes the handle out of seq, so the frame now belongs to the state; no code of the sequence runs
// yet. An empty Sequence gives null. live_ goes up here and comes down in finish or cancel,
// whichever finds the status still Running.
detail::SequenceState* Scheduler::start(Component* owner, Sequence seq) {
    auto h = seq.release();
    if (!h) return nullptr;
    // counted, freed by its last reference
    auto* s = new detail::SequenceState;  // NOLINT(cppcoreguidelines-owning-memory)
    s->handle = h;
    s->scheduler = this;
    s->owner = owner;
    s->status = SequenceStatus::Running;
    h.promise().state = s;
    ++live_;
    return s;
}

void Scheduler::resume(detail::SequenceState* s) {
    // While this is set, cancel leaves the frame alone: destroying a coroutine that is not
    // suspended is undefined behaviour. A sequence that stops itself is therefore cleaned up
    // below, after control returns.
    s->executing = true;
    s->wait = detail::WaitKind::None;
    try {
        s->handle.resume();
    } catch (...) {
        s->executing = false;
        finish(s);
        throw;
    }
    s->executing = false;
    if (s->status == SequenceStatus::Cancelled) {
        s->handle.destroy();
        s->handle = {};
        if (!s->inQueue) releaseState(s);
    } else if (s->handle.done()) {
        finish(s);
    }
}

void Scheduler::finish(detail::SequenceState* s) {
    // A sequence that cancelled itself and then threw also gets here; cancel has already taken it
    // off live_.
    if (s->status == SequenceStatus::Running) --live_;
    s->status = SequenceStatus::Finished;
    if (s->handle) {
        s->handle.destroy();
        s->handle = {};
    }
    // The hook runs before releaseState, which may free the very state the hook is given.
    if (onSequenceGone && s->owner) onSequenceGone(s->owner, s);
    s->owner = nullptr;
    releaseState(s);
}

void Scheduler::releaseState(detail::SequenceState* s) { detail::releaseSequenceState(s); }

// A sequence that is executing only gets the mark, and resume destroys its frame. A suspended one
// loses its frame at once, but if a queue entry still points at the state, the state stays until
// that entry is popped or compacted, and stale_ counts it.
void Scheduler::cancel(detail::SequenceState* s) {
    if (!s || s->status != SequenceStatus::Running) return;
    s->status = SequenceStatus::Cancelled;
    s->owner = nullptr;
    --live_;
    if (s->executing) return;  // freed when its resume returns
    s->handle.destroy();
    s->handle = {};
    if (s->inQueue) {
        ++stale_;
    } else {
        releaseState(s);
    }
}

void Scheduler::pushHeap(std::vector<WaitEntry>& heap, WaitEntry e) {
    heap.push_back(e);
    std::push_heap(heap.begin(), heap.end(), later);
}

void Scheduler::scheduleWait(detail::SequenceState* s, detail::WaitKind kind, double amount) {
    if (s->status != SequenceStatus::Running) return;  // cancelled while running: ends here
    s->wait = kind;
    s->order = nextOrder_++;
    s->inQueue = true;
    switch (kind) {
        case detail::WaitKind::GameSeconds: pushHeap(gameHeap_, {clock_.time + amount, s->order, s}); break;
        case detail::WaitKind::RealSeconds: pushHeap(realHeap_, {clock_.realTime + amount, s->order, s}); break;
        case detail::WaitKind::NextFrame:
        // A wait begun in frame 7 is due at 8, so a pass in frame 7 leaves it and the pass of
        // frame 8 takes it.
        case detail::WaitKind::None: nextFrame_.push_back({static_cast<double>(clock_.frame + 1), s->order, s}); break;
    }
}

// Drops cancelled entries together with the reference held for each. Removal breaks the heap
// layout, so a heap must be rebuilt before the next push or pop.
void Scheduler::compact(std::vector<WaitEntry>& queue, bool isHeap) {
    auto keep = std::remove_if(queue.begin(), queue.end(), [this](const WaitEntry& e) {
        if (e.state->status != SequenceStatus::Cancelled) return false;
        e.state->inQueue = false;
        releaseState(e.state);
        return true;
    });
    queue.erase(keep, queue.end());
    if (isHeap) std::make_heap(queue.begin(), queue.end(), later);
}

void Scheduler::runDueSequences() {
    size_t total = gameHeap_.size() + realHeap_.size() + nextFrame_.size();
    // Cancelled entries would otherwise sit in the queues until they fall due. The sweep needs
    // more than 64 of them and over half of the total: 65 of 129 entries start it, 65 of 130 do
    // not.
    if (stale_ > 64 && stale_ * 2 > total) {
        compact(gameHeap_, true);
        compact(realHeap_, true);
        compact(nextFrame_, false);  // kept in schedule order, not as a heap
        stale_ = 0;
    }

    due_.clear();
    const double frame = static_cast<double>(clock_.frame);
    if (!nextFrame_.empty()) {
        // Waiting entries go to the front in their old order, and the due ones form the tail that
        // is moved out.
        auto split = std::stable_partition(nextFrame_.begin(), nextFrame_.end(),
                                           [frame](const WaitEntry& e) { return e.due > frame; });
        due_.insert(due_.end(), split, nextFrame_.end());
        nextFrame_.erase(split, nextFrame_.end());
    }
    auto popDue = [this](std::vector<WaitEntry>& heap, double now) {
        while (!heap.empty() && heap.front().due <= now + kTimeEpsilon) {
            std::pop_heap(heap.begin(), heap.end(), later);
            due_.push_back(heap.back());
            heap.pop_back();
        }
    };
    popDue(gameHeap_, clock_.time);
    popDue(realHeap_, clock_.realTime);
    if (due_.empty()) return;
    // Order of scheduling beats due time within one pass: if a 2 s wait with order 5 and a 1 s
    // wait with order 6 both end in the same long frame, the 2 s one resumes first.
    std::sort(due_.begin(), due_.end(), [](const WaitEntry& a, const WaitEntry& b) { return a.order < b.order; });

    // Resuming may schedule new waits; those go to the queues, not to this pass.
    std::vector<WaitEntry> batch;
    batch.swap(due_);
    for (auto& e : batch) {
        detail::SequenceState* s = e.state;
        s->inQueue = false;
        if (s->status == SequenceStatus::Cancelled) {
            // The cancel may have come from a sequence resumed earlier in this pass. The frame is
            // already gone; what remains is the reference that cancel left with the entry.
            if (stale_) --stale_;
            releaseState(s);
            continue;
        }
        resume(s);
    }
    batch.clear();
    if (due_.empty()) due_.swap(batch);  // keep the capacity
}

// ---------------------------------------------------------------- delayed calls

namespace {
// The standard heaps keep the largest element in front, so "larger" means later here and the
// earliest call surfaces first; for equal due times the smaller order wins.
bool callLater(const auto& a, const auto& b) { return a.due != b.due ? a.due > b.due : a.order > b.order; }
}  // namespace

void Scheduler::invoke(Component* target, const MethodInfo* method, double delay) {
    CallEntry e;
    e.due = clock_.time + delay;
    e.order = nextOrder_++;
    // Holding a Ref lets runDueCalls see that the target is gone and skip the call.
    e.target = Ref<Component>(target);
    e.method = method;
    calls_.push_back(std::move(e));
    std::push_heap(calls_.begin(), calls_.end(),
                   [](const CallEntry& a, const CallEntry& b) { return callLater(a, b); });
}

void Scheduler::after(double delay, std::function<void()> action) {
    CallEntry e;
    e.due = clock_.time + delay;
    e.order = nextOrder_++;
    e.action = std::move(action);
    calls_.push_back(std::move(e));
    std::push_heap(calls_.begin(), calls_.end(),
                   [](const CallEntry& a, const CallEntry& b) { return callLater(a, b); });
}

// Entries are only marked, because erasing from the middle would break the heap; runDueCalls
// discards them when they fall due. Actions queued by after have no method and are never matched.
void Scheduler::cancelInvoke(const Component* target, std::string_view method) {
    for (auto& e : calls_) {
        if (e.cancelled || !e.method || e.target.get() != target) continue;
        if (method.empty() || e.method->name == method) e.cancelled = true;
    }
    for (auto& e : dueCalls_) {  // calls of the pass being run right now
        if (e.cancelled || !e.method || e.target.get() != target) continue;
        if (method.empty() || e.method->name == method) e.cancelled = true;
    }
}

// Looks at the heap only: a call already moved to dueCalls_ for the current pass no longer counts.
bool Scheduler::isInvoking(const Component* target, std::string_view method) const {
    for (auto& e : calls_) {
        if (e.cancelled || !e.method || e.target.get() != target) continue;
        if (method.empty() || e.method->name == method) return true;
    }
    return false;
}

size_t Scheduler::pendingCalls() const {
    size_t n = 0;
    for (auto& e : calls_)
        if (!e.cancelled && (e.action || e.target)) ++n;
    return n;
}

// Due calls leave the heap before the first one runs, so a call scheduled by a running one waits
// for the next pass, even with a delay of 0.
void Scheduler::runDueCalls() {
    auto cmp = [](const CallEntry& a, const CallEntry& b) { return callLater(a, b); };
    dueCalls_.clear();
    while (!calls_.empty() && calls_.front().due <= clock_.time + kTimeEpsilon) {
        std::pop_heap(calls_.begin(), calls_.end(), cmp);
        dueCalls_.push_back(std::move(calls_.back()));
        calls_.pop_back();
    }
    if (dueCalls_.empty()) return;
    std::sort(dueCalls_.begin(), dueCalls_.end(),
              [](const CallEntry& a, const CallEntry& b) { return a.order < b.order; });
    for (size_t i = 0; i < dueCalls_.size(); ++i) {
        if (dueCalls_[i].cancelled) continue;
        dueCalls_[i].cancelled = true;  // ran (or its target is gone)
        if (dueCalls_[i].action) {
            // Moved to a local, so the callable and its captures last until it returns, whatever
            // happens to the entry.
            auto action = std::move(dueCalls_[i].action);
            action();
        } else if (Component* c = dueCalls_[i].target.get()) {
            dueCalls_[i].method->invoke(*c, {});
        }
    }
    dueCalls_.clear();
}

}  // namespace platform
