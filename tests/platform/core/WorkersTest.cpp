// Work shared over threads: whatever a thread throws reaches the caller once every thread has
// stopped, and the others leave their remaining jobs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/core/Workers.h"

using platform::shareOut;

TEST(Workers, AThrowOnAnyThreadReachesTheCallerAfterAllHaveStopped) {
    const std::thread::id caller = std::this_thread::get_id();
    for (const bool onCaller : {false, true}) {
        std::atomic<int> next{0}, done{0}, running{0}, threw{0};
        auto work = [&](const std::atomic<bool>& stop) {
            ++running;
            for (int i; !stop && (i = next.fetch_add(1)) < 20000;) {
                // the first job the caller takes fails, or the first a worker takes
                if ((std::this_thread::get_id() == caller) == onCaller) {
                    ++threw;
                    throw std::runtime_error("a tile failed");
                }
                std::this_thread::sleep_for(std::chrono::microseconds(50));
                ++done;
            }
            --running;
        };
        try {
            shareOut(4, work);
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "a tile failed");
        }
        EXPECT_LT(done.load(), 20000) << onCaller;  // the rest was left
        EXPECT_GE(threw.load(), 1) << onCaller;
        EXPECT_EQ(running.load(), threw.load()) << onCaller;  // every thread had ended (a thrower never counts out)
    }
}

TEST(Workers, WithoutAThrowEveryJobIsDoneOnce) {
    std::atomic<int> next{0}, sum{0};
    shareOut(4, [&](const std::atomic<bool>& stop) {
        for (int i; !stop && (i = next.fetch_add(1)) < 100;) sum += i;
    });
    EXPECT_EQ(sum.load(), 4950);
}
