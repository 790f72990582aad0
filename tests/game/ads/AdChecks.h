// What must hold of the ad controller against the simulated network at every frame, whatever the
// player and the network do, and the random network answers, closes, failures to show and
// app-state changes that the soaks throw at it.
#pragma once

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/ads/AdsManager.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/time/Random.h"

namespace testing_support {

// The controller holds 24 banner views and 8 full-screen ads; an ad destroyed while on screen
// stays alive until it leaves. Anything beyond that means ads pile up.
inline constexpr size_t kAdSlots = 24 + 8;

class AdChecks {
public:
    /// `oneAtATime`: at most one full-screen ad may be on screen, and the controller's flags
    /// follow it both ways. Play through the game's own screens must keep to it; a caller that
    /// asks the controller for ads while one already covers the screen (the ads soak) stacks
    /// them, and closing one of two clears a flag that the other still stands for.
    AdChecks(platform::SimulatedAdNetwork& net, bool oneAtATime) : net_(net), oneAtATime_(oneAtATime) {}

    size_t mostAlive() const { return mostAlive_; }

    /// Call after every frame: what the screen shows against the controller's flags. The first
    /// fault found, or empty. A show's impression reaches the controller one frame after the ad
    /// went up, so a flag may lag the screen by one frame.
    std::string frameFault(const game::AdsManager& ads) {
        if (oneAtATime_ && net_.adsOnScreen() > 1)
            return std::to_string(net_.adsOnScreen()) + " full-screen ads on screen at once";
        const bool appOpenUp = onScreen(true);
        const bool otherUp = onScreen(false);
        if (ads.isShowingAppOpenAd && !appOpenUp) return "isShowingAppOpenAd is set with no app-open ad on screen";
        if (ads.isAdAlreadyShowing && !otherUp) return "isAdAlreadyShowing is set with no full-screen ad on screen";
        appOpenLag_ = oneAtATime_ && appOpenUp && !ads.isShowingAppOpenAd ? appOpenLag_ + 1 : 0;
        otherLag_ = oneAtATime_ && otherUp && !ads.isAdAlreadyShowing ? otherLag_ + 1 : 0;
        if (appOpenLag_ > 1)
            return "an app-open ad has been on screen for two frames and isShowingAppOpenAd is not set";
        if (otherLag_ > 1)
            return "a full-screen ad has been on screen for two frames and isAdAlreadyShowing is not set";
        return {};
    }

    /// The costlier part, between steps: every live ad is held by the controller or on screen
    /// (none is left behind), and each banner view's visibility matches its showing flag (not
    /// while an app-open ad has them hidden).
    std::string fault(const game::AdsManager& ads) {
        describeFields(ads);
        std::set<const platform::AdObject*> mine;
        for (const platform::FieldInfo* f : handles_)
            if (auto* ad = dynamic_cast<const platform::AdObject*>(f->get(&ads).asHandle().get())) mine.insert(ad);
        const auto live = net_.liveAds();
        mostAlive_ = std::max(mostAlive_, live.size());
        if (live.size() > kAdSlots + net_.adsOnScreen())
            return std::to_string(live.size()) + " ads alive with " + std::to_string(net_.adsOnScreen()) + " on screen";
        for (const platform::AdObject* ad : live) {
            auto* f = dynamic_cast<const platform::FullScreenAd*>(ad);
            if (!mine.count(ad) && !(f && f->onScreen()))
                return "an ad alive that the controller does not hold: " + ad->handleText();
        }
        if (onScreen(true)) return {};
        for (const auto& [viewField, showingField] : banners_) {
            auto* view = dynamic_cast<const platform::BannerView*>(viewField->get(&ads).asHandle().get());
            if (!view) continue;
            if (!showingField) return viewField->name + " has no showing flag";
            if (view->isVisible() != showingField->get(&ads).asBool())
                return viewField->name + (view->isVisible() ? " is visible and its flag says hidden"
                                                            : " is hidden and its flag says showing");
        }
        return {};
    }

    struct Counts {
        uint64_t closes = 0, fails = 0, notices = 0, answers = 0;
    };

    /// One random thing the network or the device does: change how loads are answered, the
    /// player closes the ad on top, it fails to show, the app goes to the background or comes
    /// back, loaded ads expire sooner or later.
    void randomEvent(platform::Random& rnd, Counts& counts) {
        const int what = rnd.range(0, 29);
        if (what < 10) {
            auto kind = static_cast<platform::AdKind>(rnd.range(0, 5));
            net_.setAnswer(kind, {rnd.range(0, 4) != 0, rnd.range(0.0f, 1.0f)});
            ++counts.answers;
        } else if (what < 17) {
            counts.closes += net_.closeTopAd();
        } else if (what < 20) {
            counts.fails += net_.failTopAd();
        } else if (what < 27) {
            net_.setAppState(rnd.range(0, 2) ? platform::AppState::Background : platform::AppState::Foreground);
            ++counts.notices;
        } else {
            net_.setExpiry(rnd.range(0.5f, 30.0f));
        }
    }

private:
    // The controller's handle fields, and for each banner view field its showing flag.
    void describeFields(const game::AdsManager& ads) {
        if (!handles_.empty()) return;
        ads.typeInfo().forEachField([&](const platform::FieldInfo& f) {
            if (f.kind != platform::FieldKind::Handle) return;
            handles_.push_back(&f);
            if (f.name.rfind("bannerView", 0) == 0)
                banners_.emplace_back(&f, ads.typeInfo().findField(f.name + "Showing"));
        });
    }

    bool onScreen(bool appOpen) const {
        for (auto* ad : net_.liveAds())
            if (auto* f = dynamic_cast<const platform::FullScreenAd*>(ad);
                f && f->onScreen() && (f->kind() == platform::AdKind::AppOpen) == appOpen)
                return true;
        return false;
    }

    platform::SimulatedAdNetwork& net_;
    bool oneAtATime_;
    size_t mostAlive_ = 0;
    int appOpenLag_ = 0;
    int otherLag_ = 0;
    std::vector<const platform::FieldInfo*> handles_;
    std::vector<std::pair<const platform::FieldInfo*, const platform::FieldInfo*>> banners_;
};

}  // namespace testing_support
