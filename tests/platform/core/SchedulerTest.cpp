// Timed sequences and delayed calls: waits in game and real time, order, cancellation, ownership.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/Probe.h"

using platform::SequenceStatus;
using platform::World;
using testing::ElementsAre;
using testing_support::Probe;

namespace {

// Sixty steps make one second, so the expected frame counts are the seconds times 60: 0.5 s is 30
// frames.
constexpr float kStep = 1.0f / 60.0f;

// Each test gets its own fixture, hence its own world and probe. p is a plain pointer into that
// world and must not be used once the test has destroyed the probe or its object.
class Scheduling : public ::testing::Test {
protected:
    void SetUp() override {
        auto* o = w->createObject("p");
        p = o->addComponent<Probe>();
        p->label = "p";
        p->quiet = true;
        // One frame lets the new probe get through its start-up, and clearing the log then keeps
        // lines from that time out of the tests' counts.
        w->runFrame(kStep);
        w->log().clear();
    }
    // Counts frames from the call, starting at 1, and gives -1 if the line hasn't appeared within
    // the limit. The whole log is searched after each frame, so a matching line left from earlier
    // would give 1 at once: clear the log before waiting for the same line again.
    int framesUntil(const std::string& line, int limit = 100000) {
        for (int i = 1; i <= limit; ++i) {
            w->runFrame(kStep);
            for (auto& l : w->log().lines())
                if (l == line) return i;
        }
        return -1;
    }
    std::unique_ptr<World> w = testing_support::makeProbeWorld();
    Probe* p = nullptr;
};

TEST_F(Scheduling, GameSecondWaitsEndOnTheFrameTheTimeIsReached) {
    p->startSequence(p->WaitThenPing(1.0f));
    EXPECT_EQ(framesUntil("p:ping"), 60);
}

TEST_F(Scheduling, AWaitOfWholeStepsEndsOnItsFrameDespiteTheSumOfFloatStepsAndOneAHairLongerOnTheNext) {
    // game time is a sum of float steps: 0.1 ten times is not 1.0, yet a wait of 1 s at 0.1 s a
    // frame ends on the tenth frame; a wait longer by more than the margin (a millionth of a
    // second) waits a frame more, for sequences and delayed calls alike
    struct Case {
        float step, wait;
        int frames;
    };
    // The fifth case is the one past the margin: 1.0001 s is a hundred millionths over ten steps
    // of 0.1 s, so it takes an eleventh frame. The others are whole numbers of steps, such as 0.3
    // s in 3.
    for (const Case c : {Case{0.1f, 1.0f, 10}, Case{0.1f, 0.3f, 3}, Case{1.0f / 60, 1.0f, 60},
                         Case{1.0f / 30, 0.5f, 15}, Case{0.1f, 1.0f + 1e-4f, 11}, Case{1.0f / 60, 1.0f / 60 * 7, 7}}) {
        // Measures one way of starting a wait in a world of its own, so game time summed by an
        // earlier case can't shift the result. Taking the start as a parameter puts sequences and
        // delayed calls through the same count.
        auto run = [&](auto start, const std::string& line) {
            auto world = testing_support::makeProbeWorld();
            auto* q = world->createObject("q")->addComponent<Probe>();
            q->label = "q";
            q->quiet = true;
            world->runFrame(c.step);
            start(*q);
            world->log().clear();
            for (int i = 1; i <= 1000; ++i) {
                world->runFrame(c.step);
                for (auto& l : world->log().lines())
                    if (l == line) return i;
            }
            return -1;
        };
        EXPECT_EQ(run([&](Probe& q) { q.startSequence(q.WaitThenPing(c.wait)); }, "q:ping"), c.frames)
            << "a wait of " << c.wait << " s at " << c.step << " s a frame";
        EXPECT_EQ(run([&](Probe& q) { q.invoke("Ping", c.wait); }, "q:ping"), c.frames)
            << "a delayed call of " << c.wait << " s at " << c.step << " s a frame";
    }
}

TEST_F(Scheduling, PauseStretchesGameWaitsButNotRealOnes) {
    w->setTimeScale(0.001f);
    p->startSequence(p->WaitThenPing(0.05f));
    p->startSequence(p->RealWaitThenPing(1.0f));
    // Real waits ignore the time scale, so 1 s is still 60 frames. Only about 0.001 s of game time
    // has passed by then, far short of the 0.05 s the other sequence waits for.
    EXPECT_EQ(framesUntil("p:real ping"), 60);
    EXPECT_THAT(w->log().lines(), testing::Not(testing::Contains("p:ping")));
    // The count starts at this call, so the 60 frames already run are taken off the 3000.
    EXPECT_EQ(framesUntil("p:ping"), 50 * 60 - 60);  // 0.05 s of game time at a thousandth: 50 real seconds
}

TEST_F(Scheduling, SequencesDueInOneFrameResumeInTheOrderTheirWaitsWereScheduled) {
    auto* q = w->createObject("q")->addComponent<Probe>();
    q->label = "q";
    q->quiet = true;
    w->runFrame(kStep);
    // q was created after p but starts its wait first, so the expected order can't come from the
    // order of creation.
    q->startSequence(q->WaitThenPing(0.5f));
    p->startSequence(p->WaitThenPing(0.5f));
    w->log().clear();
    framesUntil("p:ping");
    EXPECT_THAT(w->log().lines(), ElementsAre("q:ping", "p:ping"));
}

TEST_F(Scheduling, StoppedSequenceIsNeverResumedAndItsFrameIsFreed) {
    auto s = p->startSequence(p->EveryFrame(1000));
    w->runFrame(kStep);
    EXPECT_EQ(w->scheduler().waitingSequences(), 1u);
    // Stopping works at once: the status and the waiting count change with no frame in between.
    s.stop();
    EXPECT_EQ(s.status(), SequenceStatus::Cancelled);
    EXPECT_EQ(w->scheduler().waitingSequences(), 0u);
    w->log().clear();
    for (int i = 0; i < 5; ++i) w->runFrame(kStep);
    EXPECT_TRUE(w->log().lines().empty());
}

TEST_F(Scheduling, ManyStoppedSequencesAreSweptOutAndTheOthersStillRun) {
    std::vector<platform::SequenceRef> refs;
    refs.reserve(200);
    // Odd places get a wait that pings, even ones a sequence that goes on for many frames.
    // Stopping the first 150 leaves 150 to 199, which is 25 of each: 50 still waiting, and 25
    // pings on frame 30.
    for (int i = 0; i < 200; ++i) refs.push_back(p->startSequence(i % 2 ? p->WaitThenPing(0.5f) : p->EveryFrame(100)));
    for (int i = 0; i < 150; ++i) refs[static_cast<size_t>(i)].stop();
    EXPECT_EQ(w->scheduler().waitingSequences(), 50u);
    w->log().clear();
    EXPECT_EQ(framesUntil("p:ping"), 30);
    EXPECT_EQ(std::count(w->log().lines().begin(), w->log().lines().end(), "p:ping"), 25);
    // Steps by two from 150 to visit the even places, whose sequences outlast the 30 frames run so
    // far.
    for (int i = 150; i < 200; i += 2) EXPECT_TRUE(refs[static_cast<size_t>(i)].running());
}

TEST_F(Scheduling, SequenceEndsSilentlyWhenItsOwnerIsDestroyed) {
    auto s = p->startSequence(p->WaitThenPing(0.1f));
    w->destroy(&p->object());
    // A frame is run after the destroy before the status is checked. The 0.1 s wait would have
    // ended on frame 6, well within the frames that follow.
    w->runFrame(kStep);
    EXPECT_EQ(s.status(), SequenceStatus::Cancelled);
    for (int i = 0; i < 20; ++i) w->runFrame(kStep);
    EXPECT_THAT(w->log().lines(), testing::Not(testing::Contains("p:ping")));
}

TEST_F(Scheduling, DelayedCallsRunByNameAndCancelByName) {
    p->invoke("Ping", 0.5);
    p->invoke("Ping", 1.0);
    EXPECT_TRUE(p->isInvoking("Ping"));
    EXPECT_FALSE(p->isInvoking("Twice"));
    EXPECT_EQ(framesUntil("p:ping"), 30);
    w->log().clear();
    // The first call has already run, so this removes the one due at 1.0 s, 30 frames from now;
    // the 60 frames below go well past it.
    p->cancelInvoke("Ping");
    EXPECT_FALSE(p->isInvoking("Ping"));
    for (int i = 0; i < 60; ++i) w->runFrame(kStep);
    EXPECT_TRUE(w->log().lines().empty());
}

TEST_F(Scheduling, DelayedCallOfAnUnknownOrArgumentTakingMethodWarns) {
    p->invoke("NoSuch", 1);
    // A delayed call carries no arguments, so Add, which needs one, is refused like an unknown
    // name. Both warn at the invoke itself, before any frame runs, and leave nothing pending.
    p->invoke("Add", 1);
    EXPECT_EQ(w->warnings().lines().size(), 2u);
    EXPECT_FALSE(p->isInvoking());
}

TEST_F(Scheduling, DelayedCallsDieWithTheirComponentButSurviveASceneLoadWithAPersistentObject) {
    w->setBuildList({{"A", {}}, {"B", {}}});
    w->dontDestroyOnLoad(&p->object());
    p->invoke("Ping", 0.5);
    w->loadScene(1);
    // The load neither drops nor restarts the delay: 0.5 s still ends on frame 30.
    EXPECT_EQ(framesUntil("p:ping", 100), 30);

    p->invoke("Ping", 0.5);
    // Destroys the component alone, not its object. The pending count at the end shows that the
    // call is removed, not just skipped when due.
    w->destroy(p);
    w->runFrame(kStep);
    w->log().clear();
    for (int i = 0; i < 60; ++i) w->runFrame(kStep);
    EXPECT_TRUE(w->log().lines().empty());
    EXPECT_EQ(w->scheduler().pendingCalls(), 0u);
}

TEST_F(Scheduling, ASequenceCanDeactivateItsOwnObjectWhileRunning) {
    // a sequence ending itself from inside must not be resumed or freed twice
    auto seq = [](Probe* probe) -> platform::Sequence {
        co_await platform::nextFrame();
        // Runs while the sequence itself is executing, so its frame can't be freed here. It goes
        // on to the next co_await, suspends there and is not resumed.
        probe->object().setActive(false);
        co_await platform::nextFrame();
        probe->say("unreachable");
    };
    auto s = p->startSequence(seq(p));
    for (int i = 0; i < 5; ++i) w->runFrame(kStep);
    EXPECT_EQ(s.status(), SequenceStatus::Cancelled);
    EXPECT_THAT(w->log().lines(), testing::Not(testing::Contains("p:unreachable")));
}

TEST(RandomSource, SameSeedSameNumbersAndRangesKeepTheirBounds) {
    platform::Random a(42), b(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.next(), b.next());
    platform::Random r(7);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 10000; ++i) {
        // Whole-number ranges leave out the upper end, so -5 to 5 gives -5 to 4, and 4 is the
        // highest value to look for. The float range below may reach its upper end.
        int v = r.range(-5, 5);
        ASSERT_GE(v, -5);
        ASSERT_LT(v, 5);
        sawLow |= v == -5;
        sawHigh |= v == 4;
        float f = r.range(1.0f, 10.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 10.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(r.range(3, 3), 3);  // empty range gives its lower end
    EXPECT_EQ(r.range(0, 1), 0);
}

}  // namespace
