// The advertising SDK as the ad controller sees it: initialisation with a completion callback,
// ad requests, banner views at seven anchors in four sizes, full-screen ads (interstitial,
// rewarded, rewarded interstitial, app-open) with their load, impression, closing and failure
// events, and the application's foreground/background notice.
//
// Every callback reaches the game on the main thread, between frames (frame step 1), never from
// inside the call that caused it. Ad objects belong to the network; the game holds handles that
// read empty once an ad is destroyed, and a destroyed ad raises no more events.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/EnumNames.h"

namespace platform {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

template <>
struct EnumNames<ScreenOrientation> {
    static std::vector<std::string> names() {
        return {"Portrait", "PortraitUpsideDown", "LandscapeLeft", "LandscapeRight", "AutoRotation"};
    }
};

/// The seven fixed anchors of banners.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* adPositionName(AdPosition p);

/// Banner sizes in density-independent pixels.
struct AdSize {
    enum class Kind { Standard, MediumRectangle, AnchoredAdaptive };
    static constexpr int kFullWidth = -1;
    Kind kind = Kind::Standard;
    int width = 320;
    int height = 50;
    ScreenOrientation orientation = ScreenOrientation::Portrait;

    static AdSize standard() { return {Kind::Standard, 320, 50, ScreenOrientation::Portrait}; }
    static AdSize mediumRectangle() { return {Kind::MediumRectangle, 300, 250, ScreenOrientation::Portrait}; }
    /// An anchored adaptive banner for `orientation` at `widthDp` (kFullWidth: the screen's width).
    static AdSize anchoredAdaptive(ScreenOrientation orientation, int widthDp, int screenWidthDp);
};

/// A default ad request: no keywords, no extras, no targeting.
struct AdRequest {};

struct AdError {
    int code = 0;
    std::string message;
};

enum class AppState { Foreground, Background };

enum class AdKind { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
const char* adKindName(AdKind k);

class AdNetwork;

/// Anything the network hands out. Owned by the network until destroyed.
class AdObject : public Anchored {
public:
    AdObject(AdNetwork& network, AdKind kind, std::string unitId, uint64_t id)
        : network_(&network), kind_(kind), unitId_(std::move(unitId)), id_(id) {}
    AdKind kind() const { return kind_; }
    const std::string& unitId() const { return unitId_; }
    uint64_t id() const { return id_; }
    std::string handleText() const override;

protected:
    AdNetwork* network_;

private:
    AdKind kind_;
    std::string unitId_;
    uint64_t id_;
};

class BannerView final : public AdObject {
public:
    BannerView(AdNetwork& n, std::string unitId, uint64_t id, AdSize size, AdPosition position)
        : AdObject(n, AdKind::Banner, std::move(unitId), id), size_(size), position_(position) {}

    /// Start loading in the background; when it completes the banner becomes visible by itself.
    void load(const AdRequest& request);
    void show();
    void hide();
    /// Removes it from the screen and frees it; no event of this view arrives afterwards.
    void destroy();
    void onLoaded(std::function<void()> handler) { loaded_ = std::move(handler); }
    void onLoadFailed(std::function<void(const AdError&)> handler) { failed_ = std::move(handler); }

    const AdSize& size() const { return size_; }
    AdPosition position() const { return position_; }
    bool isLoaded() const { return isLoaded_; }
    /// On screen, as the network shows it.
    bool isVisible() const { return visible_; }

private:
    friend class SimulatedAdNetwork;
    AdSize size_;
    AdPosition position_;
    bool isLoaded_ = false;
    bool visible_ = false;
    std::function<void()> loaded_;
    std::function<void(const AdError&)> failed_;
};

struct Reward {
    std::string type = "coins";
    double amount = 1;
};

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
    InterstitialAd(AdNetwork& n, std::string unit, uint64_t id) : FullScreenAd(n, AdKind::Interstitial, std::move(unit), id) {}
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
