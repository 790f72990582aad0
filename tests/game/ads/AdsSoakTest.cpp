// A soak of the ad controller: thousands of random operations, network answers, closes and
// app-state changes on fixed seeds, with its ownership and flags checked after every step.
#include <gtest/gtest.h>

#include <set>

#include "game/ads/AdsManager.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "tests/game/GameWorld.h"

using game::AdsManager;
using platform::SimulatedAdNetwork;

namespace {

constexpr float kStep = 1.0f / 60.0f;

struct Soak {
    std::unique_ptr<platform::World> world = testing_support::makeGameWorld();
    SimulatedAdNetwork& net = *world->findService<SimulatedAdNetwork>();
    AdsManager* ads = nullptr;
    platform::Random rnd;
    std::vector<const platform::MethodInfo*> operations;
    uint64_t steps = 0, maxLive = 0, shows = 0, closes = 0, fails = 0, notices = 0;

    explicit Soak(uint64_t seed) : rnd(seed) {
        world->loadSceneNow(0);
        for (int i = 0; i < 10 && world->activeSceneName() != "MainMenu"; ++i) world->runFrame(kStep);
        ads = AdsManager::instance.get();
        for (auto& m : ads->typeInfo().methods)
            if (m->params.empty() && m->name != "lowMemory") operations.push_back(m.get());
    }

    std::set<const platform::AdObject*> held() {
        std::set<const platform::AdObject*> out;
        ads->typeInfo().forEachField([&](const platform::FieldInfo& f) {
            if (f.kind != platform::FieldKind::Handle) return;
            platform::Value v = f.get(ads);
            if (auto* ad = dynamic_cast<const platform::AdObject*>(v.asHandle().get())) out.insert(ad);
        });
        return out;
    }

    bool appOpenOnScreen() {
        for (auto* ad : net.liveAds())
            if (auto* f = dynamic_cast<const platform::FullScreenAd*>(ad); f && f->onScreen() && f->kind() == platform::AdKind::AppOpen)
                return true;
        return false;
    }

    bool otherFullScreenOnScreen() {
        for (auto* ad : net.liveAds())
            if (auto* f = dynamic_cast<const platform::FullScreenAd*>(ad); f && f->onScreen() && f->kind() != platform::AdKind::AppOpen)
                return true;
        return false;
    }

    void check() {
        auto mine = held();
        auto live = net.liveAds();
        maxLive = std::max<uint64_t>(maxLive, live.size());
        for (const platform::AdObject* ad : live) {
            auto* f = dynamic_cast<const platform::FullScreenAd*>(ad);
            bool onScreen = f && f->onScreen();
            ASSERT_TRUE(mine.count(ad) || onScreen) << "an ad alive that the controller does not hold: " << ad->handleText()
                                                    << " at step " << steps;
        }
        if (ads->isShowingAppOpenAd) {
            ASSERT_TRUE(appOpenOnScreen()) << "step " << steps;
        }
        if (ads->isAdAlreadyShowing) {
            ASSERT_TRUE(otherFullScreenOnScreen()) << "step " << steps;
        }
        if (!appOpenOnScreen()) {
            ads->typeInfo().forEachField([&](const platform::FieldInfo& f) {
                if (f.kind != platform::FieldKind::Handle) return;
                auto* view = dynamic_cast<const platform::BannerView*>(f.get(ads).asHandle().get());
                if (!view) return;
                const platform::FieldInfo* showing = ads->typeInfo().findField(f.name + "Showing");
                ASSERT_NE(showing, nullptr);
                EXPECT_EQ(view->isVisible(), showing->get(ads).asBool()) << f.name << " at step " << steps;
            });
        }
    }

    void step() {
        ++steps;
        int what = rnd.range(0, 100);
        if (what < 45) {
            operations[static_cast<size_t>(rnd.range(0, static_cast<int32_t>(operations.size())))]->invoke(*ads, {});
        } else if (what < 55) {
            auto kind = static_cast<platform::AdKind>(rnd.range(0, 5));
            net.setAnswer(kind, {rnd.range(0, 4) != 0, rnd.range(0.0f, 1.0f)});
        } else if (what < 62) {
            closes += net.closeTopAd();
        } else if (what < 65) {
            fails += net.failTopAd();
        } else if (what < 72) {
            net.setAppState(rnd.range(0, 2) ? platform::AppState::Background : platform::AppState::Foreground);
            ++notices;
        } else if (what < 74) {
            net.setExpiry(rnd.range(0.5f, 30.0f));
        }
        int frames = rnd.range(1, 20);
        for (int i = 0; i < frames; ++i) world->runFrame(kStep);
        shows = net.callCount("show");
    }
};

TEST(AdsSoak, OwnershipAndFlagsHoldThroughThousandsOfRandomSteps) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        Soak s(seed);
        ASSERT_NE(s.ads, nullptr);
        ASSERT_FALSE(s.operations.empty());
        for (int i = 0; i < 3000; ++i) {
            s.step();
            s.check();
            if (::testing::Test::HasFatalFailure() || ::testing::Test::HasNonfatalFailure()) return;
        }
        EXPECT_GT(s.shows, 50u) << "the soak should show ads, seed " << seed;
        EXPECT_GT(s.closes, 20u);
        RecordProperty("seed" + std::to_string(seed),
                       "steps " + std::to_string(s.steps) + ", full-screen shows " + std::to_string(s.shows) + ", closes " +
                           std::to_string(s.closes) + ", failures to show " + std::to_string(s.fails) + ", app notices " +
                           std::to_string(s.notices) + ", most ads alive at once " + std::to_string(s.maxLive));
        std::cout << "seed " << seed << ": " << s.steps << " steps, " << s.shows << " shows, " << s.closes << " closes, "
                  << s.fails << " failures to show, " << s.notices << " app notices, at most " << s.maxLive
                  << " ads alive\n";
    }
}

}  // namespace
