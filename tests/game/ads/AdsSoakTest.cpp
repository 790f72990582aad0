// A soak of the ad controller: thousands of random operations, network answers, closes and
// app-state changes on fixed seeds, with its ownership and flags checked after every frame.
#include <gtest/gtest.h>

#include "game/ads/AdsManager.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "tests/game/GameWorld.h"
#include "tests/game/ads/AdChecks.h"

using game::AdsManager;
using platform::SimulatedAdNetwork;

namespace {

// Drives the controller inside a real game world: the scenes load until the menu is up, then each
// step invokes a controller method by reflection, lets the network or player do something random,
// or does neither. Frames follow, with the flags checked after each one and ownership once at the
// end. The first fault text stays in the fixture and ends the test, which prints the seed and step
// needed to replay it.
constexpr float kStep = 1.0f / 60.0f;

struct Soak {
    std::unique_ptr<platform::World> world = testing_support::makeGameWorld();
    // Members initialise in declaration order: the world must come before this reference into it,
    // and this before the checks that keep it.
    SimulatedAdNetwork& net = *world->findService<SimulatedAdNetwork>();
    AdsManager* ads = nullptr;
    platform::Random rnd;
    std::vector<const platform::MethodInfo*> operations;
    // False because random operations may show an ad over another, which the one-at-a-time rules
    // would report as a fault.
    testing_support::AdChecks checks{net, false};
    testing_support::AdChecks::Counts counts;
    std::string fault;
    uint64_t steps = 0, shows = 0;

    explicit Soak(uint64_t seed) : rnd(seed) {
        world->loadSceneNow(0);
        for (int i = 0; i < 10 && world->activeSceneName() != "MainMenu"; ++i) world->runFrame(kStep);
        ads = AdsManager::instance.get();
        // Methods are invoked with an empty argument list, so those with parameters cannot be
        // drawn.
        for (auto& m : ads->typeInfo().methods)
            if (m->params.empty() && m->name != "lowMemory") operations.push_back(m.get());
    }

    // Of 100 equal draws, 45 invoke an operation, 29 make a random event and 26 only let time
    // pass, for 1 to 19 frames.
    void step() {
        ++steps;
        int what = rnd.range(0, 100);
        if (what < 45) {
            operations[static_cast<size_t>(rnd.range(0, static_cast<int32_t>(operations.size())))]->invoke(*ads, {});
        } else if (what < 74) {
            checks.randomEvent(rnd, counts);
        }
        int frames = rnd.range(1, 20);
        for (int i = 0; i < frames && fault.empty(); ++i) {
            world->runFrame(kStep);
            fault = checks.frameFault(*ads);
        }
        if (fault.empty()) fault = checks.fault(*ads);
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
            ASSERT_EQ(s.fault, "") << "seed " << seed << ", step " << s.steps;
        }
        EXPECT_GT(s.shows, 50u) << "the soak should show ads, seed " << seed;
        EXPECT_GT(s.counts.closes, 20u);
        const std::string figures = "steps " + std::to_string(s.steps) + ", full-screen shows " +
                                    std::to_string(s.shows) + ", closes " + std::to_string(s.counts.closes) +
                                    ", failures to show " + std::to_string(s.counts.fails) + ", app notices " +
                                    std::to_string(s.counts.notices) + ", most ads alive at once " +
                                    std::to_string(s.checks.mostAlive());
        RecordProperty("seed" + std::to_string(seed), figures);
        std::cout << "seed " << seed << ": " << figures << "\n";
    }
}

}  // namespace
