#include "game/ads/AdsManager.h"

namespace game {

using platform::AdNetwork;
using platform::AdPosition;
using platform::Ref;

Ref<AdsManager> AdsManager::instance;


// ------------------------------------------------------------------ creation, start-up, destruction

void AdsManager::onCreated() {
    if (instance && instance.get() != this) {
        world().destroy(&object());  // a second controller removes itself
    } else {
        instance = Ref<AdsManager>(this);
    }
    world().dontDestroyOnLoad(&object());
    if (AdNetwork* n = network("onCreated")) {
        Ref<AdsManager> self(this);
        n->subscribeAppState(this, [self](platform::AppState s) {
            if (AdsManager* m = self.get()) m->OnAppStateChanged(s);
        });
    }
}

void AdsManager::onDestroyed() {
    if (AdNetwork* n = platform::adNetworkOf(world())) n->unsubscribeAppState(this);
}

void AdsManager::onStart() {
    minRamSize = kMinRamSize;
    deviceRam = static_cast<float>(world().system().deviceMemoryMB());
    if (lowMemory()) {
        // advertising stays off for the run; the game goes on at once
        world().loadScene(world().activeSceneIndex() + 1);
        return;
    }
    checkForAdIds();
    if (AdNetwork* n = network("onStart")) {
        Ref<AdsManager> self(this);
        n->initialize([self] {
            if (AdsManager* m = self.get()) m->onInitializationComp();
        });
    }
}

bool AdsManager::lowMemory() const {
    return StopShowingAdsOnLowEndDevices && deviceRam < static_cast<float>(minRamSize);
}

void AdsManager::checkForAdIds() {
    note("checkForAdIds");
    if (!admobBannerIds.empty() && admobBannerIds[0].empty()) admobBannerIds[0] = kTestBannerId;
    for (auto& id : admobInterstitialIds)
        if (id.empty()) id = kTestInterstitialId;
    if (admobRewardedInterstitialID.empty()) admobRewardedInterstitialID = kTestRewardedInterstitialId;
    if (admobRewardedVideoID.empty()) admobRewardedVideoID = kTestRewardedId;
    if (appOpenAdID.empty()) appOpenAdID = kTestAppOpenId;
}

void AdsManager::onInitializationComp() {
    note("onInitializationComp");
    invoke("LoadVideoAD", 5);
    tryToLoadAllInterstitials();
    invoke("loadAdmobRewardedInterstitial", 6);
    if (showAppOpenAd) LoadAppOpenAd();
    world().loadScene(world().activeSceneIndex() + 1);
}

void AdsManager::tryToLoadAllInterstitials() {
    note("tryToLoadAllInterstitials");
    invoke("loadAdMobInterstital0", 0.5);
    invoke("loadAdMobInterstital1", 1.0);
    invoke("loadAdMobInterstital2", 1.5);
    invoke("loadAdMobInterstital3", 2.0);
    invoke("loadAdMobInterstital4", 2.5);
}

platform::AdRequest AdsManager::CreateAdRequest() {
    note("CreateAdRequest");
    return platform::AdRequest{};
}

void AdsManager::OnAppStateChanged(platform::AppState) {
    note("OnAppStateChanged");
    // Not yet built: the app-open rule on return to the foreground comes with the app-open ads.
}

AdNetwork* AdsManager::network(const char* operation) {
    AdNetwork* n = platform::adNetworkOf(world());
    if (!n)
        world().warnings().warn("AdsManager network", std::string("AdsManager.") + operation +
                                                          ": this world has no advertising SDK; nothing is loaded or shown");
    return n;
}

int AdsManager::callCount(const std::string& operation) const {
    auto it = calls_.find(operation);
    return it == calls_.end() ? 0 : it->second;
}

// ------------------------------------------------------------------ banners

void AdsManager::showBannerSlot(size_t, const char* operation) {
    note(operation);
    if (lowMemory()) return;
    // Not yet built: loading and showing the slot's banner comes with the banner slots.
}

void AdsManager::showAdMobBannerTop() { showBannerSlot(0, "showAdMobBannerTop"); }
void AdsManager::showAdMobBannerBottom() { showBannerSlot(1, "showAdMobBannerBottom"); }
void AdsManager::showAdMobBannerTopLeft() { showBannerSlot(2, "showAdMobBannerTopLeft"); }
void AdsManager::showAdMobBannerTopRight() { showBannerSlot(3, "showAdMobBannerTopRight"); }
void AdsManager::showAdMobBannerBottomLeft() { showBannerSlot(4, "showAdMobBannerBottomLeft"); }
void AdsManager::showAdMobBannerBottomRight() { showBannerSlot(5, "showAdMobBannerBottomRight"); }
void AdsManager::showAdMobBannerCenter() { showBannerSlot(6, "showAdMobBannerCenter"); }
void AdsManager::showAdMobRectangleBannerTop() { showBannerSlot(7, "showAdMobRectangleBannerTop"); }
void AdsManager::showAdMobRectangleBannerBottom() { showBannerSlot(8, "showAdMobRectangleBannerBottom"); }
void AdsManager::showAdMobRectangleBannerTopLeft() { showBannerSlot(9, "showAdMobRectangleBannerTopLeft"); }
void AdsManager::showAdMobRectangleBannerTopRight() { showBannerSlot(10, "showAdMobRectangleBannerTopRight"); }
void AdsManager::showAdMobRectangleBannerBottomLeft() { showBannerSlot(11, "showAdMobRectangleBannerBottomLeft"); }
void AdsManager::showAdMobRectangleBannerBottomRight() { showBannerSlot(12, "showAdMobRectangleBannerBottomRight"); }
void AdsManager::showAdMobRectangleBannerCenter() { showBannerSlot(13, "showAdMobRectangleBannerCenter"); }
void AdsManager::showAdmobAdpativeBannerCenter() { showBannerSlot(14, "showAdmobAdpativeBannerCenter"); }
void AdsManager::showAdmobAdpativeBannerTop() { showBannerSlot(15, "showAdmobAdpativeBannerTop"); }
void AdsManager::showAdmobAdpativeBannerBottom() { showBannerSlot(16, "showAdmobAdpativeBannerBottom"); }
void AdsManager::showAdmobAdpativeBannerTopCustomWidth() { showBannerSlot(18, "showAdmobAdpativeBannerTopCustomWidth"); }
void AdsManager::showAdmobAdpativeBannerTopLeftCustomWidth() { showBannerSlot(19, "showAdmobAdpativeBannerTopLeftCustomWidth"); }
void AdsManager::showAdmobAdpativeBannerTopRightCustomWidth() { showBannerSlot(20, "showAdmobAdpativeBannerTopRightCustomWidth"); }
void AdsManager::showAdmobAdpativeBannerBottomCustomWidth() { showBannerSlot(21, "showAdmobAdpativeBannerBottomCustomWidth"); }
void AdsManager::showAdmobAdpativeBannerBottomLeftCustomWidth() { showBannerSlot(22, "showAdmobAdpativeBannerBottomLeftCustomWidth"); }
void AdsManager::showAdmobAdpativeBannerBottomRightCustomWidth() { showBannerSlot(23, "showAdmobAdpativeBannerBottomRightCustomWidth"); }

void AdsManager::hideAllAdmobBanners() {
    note("hideAllAdmobBanners");
    hideAdmobTopBanner();
    hideAdmobBottomBanner();
    hideAdmobBottomLeftBanner();
    hideAdmobBottomRightBanner();
    hideAdmobCenterBanner();
    hideAdmobTopLeftBanner();
    hideAdmobTopRightBanner();
}

// Not yet built: hiding the banners of a position comes with the banner slots. Hides do not
// test the low-memory state.
void AdsManager::hideAdmobTopBanner() { note("hideAdmobTopBanner"); }
void AdsManager::hideAdmobBottomBanner() { note("hideAdmobBottomBanner"); }
void AdsManager::hideAdmobTopLeftBanner() { note("hideAdmobTopLeftBanner"); }
void AdsManager::hideAdmobTopRightBanner() { note("hideAdmobTopRightBanner"); }
void AdsManager::hideAdmobBottomLeftBanner() { note("hideAdmobBottomLeftBanner"); }
void AdsManager::hideAdmobBottomRightBanner() { note("hideAdmobBottomRightBanner"); }
void AdsManager::hideAdmobCenterBanner() { note("hideAdmobCenterBanner"); }

// ------------------------------------------------------------------ full-screen ads
// Not yet built: the interstitial rotation, the rewarded ads and the app-open ads come with the
// advertising work. Each operation already keeps the low-memory guard and answers as it must.

void AdsManager::showAdmobInterstitial() {
    note("showAdmobInterstitial");
    if (lowMemory()) return;
}

bool AdsManager::checkIfAdmobRewardedInterstitialIsLoaded() {
    note("checkIfAdmobRewardedInterstitialIsLoaded");
    if (lowMemory()) return false;
    return false;
}

void AdsManager::ShowAdmobRewardedInterstitial() {
    note("ShowAdmobRewardedInterstitial");
    if (lowMemory()) return;
}

bool AdsManager::CheckIfAdmobRewardedVideoIsReady() {
    note("CheckIfAdmobRewardedVideoIsReady");
    if (lowMemory()) return false;
    return false;
}

void AdsManager::ShowAdmobRewardedVideoAd() {
    note("ShowAdmobRewardedVideoAd");
    if (lowMemory()) return;
}

bool AdsManager::CheckIfAdmobRewardVideoRewardInterIsLoaded() {
    note("CheckIfAdmobRewardVideoRewardInterIsLoaded");
    if (lowMemory()) return false;
    return false;
}

void AdsManager::ShowAdmobRewardVideoRewardInter() {
    note("ShowAdmobRewardVideoRewardInter");
    if (lowMemory()) return;
}

void AdsManager::LoadAppOpenAd() {
    note("LoadAppOpenAd");
    if (lowMemory()) return;
}

void AdsManager::ShowAdmobAppOpenAd() {
    note("ShowAdmobAppOpenAd");
    if (lowMemory()) return;
}

void AdsManager::loadInterstitialSlot(int, const char* operation) {
    note(operation);
    if (lowMemory()) return;
}

void AdsManager::loadAdMobInterstital0() { loadInterstitialSlot(0, "loadAdMobInterstital0"); }
void AdsManager::loadAdMobInterstital1() { loadInterstitialSlot(1, "loadAdMobInterstital1"); }
void AdsManager::loadAdMobInterstital2() { loadInterstitialSlot(2, "loadAdMobInterstital2"); }
void AdsManager::loadAdMobInterstital3() { loadInterstitialSlot(3, "loadAdMobInterstital3"); }
void AdsManager::loadAdMobInterstital4() { loadInterstitialSlot(4, "loadAdMobInterstital4"); }

void AdsManager::loadAdmobRewardedInterstitial() {
    note("loadAdmobRewardedInterstitial");
    if (lowMemory()) return;
}

void AdsManager::LoadVideoAD() {
    note("LoadVideoAD");
    if (lowMemory()) return;
}

// ------------------------------------------------------------------ description

void AdsManager::describe(platform::TypeBuilder<AdsManager>& d) {
    d.staticField("instance", &AdsManager::instance);
    d.internal("bannerViewTop", &AdsManager::bannerViewTop);
    d.internal("bannerViewBottom", &AdsManager::bannerViewBottom);
    d.internal("bannerViewTopLeft", &AdsManager::bannerViewTopLeft);
    d.internal("bannerViewTopRight", &AdsManager::bannerViewTopRight);
    d.internal("bannerViewBottomLeft", &AdsManager::bannerViewBottomLeft);
    d.internal("bannerViewBottomRight", &AdsManager::bannerViewBottomRight);
    d.internal("bannerViewCenter", &AdsManager::bannerViewCenter);
    d.internal("bannerViewRectangleTop", &AdsManager::bannerViewRectangleTop);
    d.internal("bannerViewRectangleBottom", &AdsManager::bannerViewRectangleBottom);
    d.internal("bannerViewRectangleTopLeft", &AdsManager::bannerViewRectangleTopLeft);
    d.internal("bannerViewRectangleTopRight", &AdsManager::bannerViewRectangleTopRight);
    d.internal("bannerViewRectangleBottomLeft", &AdsManager::bannerViewRectangleBottomLeft);
    d.internal("bannerViewRectangleBottomRight", &AdsManager::bannerViewRectangleBottomRight);
    d.internal("bannerViewRectangleCenter", &AdsManager::bannerViewRectangleCenter);
    d.internal("bannerViewFullAdaptiveCentre", &AdsManager::bannerViewFullAdaptiveCentre);
    d.internal("bannerViewFullAdaptiveTop", &AdsManager::bannerViewFullAdaptiveTop);
    d.internal("bannerViewFullAdaptiveBottom", &AdsManager::bannerViewFullAdaptiveBottom);
    d.internal("bannerViewCustomWidthAdaptiveCentre", &AdsManager::bannerViewCustomWidthAdaptiveCentre);
    d.internal("bannerViewCustomWidthAdaptiveTop", &AdsManager::bannerViewCustomWidthAdaptiveTop);
    d.internal("bannerViewCustomWidthAdaptiveTopLeft", &AdsManager::bannerViewCustomWidthAdaptiveTopLeft);
    d.internal("bannerViewCustomWidthAdaptiveTopRight", &AdsManager::bannerViewCustomWidthAdaptiveTopRight);
    d.internal("bannerViewCustomWidthAdaptiveBottom", &AdsManager::bannerViewCustomWidthAdaptiveBottom);
    d.internal("bannerViewCustomWidthAdaptiveBottomLeft", &AdsManager::bannerViewCustomWidthAdaptiveBottomLeft);
    d.internal("bannerViewCustomWidthAdaptiveBottomRight", &AdsManager::bannerViewCustomWidthAdaptiveBottomRight);
    d.field("bannerViewTopLoaded", &AdsManager::bannerViewTopLoaded);
    d.field("bannerViewBottomLoaded", &AdsManager::bannerViewBottomLoaded);
    d.field("bannerViewTopLeftLoaded", &AdsManager::bannerViewTopLeftLoaded);
    d.field("bannerViewTopRightLoaded", &AdsManager::bannerViewTopRightLoaded);
    d.field("bannerViewBottomLeftLoaded", &AdsManager::bannerViewBottomLeftLoaded);
    d.field("bannerViewBottomRightLoaded", &AdsManager::bannerViewBottomRightLoaded);
    d.field("bannerViewCenterLoaded", &AdsManager::bannerViewCenterLoaded);
    d.field("bannerViewRectangleTopLoaded", &AdsManager::bannerViewRectangleTopLoaded);
    d.field("bannerViewRectangleBottomLoaded", &AdsManager::bannerViewRectangleBottomLoaded);
    d.field("bannerViewRectangleTopLeftLoaded", &AdsManager::bannerViewRectangleTopLeftLoaded);
    d.field("bannerViewRectangleTopRightLoaded", &AdsManager::bannerViewRectangleTopRightLoaded);
    d.field("bannerViewRectangleBottomLeftLoaded", &AdsManager::bannerViewRectangleBottomLeftLoaded);
    d.field("bannerViewRectangleBottomRightLoaded", &AdsManager::bannerViewRectangleBottomRightLoaded);
    d.field("bannerViewRectangleCenterLoaded", &AdsManager::bannerViewRectangleCenterLoaded);
    d.field("bannerViewFullAdaptiveCentreLoaded", &AdsManager::bannerViewFullAdaptiveCentreLoaded);
    d.field("bannerViewFullAdaptiveTopLoaded", &AdsManager::bannerViewFullAdaptiveTopLoaded);
    d.field("bannerViewFullAdaptiveBottomLoaded", &AdsManager::bannerViewFullAdaptiveBottomLoaded);
    d.field("bannerViewCustomWidthAdaptiveCentreLoaded", &AdsManager::bannerViewCustomWidthAdaptiveCentreLoaded);
    d.field("bannerViewCustomWidthAdaptiveTopLoaded", &AdsManager::bannerViewCustomWidthAdaptiveTopLoaded);
    d.field("bannerViewCustomWidthAdaptiveTopLeftLoaded", &AdsManager::bannerViewCustomWidthAdaptiveTopLeftLoaded);
    d.field("bannerViewCustomWidthAdaptiveTopRightLoaded", &AdsManager::bannerViewCustomWidthAdaptiveTopRightLoaded);
    d.field("bannerViewCustomWidthAdaptiveBottomLoaded", &AdsManager::bannerViewCustomWidthAdaptiveBottomLoaded);
    d.field("bannerViewCustomWidthAdaptiveBottomLeftLoaded", &AdsManager::bannerViewCustomWidthAdaptiveBottomLeftLoaded);
    d.field("bannerViewCustomWidthAdaptiveBottomRightLoaded", &AdsManager::bannerViewCustomWidthAdaptiveBottomRightLoaded);
    d.field("bannerViewTopShowing", &AdsManager::bannerViewTopShowing);
    d.field("bannerViewBottomShowing", &AdsManager::bannerViewBottomShowing);
    d.field("bannerViewTopLeftShowing", &AdsManager::bannerViewTopLeftShowing);
    d.field("bannerViewTopRightShowing", &AdsManager::bannerViewTopRightShowing);
    d.field("bannerViewBottomLeftShowing", &AdsManager::bannerViewBottomLeftShowing);
    d.field("bannerViewBottomRightShowing", &AdsManager::bannerViewBottomRightShowing);
    d.field("bannerViewCenterShowing", &AdsManager::bannerViewCenterShowing);
    d.field("bannerViewRectangleTopShowing", &AdsManager::bannerViewRectangleTopShowing);
    d.field("bannerViewRectangleBottomShowing", &AdsManager::bannerViewRectangleBottomShowing);
    d.field("bannerViewRectangleTopLeftShowing", &AdsManager::bannerViewRectangleTopLeftShowing);
    d.field("bannerViewRectangleTopRightShowing", &AdsManager::bannerViewRectangleTopRightShowing);
    d.field("bannerViewRectangleBottomLeftShowing", &AdsManager::bannerViewRectangleBottomLeftShowing);
    d.field("bannerViewRectangleBottomRightShowing", &AdsManager::bannerViewRectangleBottomRightShowing);
    d.field("bannerViewRectangleCenterShowing", &AdsManager::bannerViewRectangleCenterShowing);
    d.field("bannerViewFullAdaptiveCentreShowing", &AdsManager::bannerViewFullAdaptiveCentreShowing);
    d.field("bannerViewFullAdaptiveTopShowing", &AdsManager::bannerViewFullAdaptiveTopShowing);
    d.field("bannerViewFullAdaptiveBottomShowing", &AdsManager::bannerViewFullAdaptiveBottomShowing);
    d.field("bannerViewCustomWidthAdaptiveCentreShowing", &AdsManager::bannerViewCustomWidthAdaptiveCentreShowing);
    d.field("bannerViewCustomWidthAdaptiveTopShowing", &AdsManager::bannerViewCustomWidthAdaptiveTopShowing);
    d.field("bannerViewCustomWidthAdaptiveTopLeftShowing", &AdsManager::bannerViewCustomWidthAdaptiveTopLeftShowing);
    d.field("bannerViewCustomWidthAdaptiveTopRightShowing", &AdsManager::bannerViewCustomWidthAdaptiveTopRightShowing);
    d.field("bannerViewCustomWidthAdaptiveBottomShowing", &AdsManager::bannerViewCustomWidthAdaptiveBottomShowing);
    d.field("bannerViewCustomWidthAdaptiveBottomLeftShowing", &AdsManager::bannerViewCustomWidthAdaptiveBottomLeftShowing);
    d.field("bannerViewCustomWidthAdaptiveBottomRightShowing", &AdsManager::bannerViewCustomWidthAdaptiveBottomRightShowing);
    d.method("showAdMobBannerTop", &AdsManager::showAdMobBannerTop);
    d.method("showAdMobBannerBottom", &AdsManager::showAdMobBannerBottom);
    d.method("showAdMobBannerTopLeft", &AdsManager::showAdMobBannerTopLeft);
    d.method("showAdMobBannerTopRight", &AdsManager::showAdMobBannerTopRight);
    d.method("showAdMobBannerBottomLeft", &AdsManager::showAdMobBannerBottomLeft);
    d.method("showAdMobBannerBottomRight", &AdsManager::showAdMobBannerBottomRight);
    d.method("showAdMobBannerCenter", &AdsManager::showAdMobBannerCenter);
    d.method("showAdMobRectangleBannerTop", &AdsManager::showAdMobRectangleBannerTop);
    d.method("showAdMobRectangleBannerBottom", &AdsManager::showAdMobRectangleBannerBottom);
    d.method("showAdMobRectangleBannerTopLeft", &AdsManager::showAdMobRectangleBannerTopLeft);
    d.method("showAdMobRectangleBannerTopRight", &AdsManager::showAdMobRectangleBannerTopRight);
    d.method("showAdMobRectangleBannerBottomLeft", &AdsManager::showAdMobRectangleBannerBottomLeft);
    d.method("showAdMobRectangleBannerBottomRight", &AdsManager::showAdMobRectangleBannerBottomRight);
    d.method("showAdMobRectangleBannerCenter", &AdsManager::showAdMobRectangleBannerCenter);
    d.method("showAdmobAdpativeBannerCenter", &AdsManager::showAdmobAdpativeBannerCenter);
    d.method("showAdmobAdpativeBannerTop", &AdsManager::showAdmobAdpativeBannerTop);
    d.method("showAdmobAdpativeBannerBottom", &AdsManager::showAdmobAdpativeBannerBottom);
    d.method("showAdmobAdpativeBannerTopCustomWidth", &AdsManager::showAdmobAdpativeBannerTopCustomWidth);
    d.method("showAdmobAdpativeBannerTopLeftCustomWidth", &AdsManager::showAdmobAdpativeBannerTopLeftCustomWidth);
    d.method("showAdmobAdpativeBannerTopRightCustomWidth", &AdsManager::showAdmobAdpativeBannerTopRightCustomWidth);
    d.method("showAdmobAdpativeBannerBottomCustomWidth", &AdsManager::showAdmobAdpativeBannerBottomCustomWidth);
    d.method("showAdmobAdpativeBannerBottomLeftCustomWidth", &AdsManager::showAdmobAdpativeBannerBottomLeftCustomWidth);
    d.method("showAdmobAdpativeBannerBottomRightCustomWidth", &AdsManager::showAdmobAdpativeBannerBottomRightCustomWidth);
    d.internal("interstitialAd0", &AdsManager::interstitialAd0);
    d.internal("interstitialAd1", &AdsManager::interstitialAd1);
    d.internal("interstitialAd2", &AdsManager::interstitialAd2);
    d.internal("interstitialAd3", &AdsManager::interstitialAd3);
    d.internal("interstitialAd4", &AdsManager::interstitialAd4);
    d.internal("rewardedInterstitialAD", &AdsManager::rewardedInterstitialAD);
    d.internal("videoAD", &AdsManager::videoAD);
    d.internal("thisAppOpenAd", &AdsManager::thisAppOpenAd);
    d.field("screenOrientation", &AdsManager::screenOrientation)
        .field("showAppOpenAd", &AdsManager::showAppOpenAd)
        .field("StopShowingAdsOnLowEndDevices", &AdsManager::StopShowingAdsOnLowEndDevices)
        .field("admobBannerIds", &AdsManager::admobBannerIds)
        .field("admobInterstitialIds", &AdsManager::admobInterstitialIds)
        .field("admobRewardedInterstitialID", &AdsManager::admobRewardedInterstitialID)
        .field("admobRewardedVideoID", &AdsManager::admobRewardedVideoID)
        .field("appOpenAdID", &AdsManager::appOpenAdID)
        .field("ShowTestAds", &AdsManager::ShowTestAds)
        .internal("minRamSize", &AdsManager::minRamSize)
        .field("isAdAlreadyShowing", &AdsManager::isAdAlreadyShowing)
        .internal("deviceRam", &AdsManager::deviceRam)
        .internal("bannerInc", &AdsManager::bannerInc)
        .field("isShowingAppOpenAd", &AdsManager::isShowingAppOpenAd);
    d.method("hideAllAdmobBanners", &AdsManager::hideAllAdmobBanners)
        .method("hideAdmobTopBanner", &AdsManager::hideAdmobTopBanner)
        .method("hideAdmobBottomBanner", &AdsManager::hideAdmobBottomBanner)
        .method("hideAdmobTopLeftBanner", &AdsManager::hideAdmobTopLeftBanner)
        .method("hideAdmobTopRightBanner", &AdsManager::hideAdmobTopRightBanner)
        .method("hideAdmobBottomLeftBanner", &AdsManager::hideAdmobBottomLeftBanner)
        .method("hideAdmobBottomRightBanner", &AdsManager::hideAdmobBottomRightBanner)
        .method("hideAdmobCenterBanner", &AdsManager::hideAdmobCenterBanner)
        .method("showAdmobInterstitial", &AdsManager::showAdmobInterstitial)
        .method("checkIfAdmobRewardedInterstitialIsLoaded", &AdsManager::checkIfAdmobRewardedInterstitialIsLoaded)
        .method("ShowAdmobRewardedInterstitial", &AdsManager::ShowAdmobRewardedInterstitial)
        .method("CheckIfAdmobRewardedVideoIsReady", &AdsManager::CheckIfAdmobRewardedVideoIsReady)
        .method("ShowAdmobRewardedVideoAd", &AdsManager::ShowAdmobRewardedVideoAd)
        .method("CheckIfAdmobRewardVideoRewardInterIsLoaded", &AdsManager::CheckIfAdmobRewardVideoRewardInterIsLoaded)
        .method("ShowAdmobRewardVideoRewardInter", &AdsManager::ShowAdmobRewardVideoRewardInter)
        .method("LoadAppOpenAd", &AdsManager::LoadAppOpenAd)
        .method("ShowAdmobAppOpenAd", &AdsManager::ShowAdmobAppOpenAd)
        .method("lowMemory", &AdsManager::lowMemory);
    d.internalMethod("loadAdMobInterstital0", &AdsManager::loadAdMobInterstital0)
        .internalMethod("loadAdMobInterstital1", &AdsManager::loadAdMobInterstital1)
        .internalMethod("loadAdMobInterstital2", &AdsManager::loadAdMobInterstital2)
        .internalMethod("loadAdMobInterstital3", &AdsManager::loadAdMobInterstital3)
        .internalMethod("loadAdMobInterstital4", &AdsManager::loadAdMobInterstital4)
        .internalMethod("loadAdmobRewardedInterstitial", &AdsManager::loadAdmobRewardedInterstitial)
        .internalMethod("LoadVideoAD", &AdsManager::LoadVideoAD)
        .internalMethod("tryToLoadAllInterstitials", &AdsManager::tryToLoadAllInterstitials)
        .internalMethod("checkForAdIds", &AdsManager::checkForAdIds)
        .internalMethod("onInitializationComp", &AdsManager::onInitializationComp);
}

}  // namespace game
