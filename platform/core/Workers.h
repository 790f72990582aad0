// Work shared out over a few threads, joined before the caller goes on. Whatever one of them
// throws comes back to the caller once all have stopped, as if the caller had thrown it: the
// run's guard then names it and ends the run cleanly, where an exception leaving a thread
// would have aborted the program without a word.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

/// Run `work(stop)` on up to `threads` threads, the caller's among them, and wait for all.
/// `work` takes its jobs from a shared queue of its own and looks at `stop` between them: it is
/// set once some thread has thrown, so the others leave their remaining jobs. The first
/// exception thrown is rethrown here. With no more threads to be had, fewer share the work.
template <class Work>
void shareOut(size_t threads, Work&& work) {
    std::atomic<bool> stop{false};
    std::exception_ptr first;
    std::mutex guard;
    auto run = [&]() noexcept {
        try {
            work(static_cast<const std::atomic<bool>&>(stop));
        } catch (...) {
            const std::lock_guard<std::mutex> lock(guard);
            if (!first) first = std::current_exception();
            stop = true;
        }
    };
    std::vector<std::thread> pool;
    try {
        for (size_t i = 1; i < threads; ++i) pool.emplace_back(run);
    } catch (const std::system_error&) {
        // no more threads to be had: the ones running (and this one) share the work
    }
    run();
    for (auto& th : pool) th.join();
    if (first) std::rethrow_exception(first);
}

}  // namespace platform
