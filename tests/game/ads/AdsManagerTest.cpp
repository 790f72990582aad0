// The ad controller's creation, destruction and start-up: one registered instance, its app-state
// subscription, the low-memory state and the test identifiers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/ads/AdsManager.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "tests/game/GameWorld.h"

using game::AdsManager;
using platform::SimulatedAdNetwork;

namespace {

constexpr float kStep = 1.0f / 60.0f;

AdsManager* placeController(platform::World& w, const char* name = "Ads") {
    auto o = w.createDetached(name);
    auto* m = o->addComponent<AdsManager>();
    w.place(std::move(o));
    return m;
}

TEST(AdsManager, ASecondControllerRemovesItselfAndTheFirstHearsEachAppStateChangeOnce) {
    auto w = testing_support::makeGameWorld();
    auto& net = *w->findService<SimulatedAdNetwork>();
    net.setInitDelay(100);  // no hand-off to another scene during the test
    AdsManager* first = placeController(*w, "First");
    AdsManager* second = placeController(*w, "Second");
    EXPECT_EQ(AdsManager::instance.get(), first);
    platform::Ref<AdsManager> dup(second);
    w->runFrame(kStep);
    EXPECT_FALSE(dup);  // destroyed at the end of its first frame, before it started anything
    EXPECT_EQ(net.callCount("initialize"), 1u);
    EXPECT_EQ(first->object().placement(), platform::SceneObject::Placement::Persistent);

    net.setAppState(platform::AppState::Background);
    w->runFrame(kStep);
    net.setAppState(platform::AppState::Foreground);
    w->runFrame(kStep);
    EXPECT_EQ(first->callCount("OnAppStateChanged"), 2);
    EXPECT_EQ(net.callCount("unsubscribeAppState"), 1u);
}

// Class-wide instance references span the process, as in the game: one world at a time here.
TEST(AdsManager, TestIdentifiersReplaceOnlyWhatIsEmpty) {
    auto w = testing_support::makeGameWorld();
    auto* m = placeController(*w);
    m->admobBannerIds = {"", "", "B3"};
    m->admobInterstitialIds = {"I0", ""};
    m->admobRewardedVideoID = "";
    m->appOpenAdID = "OPEN";
    w->runFrame(kStep);
    EXPECT_THAT(m->admobBannerIds, testing::ElementsAre(AdsManager::kTestBannerId, "", "B3"));
    EXPECT_THAT(m->admobInterstitialIds,
                testing::ElementsAre("I0", AdsManager::kTestInterstitialId));  // not padded to five
    EXPECT_EQ(m->admobRewardedVideoID, AdsManager::kTestRewardedId);
    EXPECT_EQ(m->admobRewardedInterstitialID, AdsManager::kTestRewardedInterstitialId);
    EXPECT_EQ(m->appOpenAdID, "OPEN");
    w.reset();

    auto w2 = testing_support::makeGameWorld();
    auto* empty = placeController(*w2);
    w2->runFrame(kStep);
    EXPECT_TRUE(empty->admobBannerIds.empty());  // an empty array is left as it is
}

TEST(AdsManager, TheMemoryThresholdIs2048MegabytesAndOnlyWithTheSwitchOn) {
    struct Case {
        int mb;
        bool stopOnLowEnd;
        bool low;
    } cases[] = {{2047, true, true}, {2048, true, false}, {2047, false, false}, {512, true, true}};
    for (auto& c : cases) {
        auto w = testing_support::makeGameWorld(c.mb);
        auto* m = placeController(*w);
        m->StopShowingAdsOnLowEndDevices = c.stopOnLowEnd;
        EXPECT_FALSE(m->lowMemory());  // before start-up the state does not hold
        w->runFrame(kStep);
        EXPECT_EQ(m->lowMemory(), c.low) << c.mb;
        EXPECT_EQ(w->findService<SimulatedAdNetwork>()->initializeCalled(), !c.low) << c.mb;
        EXPECT_EQ(m->callCount("checkForAdIds"), c.low ? 0 : 1) << c.mb;
    }
}

TEST(AdsManager, StagedLoadsAreDelayedCallsOnGameTime) {
    auto w = testing_support::makeGameWorld();
    auto* m = placeController(*w);
    w->runFrame(kStep);  // start-up; the SDK answers in the next frame
    w->runFrame(kStep);
    ASSERT_EQ(m->callCount("onInitializationComp"), 1);
    EXPECT_TRUE(m->isInvoking("LoadVideoAD"));
    EXPECT_TRUE(m->isInvoking("loadAdmobRewardedInterstitial"));
    EXPECT_TRUE(m->isInvoking("loadAdMobInterstital4"));
    w->setTimeScale(0.5f);  // half speed: the 0.5 s load comes after a real second
    for (int i = 0; i < 59; ++i) w->runFrame(kStep);
    EXPECT_EQ(m->callCount("loadAdMobInterstital0"), 0);
    w->runFrame(kStep);
    w->runFrame(kStep);
    EXPECT_EQ(m->callCount("loadAdMobInterstital0"), 1);
}

}  // namespace
