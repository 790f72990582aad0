// The ad controller: the one component through which the game shows advertising. It lives in the
// boot scene, survives every later scene load, starts the advertising SDK, stages the first loads
// of the full-screen ads and hands over to the next scene. Screens reach it through `instance`.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ads/Ads.h"
#include "platform/core/Describe.h"

namespace game {

class AdsManager : public platform::Component {
public:
    // The network's public test unit identifiers, one per ad kind.
    static constexpr const char* kTestBannerId = "ca-app-pub-3940256099942544/6300978111";
    static constexpr const char* kTestInterstitialId = "ca-app-pub-3940256099942544/1033173712";
    static constexpr const char* kTestRewardedInterstitialId = "ca-app-pub-3940256099942544/5354046379";
    static constexpr const char* kTestRewardedId = "ca-app-pub-3940256099942544/5224354917";
    static constexpr const char* kTestAppOpenId = "ca-app-pub-3940256099942544/3419835294";
    static constexpr int32_t kMinRamSize = 2048;

    static platform::Ref<AdsManager> instance;

    // ---- the 24 banner slots: view, loaded flag, showing flag ----
    platform::Ref<platform::BannerView> bannerViewTop;
    platform::Ref<platform::BannerView> bannerViewBottom;
    platform::Ref<platform::BannerView> bannerViewTopLeft;
    platform::Ref<platform::BannerView> bannerViewTopRight;
    platform::Ref<platform::BannerView> bannerViewBottomLeft;
    platform::Ref<platform::BannerView> bannerViewBottomRight;
    platform::Ref<platform::BannerView> bannerViewCenter;
    platform::Ref<platform::BannerView> bannerViewRectangleTop;
    platform::Ref<platform::BannerView> bannerViewRectangleBottom;
    platform::Ref<platform::BannerView> bannerViewRectangleTopLeft;
    platform::Ref<platform::BannerView> bannerViewRectangleTopRight;
    platform::Ref<platform::BannerView> bannerViewRectangleBottomLeft;
    platform::Ref<platform::BannerView> bannerViewRectangleBottomRight;
    platform::Ref<platform::BannerView> bannerViewRectangleCenter;
    platform::Ref<platform::BannerView> bannerViewFullAdaptiveCentre;
    platform::Ref<platform::BannerView> bannerViewFullAdaptiveTop;
    platform::Ref<platform::BannerView> bannerViewFullAdaptiveBottom;
    platform::Ref<platform::BannerView> bannerViewCustomWidthAdaptiveCentre;
    platform::Ref<platform::BannerView> bannerViewCustomWidthAdaptiveTop;
    platform::Ref<platform::BannerView> bannerViewCustomWidthAdaptiveTopLeft;
    platform::Ref<platform::BannerView> bannerViewCustomWidthAdaptiveTopRight;
    platform::Ref<platform::BannerView> bannerViewCustomWidthAdaptiveBottom;
    platform::Ref<platform::BannerView> bannerViewCustomWidthAdaptiveBottomLeft;
    platform::Ref<platform::BannerView> bannerViewCustomWidthAdaptiveBottomRight;

    bool bannerViewTopLoaded = false;
    bool bannerViewBottomLoaded = false;
    bool bannerViewTopLeftLoaded = false;
    bool bannerViewTopRightLoaded = false;
    bool bannerViewBottomLeftLoaded = false;
    bool bannerViewBottomRightLoaded = false;
    bool bannerViewCenterLoaded = false;
    bool bannerViewRectangleTopLoaded = false;
    bool bannerViewRectangleBottomLoaded = false;
    bool bannerViewRectangleTopLeftLoaded = false;
    bool bannerViewRectangleTopRightLoaded = false;
    bool bannerViewRectangleBottomLeftLoaded = false;
    bool bannerViewRectangleBottomRightLoaded = false;
    bool bannerViewRectangleCenterLoaded = false;
    bool bannerViewFullAdaptiveCentreLoaded = false;
    bool bannerViewFullAdaptiveTopLoaded = false;
    bool bannerViewFullAdaptiveBottomLoaded = false;
    bool bannerViewCustomWidthAdaptiveCentreLoaded = false;
    bool bannerViewCustomWidthAdaptiveTopLoaded = false;
    bool bannerViewCustomWidthAdaptiveTopLeftLoaded = false;
    bool bannerViewCustomWidthAdaptiveTopRightLoaded = false;
    bool bannerViewCustomWidthAdaptiveBottomLoaded = false;
    bool bannerViewCustomWidthAdaptiveBottomLeftLoaded = false;
    bool bannerViewCustomWidthAdaptiveBottomRightLoaded = false;

    bool bannerViewTopShowing = false;
    bool bannerViewBottomShowing = false;
    bool bannerViewTopLeftShowing = false;
    bool bannerViewTopRightShowing = false;
    bool bannerViewBottomLeftShowing = false;
    bool bannerViewBottomRightShowing = false;
    bool bannerViewCenterShowing = false;
    bool bannerViewRectangleTopShowing = false;
    bool bannerViewRectangleBottomShowing = false;
    bool bannerViewRectangleTopLeftShowing = false;
    bool bannerViewRectangleTopRightShowing = false;
    bool bannerViewRectangleBottomLeftShowing = false;
    bool bannerViewRectangleBottomRightShowing = false;
    bool bannerViewRectangleCenterShowing = false;
    bool bannerViewFullAdaptiveCentreShowing = false;
    bool bannerViewFullAdaptiveTopShowing = false;
    bool bannerViewFullAdaptiveBottomShowing = false;
    bool bannerViewCustomWidthAdaptiveCentreShowing = false;
    bool bannerViewCustomWidthAdaptiveTopShowing = false;
    bool bannerViewCustomWidthAdaptiveTopLeftShowing = false;
    bool bannerViewCustomWidthAdaptiveTopRightShowing = false;
    bool bannerViewCustomWidthAdaptiveBottomShowing = false;
    bool bannerViewCustomWidthAdaptiveBottomLeftShowing = false;
    bool bannerViewCustomWidthAdaptiveBottomRightShowing = false;

    // ---- full-screen ads ----
    platform::Ref<platform::InterstitialAd> interstitialAd0, interstitialAd1, interstitialAd2, interstitialAd3,
        interstitialAd4;
    platform::Ref<platform::RewardedInterstitialAd> rewardedInterstitialAD;
    platform::Ref<platform::RewardedAd> videoAD;
    platform::Ref<platform::AppOpenAd> thisAppOpenAd;

    // ---- configuration (scene data of the boot scene, from the settings file) ----
    platform::ScreenOrientation screenOrientation = platform::ScreenOrientation::Portrait;
    bool showAppOpenAd = false;
    bool StopShowingAdsOnLowEndDevices = false;
    std::vector<std::string> admobBannerIds;
    std::vector<std::string> admobInterstitialIds;
    std::string admobRewardedInterstitialID;
    std::string admobRewardedVideoID;
    std::string appOpenAdID;
    bool ShowTestAds = false;

    // ---- state ----
    int32_t minRamSize = 0;
    bool isAdAlreadyShowing = false;
    float deviceRam = 0;
    int32_t bannerInc = 0;
    bool isShowingAppOpenAd = false;

    // ---- engine hooks: creation, start-up, destruction ----
    void onCreated() override;
    void onStart() override;
    void onDestroyed() override;

    /// Advertising is off for the run: the device has too little memory and the configuration
    /// says to stop there. Fixed at start-up.
    bool lowMemory() const;

    // ---- banner show operations, one per slot (slot 18 has none) ----
    void showAdMobBannerTop();
    void showAdMobBannerBottom();
    void showAdMobBannerTopLeft();
    void showAdMobBannerTopRight();
    void showAdMobBannerBottomLeft();
    void showAdMobBannerBottomRight();
    void showAdMobBannerCenter();
    void showAdMobRectangleBannerTop();
    void showAdMobRectangleBannerBottom();
    void showAdMobRectangleBannerTopLeft();
    void showAdMobRectangleBannerTopRight();
    void showAdMobRectangleBannerBottomLeft();
    void showAdMobRectangleBannerBottomRight();
    void showAdMobRectangleBannerCenter();
    void showAdmobAdpativeBannerCenter();
    void showAdmobAdpativeBannerTop();
    void showAdmobAdpativeBannerBottom();
    void showAdmobAdpativeBannerTopCustomWidth();
    void showAdmobAdpativeBannerTopLeftCustomWidth();
    void showAdmobAdpativeBannerTopRightCustomWidth();
    void showAdmobAdpativeBannerBottomCustomWidth();
    void showAdmobAdpativeBannerBottomLeftCustomWidth();
    void showAdmobAdpativeBannerBottomRightCustomWidth();

    // ---- banner hide operations, by screen position ----
    void hideAllAdmobBanners();
    void hideAdmobTopBanner();
    void hideAdmobBottomBanner();
    void hideAdmobTopLeftBanner();
    void hideAdmobTopRightBanner();
    void hideAdmobBottomLeftBanner();
    void hideAdmobBottomRightBanner();
    void hideAdmobCenterBanner();

    // ---- full-screen operations ----
    void showAdmobInterstitial();
    bool checkIfAdmobRewardedInterstitialIsLoaded();
    void ShowAdmobRewardedInterstitial();
    bool CheckIfAdmobRewardedVideoIsReady();
    void ShowAdmobRewardedVideoAd();
    bool CheckIfAdmobRewardVideoRewardInterIsLoaded();
    void ShowAdmobRewardVideoRewardInter();
    void LoadAppOpenAd();
    void ShowAdmobAppOpenAd();

    // ---- loads run by name through delayed calls ----
    void loadAdMobInterstital0();
    void loadAdMobInterstital1();
    void loadAdMobInterstital2();
    void loadAdMobInterstital3();
    void loadAdMobInterstital4();
    void loadAdmobRewardedInterstitial();
    void LoadVideoAD();

    /// Times an operation of this controller ran, private ones and delayed calls included.
    int callCount(const std::string& operation) const;

    static void describe(platform::TypeBuilder<AdsManager>& d);

    /// An app-open ad is held and can be shown.
    bool IsAdAvailable();

private:
    void checkForAdIds();
    void onInitializationComp();
    void tryToLoadAllInterstitials();
    platform::AdRequest CreateAdRequest();
    void OnAppStateChanged(platform::AppState state);

    // banners
    void showBannerSlot(size_t slot, const char* operation);
    platform::Ref<platform::BannerView> showAdmobBanner(const platform::Ref<platform::BannerView>& view, size_t slot);
    void ListenToAdEvents(const platform::Ref<platform::BannerView>& view);
    void changeBannerBools(const platform::BannerView* view, bool state);
    void hideGroup(const char* operation, std::initializer_list<int> slotNumbers);
    void HideBannersForAppOpenAd();
    void ShowBannersForAppOpenAd();

    // interstitial slots
    void loadInterstitialSlot(int slot, const char* operation);
    void loadInterstitialAdCustom(int slot, const std::string& adUnit);
    void RegisterInterEvents(int slot, const platform::Ref<platform::InterstitialAd>& ad);
    bool showAdmobInter(int slot);
    platform::Ref<platform::InterstitialAd>& interstitial(int slot);

    // rewarded kinds and app-open
    void RegisterRewardedInterEventHandlers(const platform::Ref<platform::RewardedInterstitialAd>& ad);
    void RegisterRewardedVideoEventHandlers(const platform::Ref<platform::RewardedAd>& ad);
    void RegisterAppOpenEventHandlers(const platform::Ref<platform::AppOpenAd>& ad);
    /// The "ad already showing" flag follows a full-screen ad: set at its impression, cleared when
    /// it closes (then `afterClose` runs: the next one is loaded) or fails to show.
    void flagWhileShown(platform::FullScreenAd& ad, std::function<void(AdsManager&)> afterClose);
    /// A load completed: the ad takes the place of what `held` held. The controller owns its ads,
    /// so the one replaced (an earlier completion of the same load) is destroyed.
    template <class Ad>
    static void keepLoaded(platform::Ref<Ad>& held, const platform::Ref<Ad>& ad) {
        if (Ad* old = held.get(); old && old != ad.get()) old->destroy();
        held = ad;
    }

    platform::AdNetwork* network(const char* operation);
    void note(const std::string& operation) { ++calls_[operation]; }

    std::map<std::string, int, std::less<>> calls_;
};

}  // namespace game
