// The full-screen ads: what they share (FullScreenAd), and its four kinds, which differ only in
// how they are shown (with a reward or without).
#pragma once

#include <functional>

#include "platform/ads/AdObject.h"

namespace platform {

/// The full-screen kinds share their events and their life: loaded, shown (on screen), closed.
class FullScreenAd : public AdObject {
public:
    using AdObject::AdObject;
    /// Loaded, not expired, not shown yet.
    bool canShow() const;
    void destroy();
    bool onScreen() const { return onScreen_; }
    bool wasShown() const { return shown_; }
    void onImpression(std::function<void()> h) { impression_ = std::move(h); }
    void onClosed(std::function<void()> h) { closed_ = std::move(h); }
    void onFailedToShow(std::function<void(const AdError&)> h) { failedToShow_ = std::move(h); }

protected:
    void showWith(std::function<void(const Reward&)> reward);

private:
    friend class SimulatedAdNetwork;
    double loadedAt_ = 0;
    bool shown_ = false;
    bool onScreen_ = false;
    std::function<void()> impression_, closed_;
    std::function<void(const AdError&)> failedToShow_;
    std::function<void(const Reward&)> reward_;
};

class InterstitialAd final : public FullScreenAd {
public:
    InterstitialAd(AdNetwork& n, std::string unit, uint64_t id)
        : FullScreenAd(n, AdKind::Interstitial, std::move(unit), id) {}
    void show() { showWith({}); }
};

class RewardedAd final : public FullScreenAd {
public:
    RewardedAd(AdNetwork& n, std::string unit, uint64_t id) : FullScreenAd(n, AdKind::Rewarded, std::move(unit), id) {}
    void show(std::function<void(const Reward&)> onReward) { showWith(std::move(onReward)); }
};

class RewardedInterstitialAd final : public FullScreenAd {
public:
    RewardedInterstitialAd(AdNetwork& n, std::string unit, uint64_t id)
        : FullScreenAd(n, AdKind::RewardedInterstitial, std::move(unit), id) {}
    void show(std::function<void(const Reward&)> onReward) { showWith(std::move(onReward)); }
};

class AppOpenAd final : public FullScreenAd {
public:
    AppOpenAd(AdNetwork& n, std::string unit, uint64_t id) : FullScreenAd(n, AdKind::AppOpen, std::move(unit), id) {}
    void show() { showWith({}); }
};

}  // namespace platform
