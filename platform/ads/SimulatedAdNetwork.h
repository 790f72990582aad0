// The ad network, simulated in-process: loads that fill or fail after a set delay of real time,
// ads that expire, impressions, closes by the player, failures to show, and the app's foreground
// and background notice. Deterministic; every call is recorded for tests and the driver.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/Ads.h"
#include "platform/core/World.h"

namespace platform {

class SimulatedAdNetwork final : public AdNetwork, public Service {
public:
    /// How the network answers loads of one kind.
    struct Answer {
        bool fill = true;
        double delay = 0.1;  ///< real seconds from the load to its result
    };
    struct Call {
        double realTime;
        std::string what;  ///< "initialize", "createBanner", "loadInterstitial", "show", "destroy" ...
        std::string unit;
        std::string detail;
    };

    explicit SimulatedAdNetwork(World& world);
    ~SimulatedAdNetwork() override;

    void setAnswer(AdKind kind, Answer a) { answers_[static_cast<size_t>(kind)] = a; }
    Answer answer(AdKind kind) const { return answers_[static_cast<size_t>(kind)]; }
    /// An answer for one unit identifier, over the answer of its kind.
    void setUnitAnswer(const std::string& unit, Answer a) { unitAnswers_[unit] = a; }
    Answer answerFor(AdKind kind, const std::string& unit) const;
    void setInitDelay(double seconds) { initDelay_ = seconds; }
    /// Loaded full-screen ads can be shown for this long (real seconds).
    void setExpiry(double seconds) { expiry_ = seconds; }

    // ---- what the player and the operating system do ----
    void setAppState(AppState s);
    AppState appState() const { return appState_; }
    /// The player closes the full-screen ad on top of the screen. False when none is up.
    bool closeTopAd();
    /// The full-screen ad on top fails to show (it leaves the screen with an error).
    bool failTopAd();

    // ---- what tests read ----
    const std::vector<Call>& calls() const { return calls_; }
    size_t callCount(const std::string& what) const;
    bool initializeCalled() const { return initializeCalled_; }
    /// Every ad object not yet destroyed (or destroyed while on screen and not yet closed).
    std::vector<const AdObject*> liveAds() const;
    const FullScreenAd* topAd() const { return screen_.empty() ? nullptr : screen_.back(); }
    size_t adsOnScreen() const { return screen_.size(); }

    // ---- AdNetwork ----
    void initialize(std::function<void()> onComplete) override;
    bool initialized() const override { return initialized_; }
    Ref<BannerView> createBanner(const std::string& unitId, const AdSize& size, AdPosition position) override;
    void loadInterstitial(const std::string& unitId, const AdRequest&, LoadCallback<InterstitialAd> cb) override;
    void loadRewarded(const std::string& unitId, const AdRequest&, LoadCallback<RewardedAd> cb) override;
    void loadRewardedInterstitial(const std::string& unitId, const AdRequest&,
                                  LoadCallback<RewardedInterstitialAd> cb) override;
    void loadAppOpen(const std::string& unitId, ScreenOrientation orientation, const AdRequest&,
                     LoadCallback<AppOpenAd> cb) override;
    void subscribeAppState(const void* owner, std::function<void(AppState)> handler) override;
    void unsubscribeAppState(const void* owner) override;
    int screenWidthDp() const override;
    void bannerLoad(BannerView& b) override;
    void bannerShow(BannerView& b) override;
    void bannerHide(BannerView& b) override;
    void destroyAd(AdObject& ad) override;
    bool canShow(const FullScreenAd& ad) const override;
    void show(FullScreenAd& ad) override;

    // ---- Service ----
    void onEvents(World&) override;

private:
    struct Pending {
        double due;
        uint64_t order;
        std::function<void()> fire;
    };
    void later(double delay, std::function<void()> fire);
    void record(std::string what, std::string unit = {}, std::string detail = {});
    template <class T>
    void loadFullScreen(AdKind kind, const std::string& unit, LoadCallback<T> cb);
    void removeFromScreen(const FullScreenAd& ad);

    World& world_;
    Answer answers_[5];
    std::map<std::string, Answer> unitAnswers_;
    double initDelay_ = 0;
    double expiry_ = 3600;
    bool initializeCalled_ = false;
    bool initialized_ = false;
    uint64_t nextId_ = 1;
    uint64_t nextOrder_ = 1;
    std::vector<std::unique_ptr<AdObject>> ads_;
    std::vector<std::unique_ptr<AdObject>> leaving_;  // destroyed while on screen: kept until they go
    std::vector<FullScreenAd*> screen_;               // full-screen ads on screen, the last on top
    std::vector<Pending> pending_;
    std::vector<std::pair<const void*, std::function<void(AppState)>>> appStateHandlers_;
    AppState appState_ = AppState::Foreground;
    std::vector<Call> calls_;
};

}  // namespace platform
