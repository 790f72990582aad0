// The advertising SDK's surface: what the game asks of the ad network.
#pragma once

#include <functional>
#include <string>

#include "platform/ads/BannerView.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/core/Ref.h"

namespace platform {

/// The SDK's surface. Load callbacks carry either an ad and no error, or an error.
class AdNetwork {
public:
    template <class T>
    using LoadCallback = std::function<void(Ref<T> ad, const AdError* error)>;

    virtual ~AdNetwork() = default;
    /// The callback runs once, when initialisation is complete.
    virtual void initialize(std::function<void()> onComplete) = 0;
    virtual bool initialized() const = 0;
    virtual Ref<BannerView> createBanner(const std::string& unitId, const AdSize& size, AdPosition position) = 0;
    virtual void loadInterstitial(const std::string& unitId, const AdRequest&, LoadCallback<InterstitialAd> cb) = 0;
    virtual void loadRewarded(const std::string& unitId, const AdRequest&, LoadCallback<RewardedAd> cb) = 0;
    virtual void loadRewardedInterstitial(const std::string& unitId, const AdRequest&,
                                          LoadCallback<RewardedInterstitialAd> cb) = 0;
    virtual void loadAppOpen(const std::string& unitId, ScreenOrientation orientation, const AdRequest&,
                             LoadCallback<AppOpenAd> cb) = 0;
    /// The app-state notice. `owner` identifies the subscription for unsubscribing.
    virtual void subscribeAppState(const void* owner, std::function<void(AppState)> handler) = 0;
    virtual void unsubscribeAppState(const void* owner) = 0;
    /// The screen's width in density-independent pixels (for full-width adaptive banners).
    virtual int screenWidthDp() const = 0;

    // called by the ad objects
    virtual void bannerLoad(BannerView& b) = 0;
    virtual void bannerShow(BannerView& b) = 0;
    virtual void bannerHide(BannerView& b) = 0;
    virtual void destroyAd(AdObject& ad) = 0;
    virtual bool canShow(const FullScreenAd& ad) const = 0;
    virtual void show(FullScreenAd& ad) = 0;
};

class World;
/// The advertising SDK of a world, or null when it has none.
AdNetwork* adNetworkOf(World& world);

}  // namespace platform
