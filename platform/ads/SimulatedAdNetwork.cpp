/*
 * Stands in for an ad network inside a world, granting or refusing ads by configured answers and
 * logging what is asked of it. Outcomes are not reported from inside the call: later() queues them
 * with a due time and onEvents fires those that have come due. Live ads are owned by ads_; one
 * destroyed while on screen moves to leaving_ until it is closed or fails. Queued ad events hold
 * handles or copied handlers, because the ad may be gone when they run.
 */
#include "platform/ads/SimulatedAdNetwork.h"

#include <algorithm>

namespace platform {

AdNetwork* adNetworkOf(World& world) { return world.findService<SimulatedAdNetwork>(); }

SimulatedAdNetwork::SimulatedAdNetwork(World& world) : world_(world) {}
SimulatedAdNetwork::~SimulatedAdNetwork() = default;

void SimulatedAdNetwork::record(std::string what, std::string unit, std::string detail) {
    // At 20000 entries the oldest 10000 go at once, so callCount then counts only what is left.
    if (calls_.size() >= 20000)
        calls_.erase(calls_.begin(), calls_.begin() + 10000);  // a long run keeps the recent ones
    calls_.push_back({world_.realTime(), std::move(what), std::move(unit), std::move(detail)});
}

SimulatedAdNetwork::Answer SimulatedAdNetwork::answerFor(AdKind kind, const std::string& unit) const {
    // An answer set for the unit itself wins over the one for its kind.
    auto it = unitAnswers_.find(unit);
    return it != unitAnswers_.end() ? it->second : answer(kind);
}

size_t SimulatedAdNetwork::callCount(const std::string& what) const {
    return static_cast<size_t>(
        std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.what == what; }));
}

void SimulatedAdNetwork::later(double delay, std::function<void()> fire) {
    // The running number settles ties: entries due at the same time fire in the order they were
    // queued.
    pending_.push_back({world_.realTime() + delay, nextOrder_++, std::move(fire)});
}

void SimulatedAdNetwork::onEvents(World&) {
    if (pending_.empty()) return;
    // The tiny margin keeps rounding in the sum of time and delay from putting an entry off to a
    // later call.
    const double now = world_.realTime() + 1e-9;
    std::vector<Pending> due;
    // Entries still waiting are moved to the front and due ones to the tail: at time 5, due times
    // 4, 6, 5 become 6 | 4, 5.
    auto split =
        std::stable_partition(pending_.begin(), pending_.end(), [now](const Pending& p) { return p.due > now; });
    std::move(split, pending_.end(), std::back_inserter(due));
    pending_.erase(split, pending_.end());
    std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // The due entries have already left pending_, so a callback may call later() without
    // disturbing this loop; what it queues waits for the next onEvents, even with no delay.
    for (auto& p : due) p.fire();
}

std::vector<const AdObject*> SimulatedAdNetwork::liveAds() const {
    std::vector<const AdObject*> out;
    for (auto& a : ads_) out.push_back(a.get());
    // Ads destroyed while on screen still count as live until they leave it.
    for (auto& a : leaving_) out.push_back(a.get());
    return out;
}

void SimulatedAdNetwork::initialize(std::function<void()> onComplete) {
    record("initialize");
    initializeCalled_ = true;
    later(initDelay_, [this, cb = std::move(onComplete)] {
        // Set before the callback, which may ask whether the network is ready.
        initialized_ = true;
        if (cb) cb();
    });
}

int SimulatedAdNetwork::screenWidthDp() const { return world_.screen().width; }

Ref<BannerView> SimulatedAdNetwork::createBanner(const std::string& unitId, const AdSize& size, AdPosition position) {
    auto b = std::make_unique<BannerView>(*this, unitId, nextId_++, size, position);
    Ref<BannerView> ref(b.get());
    record("createBanner", unitId, adPositionName(position));
    ads_.push_back(std::move(b));
    return ref;
}

void SimulatedAdNetwork::bannerLoad(BannerView& b) {
    record("loadBanner", b.unitId());
    Answer a = answerFor(AdKind::Banner, b.unitId());
    Ref<BannerView> ref(&b);
    later(a.delay, [ref, fill = a.fill] {
        BannerView* v = ref.get();
        if (!v) return;  // destroyed meanwhile: no event
        if (fill) {
            v->isLoaded_ = true;
            v->visible_ = true;  // a loaded banner appears at its anchor without a show call
            if (v->loaded_) v->loaded_();
        } else {
            v->isLoaded_ = false;
            if (v->failed_) v->failed_(AdError{3, "no fill"});
        }
    });
}

void SimulatedAdNetwork::bannerShow(BannerView& b) {
    record("showBanner", b.unitId());
    // Before the load completes, a show call leaves only its log entry.
    if (b.isLoaded_) b.visible_ = true;
}

void SimulatedAdNetwork::bannerHide(BannerView& b) {
    record("hideBanner", b.unitId());
    b.visible_ = false;
}

void SimulatedAdNetwork::destroyAd(AdObject& ad) {
    // Logged first, since the erase below can free the ad together with its unit id.
    record("destroy", ad.unitId(), adKindName(ad.kind()));
    auto it =
        std::find_if(ads_.begin(), ads_.end(), [&](const std::unique_ptr<AdObject>& p) { return p.get() == &ad; });
    if (it == ads_.end()) return;  // already destroyed
    auto* fs = dynamic_cast<FullScreenAd*>(&ad);
    if (fs && fs->onScreen_) {
        // On screen: the player still sees it and its events still come; freed when it goes.
        leaving_.push_back(std::move(*it));
    }
    // Frees the ad, unless it was moved to leaving_, in which case only an empty slot is dropped.
    ads_.erase(it);
}

bool SimulatedAdNetwork::canShow(const FullScreenAd& ad) const {
    bool live =
        std::any_of(ads_.begin(), ads_.end(), [&](const std::unique_ptr<AdObject>& p) { return p.get() == &ad; });
    // Being shown once rules an ad out for good, and at exactly expiry_ seconds of age it has
    // already expired.
    return live && !ad.shown_ && world_.realTime() - ad.loadedAt_ < expiry_;
}

void SimulatedAdNetwork::show(FullScreenAd& ad) {
    record("show", ad.unitId(), adKindName(ad.kind()));
    Ref<FullScreenAd> ref(&ad);
    if (!canShow(ad)) {
        later(0, [ref] {
            if (FullScreenAd* a = ref.get(); a && a->failedToShow_)
                a->failedToShow_(AdError{1, "the ad cannot be shown"});
        });
        return;
    }
    ad.shown_ = true;
    ad.onScreen_ = true;
    // A plain pointer is enough: destroyAd keeps an ad that is on screen alive until
    // removeFromScreen.
    screen_.push_back(&ad);
    later(0, [ref] {
        FullScreenAd* a = ref.get();
        // An ad closed or failed before this runs raises no impression.
        if (a && a->onScreen_ && a->impression_) a->impression_();
    });
}

void SimulatedAdNetwork::removeFromScreen(const FullScreenAd& ad) {
    screen_.erase(std::remove(screen_.begin(), screen_.end(), &ad), screen_.end());
    // an ad destroyed while it was up is freed now
    leaving_.erase(std::remove_if(leaving_.begin(), leaving_.end(),
                                  [&](const std::unique_ptr<AdObject>& p) { return p.get() == &ad; }),
                   leaving_.end());
}

bool SimulatedAdNetwork::closeTopAd() {
    if (screen_.empty()) return false;
    FullScreenAd* ad = screen_.back();
    record("close", ad->unitId(), adKindName(ad->kind()));
    ad->onScreen_ = false;
    auto reward = ad->reward_;
    auto closed = ad->closed_;
    bool rewarded = ad->kind() == AdKind::Rewarded || ad->kind() == AdKind::RewardedInterstitial;
    removeFromScreen(*ad);  // may free it: only the copies of its handlers are used below
    later(0, [reward, closed, rewarded] {
        // The reward comes before the closing notice, so the closing handler finds it already
        // given.
        if (rewarded && reward) reward(Reward{});
        if (closed) closed();
    });
    return true;
}

bool SimulatedAdNetwork::failTopAd() {
    if (screen_.empty()) return false;
    FullScreenAd* ad = screen_.back();
    record("failToShow", ad->unitId(), adKindName(ad->kind()));
    ad->onScreen_ = false;
    auto failed = ad->failedToShow_;
    removeFromScreen(*ad);
    later(0, [failed] {
        if (failed) failed(AdError{2, "the ad failed to show"});
    });
    return true;
}

// The ad is created when the answer falls due, not when it is asked for, so its expiry counts from
// delivery and a refused load uses up no id.
template <class T>
void SimulatedAdNetwork::loadFullScreen(AdKind kind, const std::string& unit, LoadCallback<T> cb) {
    record(std::string("load-") + adKindName(kind), unit);
    Answer a = answerFor(kind, unit);
    later(a.delay, [this, unit, cb = std::move(cb), fill = a.fill] {
        if (!fill) {
            AdError e{3, "no fill"};
            // The error lives only for the length of the callback; a receiver must copy what it
            // wants to keep.
            if (cb) cb(Ref<T>(), &e);
            return;
        }
        auto ad = std::make_unique<T>(*this, unit, nextId_++);
        ad->loadedAt_ = world_.realTime();
        Ref<T> ref(ad.get());
        // Owned before the callback runs, because canShow looks in ads_ and the callback may show
        // the ad straight away.
        ads_.push_back(std::move(ad));
        if (cb) cb(ref, nullptr);
    });
}

void SimulatedAdNetwork::loadInterstitial(const std::string& unitId, const AdRequest&,
                                          LoadCallback<InterstitialAd> cb) {
    loadFullScreen<InterstitialAd>(AdKind::Interstitial, unitId, std::move(cb));
}
void SimulatedAdNetwork::loadRewarded(const std::string& unitId, const AdRequest&, LoadCallback<RewardedAd> cb) {
    loadFullScreen<RewardedAd>(AdKind::Rewarded, unitId, std::move(cb));
}
void SimulatedAdNetwork::loadRewardedInterstitial(const std::string& unitId, const AdRequest&,
                                                  LoadCallback<RewardedInterstitialAd> cb) {
    loadFullScreen<RewardedInterstitialAd>(AdKind::RewardedInterstitial, unitId, std::move(cb));
}
void SimulatedAdNetwork::loadAppOpen(const std::string& unitId, ScreenOrientation, const AdRequest&,
                                     LoadCallback<AppOpenAd> cb) {
    loadFullScreen<AppOpenAd>(AdKind::AppOpen, unitId, std::move(cb));
}

void SimulatedAdNetwork::subscribeAppState(const void* owner, std::function<void(AppState)> handler) {
    record("subscribeAppState");
    appStateHandlers_.emplace_back(owner, std::move(handler));
}

void SimulatedAdNetwork::unsubscribeAppState(const void* owner) {
    record("unsubscribeAppState");
    // Removes every subscription of this owner, however many it made.
    appStateHandlers_.erase(std::remove_if(appStateHandlers_.begin(), appStateHandlers_.end(),
                                           [owner](const auto& h) { return h.first == owner; }),
                            appStateHandlers_.end());
}

void SimulatedAdNetwork::setAppState(AppState s) {
    if (s == appState_) return;
    appState_ = s;
    record(s == AppState::Foreground ? "foreground" : "background");
    // The state is captured by value, so a quick switch to background and back delivers both
    // notices in order.
    later(0, [this, s] {
        auto handlers = appStateHandlers_;  // a handler may unsubscribe
        for (auto& h : handlers) {
            // Checked against the current list, so an owner unsubscribed by an earlier handler in
            // this round is skipped.
            bool still = std::any_of(appStateHandlers_.begin(), appStateHandlers_.end(),
                                     [&](const auto& x) { return x.first == h.first; });
            if (still) h.second(s);
        }
    });
}

}  // namespace platform
