// The simulated ad network: answers after their delay and only between frames, destroyed ads
// stay silent, ads expire, full-screen ads go through impression and close or failure.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ads/SimulatedAdNetwork.h"
#include "tests/support/Probe.h"

using namespace platform;

namespace {

// Each test drives the network by hand: it sets the answer an ad kind will give, starts a load or
// a show, then steps the world at 60 frames a second and checks what the callbacks left in local
// variables. Delays are therefore counted in frames, and the checks made before the first step
// show that nothing was answered inside the call. The answer has to be set before the load that
// uses it, and the world has to run for a callback to arrive. The callbacks capture those locals
// by reference, so they must outlive the frames that deliver the answers.
constexpr float kStep = 1.0f / 60.0f;

class Network : public ::testing::Test {
protected:
    std::unique_ptr<World> w = testing_support::makeProbeWorld();
    // Built from `w`, so it must stay declared after it: members are initialised in order of
    // declaration.
    SimulatedAdNetwork& net = w->addService<SimulatedAdNetwork>(*w);
    void frames(int n) {
        for (int i = 0; i < n; ++i) w->runFrame(kStep);
    }
};

TEST_F(Network, InitialisationAndLoadsAnswerAfterTheirDelayAndNeverInsideTheCall) {
    int inits = 0;
    net.setInitDelay(0.5);
    net.initialize([&] { ++inits; });
    EXPECT_EQ(inits, 0);
    // The delay of 0.5 s is 30 frames: after 29 (about 0.483 s) the answer is still out, and the
    // next one brings it.
    frames(29);
    EXPECT_EQ(inits, 0);
    frames(1);
    EXPECT_EQ(inits, 1);
    EXPECT_TRUE(net.initialized());

    Ref<InterstitialAd> got;
    bool failed = false;
    // A null error means success; a failed load passes an error and an empty ref.
    net.loadInterstitial("unit-i", AdRequest{}, [&](const Ref<InterstitialAd>& ad, const AdError* e) {
        got = ad;
        failed = e != nullptr;
    });
    EXPECT_FALSE(got);  // not from inside the load call
    frames(6);          // 0.1 s
    ASSERT_TRUE(got);
    EXPECT_FALSE(failed);
    EXPECT_EQ(got->unitId(), "unit-i");
    EXPECT_TRUE(got->canShow());

    // A refusal after 0.2 s, which is 12 frames; it is set for rewarded ads before the load that
    // meets it.
    net.setAnswer(AdKind::Rewarded, {false, 0.2});
    Ref<RewardedAd> rewarded;
    failed = false;
    net.loadRewarded("unit-r", AdRequest{}, [&](const Ref<RewardedAd>& ad, const AdError* e) {
        rewarded = ad;
        failed = e != nullptr;
    });
    frames(12);
    EXPECT_TRUE(failed);
    EXPECT_FALSE(rewarded);
}

TEST_F(Network, BannersBecomeVisibleWhenLoadedAndDestroyedOnesRaiseNoEvents) {
    auto a = net.createBanner("b1", AdSize::standard(), AdPosition::TopLeft);
    auto b = net.createBanner("b2", AdSize::mediumRectangle(), AdPosition::BottomRight);
    int loadedA = 0, loadedB = 0;
    a->onLoaded([&] { ++loadedA; });
    b->onLoaded([&] { ++loadedB; });
    a->load(AdRequest{});
    b->load(AdRequest{});
    EXPECT_FALSE(a->isVisible());
    // Destroyed while its load is still pending: the ref reads empty at once, and the answer that
    // falls due within the next 6 frames must not reach `loadedB`.
    b->destroy();
    EXPECT_FALSE(b);
    frames(6);
    EXPECT_EQ(loadedA, 1);
    EXPECT_EQ(loadedB, 0);
    EXPECT_TRUE(a->isLoaded());
    EXPECT_TRUE(a->isVisible());
    a->hide();
    EXPECT_FALSE(a->isVisible());
    a->show();
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(net.liveAds().size(), 1u);

    net.setAnswer(AdKind::Banner, {false, 0});
    // The full-width constant takes its width from the last argument, so the banner reports 400.
    auto c = net.createBanner("b3", AdSize::anchoredAdaptive(ScreenOrientation::Portrait, AdSize::kFullWidth, 400),
                              AdPosition::Top);
    EXPECT_EQ(c->size().width, 400);
    std::string error;
    c->onLoadFailed([&](const AdError& e) { error = e.message; });
    // Even with a delay of 0 the failure takes a frame to arrive.
    c->load(AdRequest{});
    frames(1);
    EXPECT_EQ(error, "no fill");
    EXPECT_FALSE(c->isVisible());
}

TEST_F(Network, FullScreenAdsShowOnceAndEndByCloseOrFailure) {
    net.setAnswer(AdKind::AppOpen, {true, 0});
    Ref<AppOpenAd> ad;
    net.loadAppOpen("open", ScreenOrientation::LandscapeLeft, AdRequest{},
                    [&](const Ref<AppOpenAd>& a, const AdError*) { ad = a; });
    frames(1);
    ASSERT_TRUE(ad);
    std::vector<std::string> events;
    ad->onImpression([&] { events.push_back("impression"); });
    ad->onClosed([&] { events.push_back("closed"); });
    ad->onFailedToShow([&](const AdError&) { events.push_back("failed"); });
    ad->show();
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(ad->canShow());  // shown once
    frames(1);
    EXPECT_THAT(events, testing::ElementsAre("impression"));
    ad->destroy();  // still on screen: its events still come
    // Closing succeeds although the ad was destroyed, and only after the closed event has come
    // does it leave the live list.
    EXPECT_TRUE(net.closeTopAd());
    frames(1);
    EXPECT_THAT(events, testing::ElementsAre("impression", "closed"));
    EXPECT_TRUE(net.liveAds().empty());
    EXPECT_FALSE(net.closeTopAd());

    Ref<InterstitialAd> inter;
    net.setAnswer(AdKind::Interstitial, {true, 0});
    net.loadInterstitial("i", AdRequest{}, [&](const Ref<InterstitialAd>& a, const AdError*) { inter = a; });
    frames(1);
    events.clear();
    inter->onImpression([&] { events.push_back("impression"); });
    inter->onFailedToShow([&](const AdError&) { events.push_back("failed"); });
    inter->show();
    EXPECT_TRUE(net.failTopAd());  // before its impression: only the failure comes
    frames(1);
    EXPECT_THAT(events, testing::ElementsAre("failed"));
}

TEST_F(Network, LoadedAdsExpire) {
    net.setExpiry(2);
    Ref<InterstitialAd> ad;
    net.loadInterstitial("i", AdRequest{}, [&](const Ref<InterstitialAd>& a, const AdError*) { ad = a; });
    frames(6);
    EXPECT_TRUE(ad->canShow());
    // 120 frames are 2 s, the whole expiry time, on top of the frames already run; the ref still
    // holds the ad, which just can't be shown any more.
    frames(120);
    EXPECT_FALSE(ad->canShow());
}

TEST_F(Network, AppStateNoticesReachEachSubscriberOnceUntilItUnsubscribes) {
    int a = 0, b = 0;
    int ownerA = 0, ownerB = 0;
    // Foreground adds 1 and background 10, so the final 11 means one notice of each; a repeated
    // background notice would make it 21.
    net.subscribeAppState(&ownerA, [&](AppState s) { a += s == AppState::Foreground ? 1 : 10; });
    net.subscribeAppState(&ownerB, [&](AppState) { ++b; });
    net.setAppState(AppState::Background);
    net.setAppState(AppState::Background);  // no change, no notice
    // Run before `ownerB` unsubscribes, so that it has its one background notice and misses only
    // the foreground one.
    frames(1);
    net.unsubscribeAppState(&ownerB);
    net.setAppState(AppState::Foreground);
    frames(1);
    EXPECT_EQ(a, 11);
    EXPECT_EQ(b, 1);
}

}  // namespace
