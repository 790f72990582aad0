// The lifecycle hooks and the frame order, step by step, as the probe logs them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/Probe.h"

using platform::SceneObject;
using platform::World;
using testing::ElementsAre;
using testing_support::Probe;

namespace {

// Steps small worlds one frame at a time and compares the lines their probes wrote with an exact
// expected list. addProbe places a labelled Probe, runFrame moves the world on by kStep, and take
// reads the log and empties it, so a check sees just what happened since the take before it. What
// the log cannot show is read from sequence statuses, from Ref handles and from the separate
// warnings log.
constexpr float kStep = 1.0f / 60.0f;

// The lines are copied out before the clear, which would otherwise empty what is returned.
// Warnings stay where they are.
std::vector<std::string> take(World& w) {
    auto l = w.log().lines();
    w.log().clear();
    return l;
}

// Activity and label are set while the object is still detached, because place runs the created
// and enabled hooks at once for an active one and their lines must already carry the label. The
// world owns the probe, so the pointer is good only until its object is destroyed.
Probe* addProbe(World& w, const std::string& label, SceneObject* parent = nullptr, bool active = true) {
    auto detached = w.createDetached(label);
    detached->setActive(active);
    auto* p = detached->addComponent<Probe>();
    p->label = label;
    w.place(std::move(detached), parent);
    return p;
}

class Lifecycle : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so no log line, warning or object carries over.
    std::unique_ptr<World> w = testing_support::makeProbeWorld();
};

TEST_F(Lifecycle, PlacedObjectIsCreatedAndEnabledAtOnceAndStartsBeforeItsFirstFrame) {
    addProbe(*w, "a");
    EXPECT_THAT(take(*w), ElementsAre("a:created", "a:enabled"));
    w->runFrame(kStep);
    EXPECT_THAT(take(*w), ElementsAre("a:start", "a:frame", "a:late"));
    w->runFrame(kStep);
    EXPECT_THAT(take(*w), ElementsAre("a:frame", "a:late"));
}

TEST_F(Lifecycle, ObjectMadeDuringAFrameFirstRunsInTheNextFrame) {
    Probe* a = addProbe(*w, "a");
    Probe* tmpl = addProbe(*w, "b", nullptr, false);  // inactive: never created until a copy is placed
    a->other = platform::Ref<SceneObject>(&tmpl->object());
    a->cloneOtherOnFrame = true;
    w->runFrame(kStep);  // the copy is inactive like its original
    take(*w);
    // The copy made in the frame before stays inactive, so a single b is created here.
    tmpl->object().setActive(true);
    EXPECT_THAT(take(*w), ElementsAre("b:created", "b:enabled"));

    a->cloneOtherOnFrame = true;
    a->other = platform::Ref<SceneObject>(&tmpl->object());
    w->runFrame(kStep);
    // the clone is created and enabled inside a's frame, but gets no frame or late hook yet
    EXPECT_THAT(take(*w), ElementsAre("b:start", "a:frame", "b:created", "b:enabled", "b:frame", "a:late", "b:late"));
    // The b:start is now the clone's, which shares its original's label. Starts come before the
    // frame hooks, and the late hooks wait until the last frame hook is done.
    w->runFrame(kStep);
    EXPECT_THAT(take(*w), ElementsAre("b:start", "a:frame", "b:frame", "b:frame", "a:late", "b:late", "b:late"));
}

TEST_F(Lifecycle, FirstActivationCreatesThenEnablesAndStartRunsOnce) {
    Probe* p = addProbe(*w, "p", nullptr, false);
    w->runFrame(kStep);
    EXPECT_TRUE(take(*w).empty());

    p->object().setActive(true);
    EXPECT_THAT(take(*w), ElementsAre("p:created", "p:enabled"));
    w->runFrame(kStep);
    EXPECT_THAT(take(*w), ElementsAre("p:start", "p:frame", "p:late"));

    p->object().setActive(false);
    EXPECT_THAT(take(*w), ElementsAre("p:disabled"));
    w->runFrame(kStep);
    EXPECT_TRUE(take(*w).empty());

    // No take follows this call, so the enabled line and the frame's own lines are checked
    // together.
    p->object().setActive(true);
    w->runFrame(kStep);
    EXPECT_THAT(take(*w), ElementsAre("p:enabled", "p:frame", "p:late"));  // no second created or start
}

TEST_F(Lifecycle, DeactivationEndsTheSequencesOfTheSubtree) {
    Probe* parent = addProbe(*w, "parent");
    Probe* child = addProbe(*w, "child", &parent->object());
    // Quiet probes leave their hook lines out of the log but still write their pings.
    parent->quiet = child->quiet = true;
    platform::SequenceRef s = child->startSequence(child->WaitThenPing(1.0f));
    EXPECT_TRUE(s.running());
    parent->object().setActive(false);
    EXPECT_EQ(s.status(), platform::SequenceStatus::Cancelled);
    EXPECT_EQ(child->runningSequences(), 0u);
    parent->object().setActive(true);
    // 120 frames are 2 s, twice the wait: a sequence that was only paused and went on after the
    // reactivation would have pinged by now.
    for (int i = 0; i < 120; ++i) w->runFrame(kStep);
    for (auto& l : w->log().lines()) EXPECT_NE(l, "child:ping");
}

TEST_F(Lifecycle, DisablingAComponentKeepsItsSequences) {
    Probe* p = addProbe(*w, "p");
    p->quiet = true;
    auto s = p->startSequence(p->WaitThenPing(0.1f));
    p->setEnabled(false);
    // Ten frames are about 0.167 s, enough to pass the 0.1 s wait.
    for (int i = 0; i < 10; ++i) w->runFrame(kStep);
    EXPECT_EQ(s.status(), platform::SequenceStatus::Finished);
    EXPECT_THAT(take(*w), testing::Contains("p:ping"));
}

TEST_F(Lifecycle, FrameRunsHooksDelayedCallsAndSequencesInTheWrittenOrder) {
    Probe* p = addProbe(*w, "p");
    w->runFrame(kStep);
    take(*w);
    p->invoke("Ping", 0);                // due next frame, after the frame hooks
    p->startSequence(p->EveryFrame(1));  // resumes after the delayed calls
    // Posted last yet logged first: the order comes from the steps of the frame, not from the
    // order of these calls.
    w->post([&] { p->say("event"); });   // step 1
    w->runFrame(kStep);
    EXPECT_THAT(take(*w), ElementsAre("p:event", "p:frame", "p:ping", "p:tick 0", "p:late"));
}

TEST_F(Lifecycle, DestroyRunsDisabledAndDestroyedAtTheEndOfTheFrameAndEmptiesHandles) {
    Probe* p = addProbe(*w, "p");
    Probe* child = addProbe(*w, "c", &p->object());
    w->runFrame(kStep);
    take(*w);
    platform::Ref<SceneObject> obj(&p->object());
    platform::Ref<Probe> childRef(child);
    w->destroy(&p->object());
    EXPECT_TRUE(obj);  // still there until the end of the frame
    w->runFrame(kStep);
    // An object marked for destruction gets no frame or late hook in its last frame. The whole
    // subtree is disabled, parent first, before the first destroyed hook runs.
    EXPECT_THAT(take(*w), ElementsAre("p:disabled", "c:disabled", "p:destroyed", "c:destroyed"));
    EXPECT_FALSE(obj);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(w->findAny("p"), nullptr);
}

TEST_F(Lifecycle, DelayedDestructionCountsGameTime) {
    Probe* p = addProbe(*w, "p");
    p->quiet = true;
    platform::Ref<Probe> ref(p);
    w->destroy(&p->object(), 0.5);
    w->setTimeScale(0.5f);  // half speed: 0.5 s of game time takes one real second
    // At half speed each frame counts 1/120 s of game time, so 59 frames make about 0.492 s and
    // the 60th reaches 0.5 s.
    for (int i = 0; i < 59; ++i) w->runFrame(kStep);
    EXPECT_TRUE(ref);
    w->runFrame(kStep);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, DuplicateDestroyedInItsCreationNeverStarts) {
    // An object that destroys itself while being created is gone before any frame hook.
    auto d = w->createDetached("dup");
    auto* p = d->addComponent<Probe>();
    p->label = "dup";
    SceneObject* o = w->place(std::move(d));
    // place has already run created and enabled, so both are logged; the end of the frame adds
    // disabled and destroyed with no start between.
    w->destroy(o);
    w->runFrame(kStep);
    EXPECT_THAT(take(*w), ElementsAre("dup:created", "dup:enabled", "dup:disabled", "dup:destroyed"));
}

TEST_F(Lifecycle, HandlesReadEmptyAfterTheirWorldIsGone) {
    platform::Ref<Probe> probe;
    platform::Ref<platform::Transform> tr;
    {
        // This world dies at the end of the block while the handles, declared outside it, live on.
        auto other = testing_support::makeProbeWorld();
        Probe* p = addProbe(*other, "p");
        probe = platform::Ref<Probe>(p);
        tr = platform::Ref<platform::Transform>(&p->transform());
        EXPECT_TRUE(probe);
        EXPECT_TRUE(tr);
    }
    EXPECT_FALSE(probe);
    EXPECT_FALSE(tr);
    EXPECT_EQ(probe.get(), nullptr);
}

TEST_F(Lifecycle, AddingAComponentToAnActiveObjectRunsItsHooksAtOnce) {
    SceneObject* o = w->createObject("o");
    auto* p = o->addComponent<Probe>();
    // The object is already active, so the hooks run inside addComponent, before the label can be
    // set, and log the probe's default one.
    EXPECT_THAT(take(*w), ElementsAre("probe:created", "probe:enabled"));
    p->label = "x";
    w->runFrame(kStep);
    EXPECT_THAT(take(*w), ElementsAre("x:start", "x:frame", "x:late"));
}

TEST_F(Lifecycle, ASequenceStartedOnAnInactiveObjectIsRefusedWithAWarning) {
    Probe* p = addProbe(*w, "p");
    p->object().setActive(false);
    auto s = p->startSequence(p->WaitThenPing(1));
    // NotStarted, unlike the Cancelled of a sequence that was running when its object went
    // inactive.
    EXPECT_EQ(s.status(), platform::SequenceStatus::NotStarted);
    ASSERT_EQ(w->warnings().lines().size(), 1u);
    EXPECT_THAT(w->warnings().lines()[0], testing::HasSubstr("inactive"));
}

TEST_F(Lifecycle, SceneLoadKeepsPersistentObjectsAndRunsAtTheEndOfTheFrame) {
    w->setBuildList({{"One", [](World& wd) { addProbe(wd, "one"); }}, {"Two", [](World& wd) { addProbe(wd, "two"); }}});
    ASSERT_TRUE(w->loadSceneNow(0));
    Probe* keeper = addProbe(*w, "keeper");
    keeper->quiet = true;
    w->dontDestroyOnLoad(&keeper->object());
    w->runFrame(kStep);
    take(*w);
    // This only asks for the load: One stays the active scene and its probe gets one more full
    // frame before it is torn down.
    w->loadScene("Two");
    EXPECT_EQ(w->activeSceneName(), "One");
    w->runFrame(kStep);
    // Two's probe is created at the end of the frame, so its start has to wait for the next one.
    // The keeper is missing here because it is quiet.
    EXPECT_THAT(take(*w),
                ElementsAre("one:frame", "one:late", "one:disabled", "one:destroyed", "two:created", "two:enabled"));
    EXPECT_EQ(w->activeSceneName(), "Two");
    EXPECT_EQ(w->activeSceneIndex(), 1);
    EXPECT_NE(w->find("keeper"), nullptr);

    // An unknown name and an index beyond the two listed scenes each leave a warning and no load
    // waiting.
    w->loadScene("Nowhere");
    w->loadScene(7);
    EXPECT_EQ(w->warnings().lines().size(), 2u);
    EXPECT_FALSE(w->sceneLoadPending());
}

}  // namespace
