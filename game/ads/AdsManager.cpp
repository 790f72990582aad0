/*
 * Loads, shows and replaces the game's ads: 24 banner slots, five interstitial slots, and one each
 * of rewarded interstitial, rewarded and app-open ads. Start-up runs from onCreated through
 * onStart to onInitializationComp, which queues the first loads and moves on to the next scene.
 * Loads finish in callbacks that hold a Ref to the controller and do nothing once it is gone. Two
 * flags keep full-screen ads apart: isAdAlreadyShowing for interstitial and rewarded ads,
 * isShowingAppOpenAd for app-open ones. On a device that lowMemory() rules out, the show
 * operations registered in describe() return early.
 */
#include "game/ads/AdsManager.h"

#include <array>

namespace game {

using platform::AdNetwork;
using platform::AdPosition;
using platform::Ref;

// Set by the first controller created. A later one finds it taken and leaves it alone, so callers
// keep reaching the controller that holds the loaded ads.
Ref<AdsManager> AdsManager::instance;

namespace {

// Selects how showAdmobBanner computes the size: the first two are fixed formats, the last two are
// adaptive and also depend on the orientation and the screen width.
enum class BannerSize { Standard, MediumRectangle, FullWidth, CustomWidth };

// One row of the banner table. The three member pointers name the controller's fields for the
// slot, so one routine can serve all the slots through this->*slot.field instead of a copy of the
// code for each banner.
struct BannerSlot {
    const char* view;
    BannerSize size;
    AdPosition position;
    Ref<platform::BannerView> AdsManager::*viewField;
    bool AdsManager::*loaded;
    bool AdsManager::*showing;
};

// The 24 slots in declaration order (slot n at index n - 1); slot 18 has no show operation.
const std::array<BannerSlot, 24>& bannerSlots() {
    // The position of a row is its identity: the show operations pass literal indexes and the hide
    // groups literal slot numbers. Inserting or reordering rows would redirect them to other
    // banners without a compile error.
    static const std::array<BannerSlot, 24> slots{
        {{"bannerViewTop", BannerSize::Standard, AdPosition::Top, &AdsManager::bannerViewTop,
          &AdsManager::bannerViewTopLoaded, &AdsManager::bannerViewTopShowing},
         {"bannerViewBottom", BannerSize::Standard, AdPosition::Bottom, &AdsManager::bannerViewBottom,
          &AdsManager::bannerViewBottomLoaded, &AdsManager::bannerViewBottomShowing},
         {"bannerViewTopLeft", BannerSize::Standard, AdPosition::TopLeft, &AdsManager::bannerViewTopLeft,
          &AdsManager::bannerViewTopLeftLoaded, &AdsManager::bannerViewTopLeftShowing},
         {"bannerViewTopRight", BannerSize::Standard, AdPosition::TopRight, &AdsManager::bannerViewTopRight,
          &AdsManager::bannerViewTopRightLoaded, &AdsManager::bannerViewTopRightShowing},
         {"bannerViewBottomLeft", BannerSize::Standard, AdPosition::BottomLeft, &AdsManager::bannerViewBottomLeft,
          &AdsManager::bannerViewBottomLeftLoaded, &AdsManager::bannerViewBottomLeftShowing},
         {"bannerViewBottomRight", BannerSize::Standard, AdPosition::BottomRight, &AdsManager::bannerViewBottomRight,
          &AdsManager::bannerViewBottomRightLoaded, &AdsManager::bannerViewBottomRightShowing},
         {"bannerViewCenter", BannerSize::Standard, AdPosition::Center, &AdsManager::bannerViewCenter,
          &AdsManager::bannerViewCenterLoaded, &AdsManager::bannerViewCenterShowing},
         {"bannerViewRectangleTop", BannerSize::MediumRectangle, AdPosition::Top, &AdsManager::bannerViewRectangleTop,
          &AdsManager::bannerViewRectangleTopLoaded, &AdsManager::bannerViewRectangleTopShowing},
         {"bannerViewRectangleBottom", BannerSize::MediumRectangle, AdPosition::Bottom,
          &AdsManager::bannerViewRectangleBottom, &AdsManager::bannerViewRectangleBottomLoaded,
          &AdsManager::bannerViewRectangleBottomShowing},
         {"bannerViewRectangleTopLeft", BannerSize::MediumRectangle, AdPosition::TopLeft,
          &AdsManager::bannerViewRectangleTopLeft, &AdsManager::bannerViewRectangleTopLeftLoaded,
          &AdsManager::bannerViewRectangleTopLeftShowing},
         {"bannerViewRectangleTopRight", BannerSize::MediumRectangle, AdPosition::TopRight,
          &AdsManager::bannerViewRectangleTopRight, &AdsManager::bannerViewRectangleTopRightLoaded,
          &AdsManager::bannerViewRectangleTopRightShowing},
         {"bannerViewRectangleBottomLeft", BannerSize::MediumRectangle, AdPosition::BottomLeft,
          &AdsManager::bannerViewRectangleBottomLeft, &AdsManager::bannerViewRectangleBottomLeftLoaded,
          &AdsManager::bannerViewRectangleBottomLeftShowing},
         {"bannerViewRectangleBottomRight", BannerSize::MediumRectangle, AdPosition::BottomRight,
          &AdsManager::bannerViewRectangleBottomRight, &AdsManager::bannerViewRectangleBottomRightLoaded,
          &AdsManager::bannerViewRectangleBottomRightShowing},
         {"bannerViewRectangleCenter", BannerSize::MediumRectangle, AdPosition::Center,
          &AdsManager::bannerViewRectangleCenter, &AdsManager::bannerViewRectangleCenterLoaded,
          &AdsManager::bannerViewRectangleCenterShowing},
         {"bannerViewFullAdaptiveCentre", BannerSize::FullWidth, AdPosition::Center,
          &AdsManager::bannerViewFullAdaptiveCentre, &AdsManager::bannerViewFullAdaptiveCentreLoaded,
          &AdsManager::bannerViewFullAdaptiveCentreShowing},
         {"bannerViewFullAdaptiveTop", BannerSize::FullWidth, AdPosition::Top, &AdsManager::bannerViewFullAdaptiveTop,
          &AdsManager::bannerViewFullAdaptiveTopLoaded, &AdsManager::bannerViewFullAdaptiveTopShowing},
         {"bannerViewFullAdaptiveBottom", BannerSize::FullWidth, AdPosition::Bottom,
          &AdsManager::bannerViewFullAdaptiveBottom, &AdsManager::bannerViewFullAdaptiveBottomLoaded,
          &AdsManager::bannerViewFullAdaptiveBottomShowing},
         {"bannerViewCustomWidthAdaptiveCentre", BannerSize::CustomWidth, AdPosition::Center,
          &AdsManager::bannerViewCustomWidthAdaptiveCentre, &AdsManager::bannerViewCustomWidthAdaptiveCentreLoaded,
          &AdsManager::bannerViewCustomWidthAdaptiveCentreShowing},
         {"bannerViewCustomWidthAdaptiveTop", BannerSize::CustomWidth, AdPosition::Top,
          &AdsManager::bannerViewCustomWidthAdaptiveTop, &AdsManager::bannerViewCustomWidthAdaptiveTopLoaded,
          &AdsManager::bannerViewCustomWidthAdaptiveTopShowing},
         {"bannerViewCustomWidthAdaptiveTopLeft", BannerSize::CustomWidth, AdPosition::TopLeft,
          &AdsManager::bannerViewCustomWidthAdaptiveTopLeft, &AdsManager::bannerViewCustomWidthAdaptiveTopLeftLoaded,
          &AdsManager::bannerViewCustomWidthAdaptiveTopLeftShowing},
         {"bannerViewCustomWidthAdaptiveTopRight", BannerSize::CustomWidth, AdPosition::TopRight,
          &AdsManager::bannerViewCustomWidthAdaptiveTopRight, &AdsManager::bannerViewCustomWidthAdaptiveTopRightLoaded,
          &AdsManager::bannerViewCustomWidthAdaptiveTopRightShowing},
         {"bannerViewCustomWidthAdaptiveBottom", BannerSize::CustomWidth, AdPosition::Bottom,
          &AdsManager::bannerViewCustomWidthAdaptiveBottom, &AdsManager::bannerViewCustomWidthAdaptiveBottomLoaded,
          &AdsManager::bannerViewCustomWidthAdaptiveBottomShowing},
         {"bannerViewCustomWidthAdaptiveBottomLeft", BannerSize::CustomWidth, AdPosition::BottomLeft,
          &AdsManager::bannerViewCustomWidthAdaptiveBottomLeft,
          &AdsManager::bannerViewCustomWidthAdaptiveBottomLeftLoaded,
          &AdsManager::bannerViewCustomWidthAdaptiveBottomLeftShowing},
         {"bannerViewCustomWidthAdaptiveBottomRight", BannerSize::CustomWidth, AdPosition::BottomRight,
          &AdsManager::bannerViewCustomWidthAdaptiveBottomRight,
          &AdsManager::bannerViewCustomWidthAdaptiveBottomRightLoaded,
          &AdsManager::bannerViewCustomWidthAdaptiveBottomRightShowing}}};
    return slots;
}

// Turns a one-based slot number into a row, so slot 1 is index 0 and slot 24 is index 23. The
// number is not checked and must lie between 1 and 24.
const BannerSlot& slotNumber(int n) { return bannerSlots()[static_cast<size_t>(n - 1)]; }

// The walk of the banner hiding and restoring around an app-open ad, by slot number.
constexpr int kAppOpenWalk[24] = {1,  3,  4,  7,  2,  5,  6,  8,  10, 11, 14, 9,
                                  12, 13, 16, 17, 15, 19, 20, 21, 18, 22, 23, 24};

// A custom-width adaptive banner is 500 density-independent pixels wide.
constexpr int kCustomWidth = 500;

}  // namespace

// ------------------------------------------------------------------ creation, start-up, destruction

void AdsManager::onCreated() {
    // Compares with this as well as testing for empty, so a controller that already is the
    // instance does not count itself as a second one.
    if (instance && instance.get() != this) {
        world().destroy(&object());  // a second controller removes itself
    } else {
        // The instance is claimed here, at creation, so it is already in place when onStart runs.
        instance = Ref<AdsManager>(this);
    }
    // The controller has to outlive its scene: onStart and onInitializationComp load the next one,
    // while the delayed loads and the ads already held are still needed there.
    world().dontDestroyOnLoad(&object());
    if (AdNetwork* n = network("onCreated")) {
        Ref<AdsManager> self(this);
        // The subscription is filed under this, the same key onDestroyed uses to take it back. The
        // handler itself goes through the Ref, so a call that comes after the controller is gone
        // finds null and does nothing.
        n->subscribeAppState(this, [self](platform::AppState s) {
            if (AdsManager* m = self.get()) m->OnAppStateChanged(s);
        });
    }
}

// Asks for the network directly instead of through network(), so tearing down a controller in a
// world without one raises no warning.
void AdsManager::onDestroyed() {
    if (AdNetwork* n = platform::adNetworkOf(world())) n->unsubscribeAppState(this);
}

// Decides whether this run has advertising. With too little memory the next scene is loaded at
// once and the network is not initialized; otherwise the ids are completed first and the scene
// change waits for onInitializationComp.
void AdsManager::onStart() {
    // Overwrites whatever the field held before, so the threshold is the constant and not a value
    // set on the component.
    minRamSize = kMinRamSize;
    // Must be read before the lowMemory() call below, which compares this field with minRamSize.
    deviceRam = static_cast<float>(world().system().deviceMemoryMB());
    if (lowMemory()) {
        // advertising stays off for the run; the game goes on at once
        world().loadScene(world().activeSceneIndex() + 1);
        return;
    }
    // Runs before initialize, because the loads started on its completion read these ids.
    checkForAdIds();
    if (AdNetwork* n = network("onStart")) {
        Ref<AdsManager> self(this);
        n->initialize([self] {
            if (AdsManager* m = self.get()) m->onInitializationComp();
        });
    }
}

// True only when the switch is on and the device has strictly less than minRamSize; a device with
// exactly that amount keeps its ads. With the switch off, the memory size plays no part.
bool AdsManager::lowMemory() const {
    return StopShowingAdsOnLowEndDevices && deviceRam < static_cast<float>(minRamSize);
}

// Replaces empty unit ids by the test ids, so that a load is not asked for with an empty string.
// Ids that are filled in stay as configured.
void AdsManager::checkForAdIds() {
    note("checkForAdIds");
    // Only the first banner entry is completed here. A later empty entry is caught in
    // showAdmobBanner, which uses the test id when that entry's turn comes.
    if (!admobBannerIds.empty() && admobBannerIds[0].empty()) admobBannerIds[0] = kTestBannerId;
    // Completes the entries that exist and adds none: a list of two ids stays a list of two, and
    // slots 2 to 4 then have nothing to load.
    for (auto& id : admobInterstitialIds)
        if (id.empty()) id = kTestInterstitialId;
    if (admobRewardedInterstitialID.empty()) admobRewardedInterstitialID = kTestRewardedInterstitialId;
    if (admobRewardedVideoID.empty()) admobRewardedVideoID = kTestRewardedId;
    if (appOpenAdID.empty()) appOpenAdID = kTestAppOpenId;
}

// Continues start-up once the network reports that it is ready. The first loads are spread out by
// delays, and the scene changes without waiting for them to finish.
void AdsManager::onInitializationComp() {
    note("onInitializationComp");
    // Delayed calls name their method by string, and the same strings are registered in
    // describe(). Renaming a method means changing both places.
    invoke("LoadVideoAD", 5);
    tryToLoadAllInterstitials();
    invoke("loadAdmobRewardedInterstitial", 6);
    // Requested without a delay, unlike the other kinds, so it has the best chance of being ready
    // when the application next comes to the foreground.
    if (showAppOpenAd) LoadAppOpenAd();
    // The same step onStart takes on a device with too little memory: the scene after the active
    // one in build order.
    world().loadScene(world().activeSceneIndex() + 1);
}

// Queues one load per slot, 0.5 apart, so the five requests do not go out together. Each queued
// load discards what its slot holds at that moment and asks for a new ad.
void AdsManager::tryToLoadAllInterstitials() {
    note("tryToLoadAllInterstitials");
    invoke("loadAdMobInterstital0", 0.5);
    invoke("loadAdMobInterstital1", 1.0);
    invoke("loadAdMobInterstital2", 1.5);
    invoke("loadAdMobInterstital3", 2.0);
    invoke("loadAdMobInterstital4", 2.5);
}

// The banner, interstitial, rewarded and app-open loads all take their request from here, so a
// setting meant for all of them belongs in this method.
platform::AdRequest AdsManager::CreateAdRequest() {
    note("CreateAdRequest");
    return platform::AdRequest{};
}

// Shows an app-open ad on return to the foreground. The isAdAlreadyShowing test covers a player
// who comes back to an interstitial or rewarded ad still on screen, where a second full-screen ad
// would land on top of it.
void AdsManager::OnAppStateChanged(platform::AppState state) {
    note("OnAppStateChanged");
    if (state == platform::AppState::Foreground && showAppOpenAd && !isAdAlreadyShowing) ShowAdmobAppOpenAd();
}

// Finds the world's ad network for an operation. Without one it warns, naming the operation, and
// returns null, which the caller must test before going on.
AdNetwork* AdsManager::network(const char* operation) {
    AdNetwork* n = platform::adNetworkOf(world());
    if (!n)
        world().warnings().warn(
            "AdsManager network",
            std::string("AdsManager.") + operation + ": this world has no advertising SDK; nothing is loaded or shown");
    return n;
}

// Looks the name up with find, because operator[] would insert an entry and cannot be used in a
// const method. An operation that was not recorded counts as 0.
int AdsManager::callCount(const std::string& operation) const {
    auto it = calls_.find(operation);
    return it == calls_.end() ? 0 : it->second;
}

// ------------------------------------------------------------------ banners

void AdsManager::showBannerSlot(size_t index, const char* operation) {
    // Common body of the show operations. The index is zero-based, unlike the slot numbers of the
    // hide groups: index 18 here is slot 19 there. The operation name is noted before the memory
    // test, so a call that shows nothing is still recorded.
    note(operation);
    if (lowMemory()) return;
    const BannerSlot& slot = bannerSlots()[index];
    // Also true while an earlier load is still running. A second call in that time replaces the
    // pending view by a new one and uses up another banner id.
    if (!(this->*slot.loaded)) {
        // not loaded yet (or failed): a new view, which shows itself once loaded
        this->*slot.viewField = showAdmobBanner(this->*slot.viewField, index);
    } else if (platform::BannerView* view = (this->*slot.viewField).get()) {
        // A loaded banner is shown again without a new request. If the flag is set but the view no
        // longer exists, nothing happens and the showing flag keeps its value.
        view->show();
        this->*slot.showing = true;
    }
}

// Creates the replacement view for a slot and starts its load. The caller has to store the
// returned Ref in the slot's field, because changeBannerBools recognises a result by finding its
// view there. An empty Ref comes back when ads are off or there is no network.
Ref<platform::BannerView> AdsManager::showAdmobBanner(const Ref<platform::BannerView>& view, size_t index) {
    note("showAdmobBanner");
    if (lowMemory()) return {};
    AdNetwork* n = network("showAdmobBanner");
    if (!n) return {};
    // The old view goes before the new one is made, so the two do not occupy the same position on
    // screen.
    if (platform::BannerView* old = view.get()) old->destroy();
    std::string unit;
    if (ShowTestAds) {
        unit = kTestBannerId;
    } else {
        // Signed, so that it can be compared with bannerInc without turning a negative counter
        // into a huge number.
        const auto count = static_cast<int32_t>(admobBannerIds.size());
        // Tests the range before reading the entry. An empty list gives count 0, so nothing is
        // usable and the test id is taken.
        bool usable = bannerInc >= 0 && bannerInc < count && !admobBannerIds[static_cast<size_t>(bannerInc)].empty();
        unit = usable ? admobBannerIds[static_cast<size_t>(bannerInc)] : kTestBannerId;
        // Banners take the configured ids in turn, whichever slot asks. With three ids, four
        // successive calls use entries 0, 1, 2 and 0 again. The turn moves on even when the entry
        // was empty.
        ++bannerInc;
        // Brings the counter back into range after the last entry. With an empty list it goes from
        // 0 to 1 and straight back to 0.
        if (bannerInc >= count) bannerInc = 0;
    }
    const BannerSlot& slot = bannerSlots()[index];
    platform::AdSize size = platform::AdSize::standard();
    // The size set above is the starting value; the two adaptive cases replace it with one
    // computed for the current orientation and the network's screen width.
    switch (slot.size) {
        case BannerSize::Standard: size = platform::AdSize::standard(); break;
        case BannerSize::MediumRectangle: size = platform::AdSize::mediumRectangle(); break;
        case BannerSize::FullWidth:
            size =
                platform::AdSize::anchoredAdaptive(screenOrientation, platform::AdSize::kFullWidth, n->screenWidthDp());
            break;
        case BannerSize::CustomWidth:
            // Differs from the full-width case only in the requested width, the fixed kCustomWidth
            // in place of kFullWidth.
            size = platform::AdSize::anchoredAdaptive(screenOrientation, kCustomWidth, n->screenWidthDp());
            break;
    }
    Ref<platform::BannerView> created = n->createBanner(unit, size, slot.position);
    // The load starts before the handlers are attached and before the caller has stored the view.
    // This order relies on the result arriving after this method has returned; a result delivered
    // inside load() would find no handler.
    created->load(CreateAdRequest());
    ListenToAdEvents(created);
    return created;
}

// Connects a banner's load result to its slot's flags. The slot is not captured: it is found again
// by the view when the result arrives, so a view that has been replaced cannot change the flags of
// its successor.
void AdsManager::ListenToAdEvents(const Ref<platform::BannerView>& view) {
    note("ListenToAdEvents");
    Ref<AdsManager> self(this);
    // Used only as a value to compare, not to reach the view, so it does no harm that the view may
    // be destroyed before a handler runs.
    const platform::BannerView* identity = view.get();  // each pair of handlers holds its own view
    view->onLoaded([self, identity] {
        if (AdsManager* m = self.get()) m->changeBannerBools(identity, true);
    });
    // Clearing the loaded flag makes the next show operation for this slot create a new view
    // instead of showing the failed one.
    view->onLoadFailed([self, identity](const platform::AdError&) {
        if (AdsManager* m = self.get()) m->changeBannerBools(identity, false);
    });
}

// Sets the loaded and showing flags together, as a banner appears by itself when its load
// succeeds. It stops at the first slot that holds the view.
void AdsManager::changeBannerBools(const platform::BannerView* view, bool state) {
    note("changeBannerBools");
    for (const BannerSlot& slot : bannerSlots()) {
        // The test for a non-null view matters because empty slots also yield null: without it a
        // null view would match the first empty slot and set its flags.
        if ((this->*slot.viewField).get() == view && view) {
            this->*slot.loaded = state;
            this->*slot.showing = state;
            return;
        }
    }
    // no slot holds it: it was replaced meanwhile, its late result changes nothing
}

// The number passed is the row of the banner table, one less than the slot number: 0 is slot 1,
// bannerViewTop. The string is the name the call is recorded under and matches the one registered
// in describe().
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
// The spelling of this name is part of its use: it appears in the recorded operation and in
// describe(), so all of them have to change together.
void AdsManager::showAdmobAdpativeBannerCenter() { showBannerSlot(14, "showAdmobAdpativeBannerCenter"); }
void AdsManager::showAdmobAdpativeBannerTop() { showBannerSlot(15, "showAdmobAdpativeBannerTop"); }
void AdsManager::showAdmobAdpativeBannerBottom() { showBannerSlot(16, "showAdmobAdpativeBannerBottom"); }
// The index goes from 16 to 18 here, passing over index 17, the centred custom-width banner. From
// this point on, an index does not follow from counting the show operations.
void AdsManager::showAdmobAdpativeBannerTopCustomWidth() {
    showBannerSlot(18, "showAdmobAdpativeBannerTopCustomWidth");
}
void AdsManager::showAdmobAdpativeBannerTopLeftCustomWidth() {
    showBannerSlot(19, "showAdmobAdpativeBannerTopLeftCustomWidth");
}
void AdsManager::showAdmobAdpativeBannerTopRightCustomWidth() {
    showBannerSlot(20, "showAdmobAdpativeBannerTopRightCustomWidth");
}
void AdsManager::showAdmobAdpativeBannerBottomCustomWidth() {
    showBannerSlot(21, "showAdmobAdpativeBannerBottomCustomWidth");
}
void AdsManager::showAdmobAdpativeBannerBottomLeftCustomWidth() {
    showBannerSlot(22, "showAdmobAdpativeBannerBottomLeftCustomWidth");
}
void AdsManager::showAdmobAdpativeBannerBottomRightCustomWidth() {
    showBannerSlot(23, "showAdmobAdpativeBannerBottomRightCustomWidth");
}

// Common body of the hide operations, given one-based slot numbers. The showing flag is cleared
// even for a slot without a view, so ShowBannersForAppOpenAd will not bring back a banner hidden
// here.
void AdsManager::hideGroup(const char* operation, std::initializer_list<int> slotNumbers) {
    note(operation);
    for (int n : slotNumbers) {
        const BannerSlot& slot = slotNumber(n);
        if (platform::BannerView* view = (this->*slot.viewField).get()) view->hide();
        this->*slot.showing = false;  // loaded banners stay loaded
    }
}

// The seven groups below are disjoint and together cover all 24 slots: four, four, three, three,
// three, three and four. A slot added to the table has to join one of them to be hidden here.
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

// A group gathers the slots of one screen position across the sizes. For the top these are the
// standard banner 1, the rectangle 8, the full-width 16 and the custom-width 19.
void AdsManager::hideAdmobTopBanner() { hideGroup("hideAdmobTopBanner", {1, 8, 16, 19}); }
void AdsManager::hideAdmobBottomBanner() { hideGroup("hideAdmobBottomBanner", {2, 9, 17, 22}); }
// The corner groups have three slots instead of four, because the table has no full-width banner
// in a corner.
void AdsManager::hideAdmobTopLeftBanner() { hideGroup("hideAdmobTopLeftBanner", {3, 10, 20}); }
void AdsManager::hideAdmobTopRightBanner() { hideGroup("hideAdmobTopRightBanner", {4, 11, 21}); }
void AdsManager::hideAdmobBottomLeftBanner() { hideGroup("hideAdmobBottomLeftBanner", {5, 12, 23}); }
void AdsManager::hideAdmobBottomRightBanner() { hideGroup("hideAdmobBottomRightBanner", {6, 13, 24}); }
void AdsManager::hideAdmobCenterBanner() { hideGroup("hideAdmobCenterBanner", {7, 14, 15, 18}); }

// Takes the visible banners off the screen while an app-open ad is up. Unlike hideGroup it leaves
// the showing flags set: they are the only record of which banners ShowBannersForAppOpenAd has to
// bring back.
void AdsManager::HideBannersForAppOpenAd() {
    note("HideBannersForAppOpenAd");
    if (lowMemory()) return;
    for (int n : kAppOpenWalk) {
        const BannerSlot& slot = slotNumber(n);
        // A banner that was already hidden has its flag clear and is passed over, both here and
        // when the banners are restored.
        if (platform::BannerView* view = (this->*slot.viewField).get(); view && this->*slot.showing) view->hide();
    }
}

// Counterpart of HideBannersForAppOpenAd, called when the app-open ad closes or fails to show. It
// follows the flags as they are now, so a banner hidden through a hide group in the meantime stays
// hidden.
void AdsManager::ShowBannersForAppOpenAd() {
    note("ShowBannersForAppOpenAd");
    if (lowMemory()) return;
    for (int n : kAppOpenWalk) {
        const BannerSlot& slot = slotNumber(n);
        if (platform::BannerView* view = (this->*slot.viewField).get(); view && this->*slot.showing) view->show();
    }
}

// ------------------------------------------------------------------ interstitials

Ref<platform::InterstitialAd>& AdsManager::interstitial(int slot) {
    // Returns the field itself by reference, so callers can empty or refill the slot through it.
    switch (slot) {
        case 0: return interstitialAd0;
        case 1: return interstitialAd1;
        case 2: return interstitialAd2;
        case 3: return interstitialAd3;
        // Slot 4, and also the answer for any other number, so a slot out of range ends up here
        // rather than being reported. Callers keep to 0 to 4.
        default: return interstitialAd4;
    }
}

void AdsManager::loadInterstitialSlot(int slot, const char* operation) {
    // Replaces the ad of one slot. The old ad is destroyed and the slot emptied before the request
    // goes out, so until the new ad arrives showAdmobInter passes this slot over.
    note(operation);
    if (lowMemory()) return;
    Ref<platform::InterstitialAd>& held = interstitial(slot);
    if (platform::InterstitialAd* ad = held.get()) ad->destroy();
    held = nullptr;
    // In test mode the configured list is not consulted, so all five slots load even when it is
    // empty.
    if (ShowTestAds) {
        loadInterstitialAdCustom(slot, kTestInterstitialId);
    } else if (admobInterstitialIds.size() > static_cast<size_t>(slot)) {
        // With two configured ids, slots 0 and 1 reach this line and slots 2 to 4 request nothing.
        loadInterstitialAdCustom(slot, admobInterstitialIds[static_cast<size_t>(slot)]);
    }
    // with no configured entry the slot stays empty
}

void AdsManager::loadInterstitialAdCustom(int slot, const std::string& adUnit) {
    // The slot number becomes part of the recorded name, so loads of different slots are counted
    // apart.
    note("loadInterstitialAdCustom" + std::to_string(slot));
    AdNetwork* n = network("loadInterstitialAdCustom");
    if (!n) return;
    Ref<AdsManager> self(this);
    // The callback captures the slot number and not a reference to the field: the controller may
    // be gone by the time the load ends, and the field is looked up only after the Ref has been
    // tested.
    n->loadInterstitial(adUnit, CreateAdRequest(),
                        [self, slot](const Ref<platform::InterstitialAd>& ad, const platform::AdError* error) {
                            AdsManager* m = self.get();
                            if (!m || error || !ad) return;  // a failed load leaves the slot as it is
                            keepLoaded(m->interstitial(slot), ad);
                            // Attached for each newly loaded ad, since the handlers belong to the
                            // ad and not to the slot.
                            m->RegisterInterEvents(slot, ad);
                        });
}

// Gives the ad its flag handling and, as the step after closing, a reload of its own slot.
void AdsManager::RegisterInterEvents(int slot, const Ref<platform::InterstitialAd>& ad) {
    note("RegisterInterEvents" + std::to_string(slot));
    flagWhileShown(*ad, [slot](AdsManager& m) {
        // The reload is recorded under the same name as a call of the slot's own load method, for
        // example loadAdMobInterstital2. The temporary string lives until the call returns, so the
        // pointer from c_str() stays valid throughout it.
        m.loadInterstitialSlot(slot, ("loadAdMobInterstital" + std::to_string(slot)).c_str());
    });
}

// Shared by interstitial, rewarded interstitial and rewarded ads: isAdAlreadyShowing is true from
// the impression until the ad closes or fails to show. The caller supplies what follows a close,
// in each case a reload of the same kind of ad.
void AdsManager::flagWhileShown(platform::FullScreenAd& ad, std::function<void(AdsManager&)> afterClose) {
    Ref<AdsManager> self(this);
    // The flag follows the impression and not the call to show(), so between the two it is still
    // false.
    ad.onImpression([self] {
        if (AdsManager* m = self.get()) m->isAdAlreadyShowing = true;
    });
    // The function is moved into the handler, which keeps it for as long as the ad keeps its
    // handlers; the local parameter is gone by then.
    ad.onClosed([self, afterClose = std::move(afterClose)] {
        if (AdsManager* m = self.get()) {
            // Cleared before the follow-up runs, so that code already sees the screen as free.
            m->isAdAlreadyShowing = false;
            afterClose(*m);
        }
    });
    // An ad that leaves the screen by failing never closes: without this the flag would stay set
    // and no app-open ad would show again for the rest of the run.
    ad.onFailedToShow([self](const platform::AdError&) {
        // Failure only clears the flag. The afterClose step is not run, so no reload starts from
        // here.
        if (AdsManager* m = self.get()) m->isAdAlreadyShowing = false;
    });
}

// Tries one slot and reports whether show() was called, not whether the ad has appeared. An empty
// slot and an ad that cannot be shown both give false, which lets showAdmobInterstitial move on to
// the next.
bool AdsManager::showAdmobInter(int slot) {
    note("showAdmobInter" + std::to_string(slot));
    platform::InterstitialAd* ad = interstitial(slot).get();
    if (!ad || !ad->canShow()) return false;
    ad->show();
    // Queues fresh loads for all five slots, not only the one just used.
    tryToLoadAllInterstitials();
    return true;
}

// Shows the first interstitial that is ready, trying the slots in order from 0. The two flag tests
// come before the loop, so a refused call neither uses up an ad nor starts a load.
void AdsManager::showAdmobInterstitial() {
    note("showAdmobInterstitial");
    if (lowMemory()) return;
    // Not over an app-open ad: two full-screen ads would stack, and the player would close one
    // only to find the other. The interstitial stays ready for the next screen that asks.
    if (isShowingAppOpenAd) return;
    // Nor over another full-screen ad of ours (an interstitial or a rewarded ad still up).
    if (isAdAlreadyShowing) return;
    // If slots 0 and 1 are empty and slot 2 is ready, slot 2 is shown and slots 3 and 4 are not
    // tried.
    for (int slot = 0; slot < 5; ++slot)
        if (showAdmobInter(slot)) return;
    // Reached only when no slot could show. This call displays nothing; the loads are for a later
    // one.
    tryToLoadAllInterstitials();
}

// These five exist as separate methods without arguments because tryToLoadAllInterstitials queues
// them by name, with no way to pass a slot number.
void AdsManager::loadAdMobInterstital0() { loadInterstitialSlot(0, "loadAdMobInterstital0"); }
void AdsManager::loadAdMobInterstital1() { loadInterstitialSlot(1, "loadAdMobInterstital1"); }
void AdsManager::loadAdMobInterstital2() { loadInterstitialSlot(2, "loadAdMobInterstital2"); }
void AdsManager::loadAdMobInterstital3() { loadInterstitialSlot(3, "loadAdMobInterstital3"); }
void AdsManager::loadAdMobInterstital4() { loadInterstitialSlot(4, "loadAdMobInterstital4"); }

// ------------------------------------------------------------------ rewarded interstitial

void AdsManager::loadAdmobRewardedInterstitial() {
    // Same pattern as an interstitial slot, with a single field: destroy the old ad, empty the
    // reference, request a new one. The emptying comes before the network test, so it also happens
    // in a world without a network.
    note("loadAdmobRewardedInterstitial");
    if (lowMemory()) return;
    if (platform::RewardedInterstitialAd* old = rewardedInterstitialAD.get()) old->destroy();
    rewardedInterstitialAD = nullptr;
    AdNetwork* n = network("loadAdmobRewardedInterstitial");
    if (!n) return;
    Ref<AdsManager> self(this);
    // The unit id is chosen when the load starts, so a change of ShowTestAds takes effect with the
    // next load and leaves an ad already held as it is.
    n->loadRewardedInterstitial(
        ShowTestAds ? kTestRewardedInterstitialId : admobRewardedInterstitialID, CreateAdRequest(),
        [self](const Ref<platform::RewardedInterstitialAd>& ad, const platform::AdError* error) {
            AdsManager* m = self.get();
            // A late callback, a failed load and a missing ad all end here. The field was emptied
            // before the request, and no retry is scheduled.
            if (!m || error || !ad) return;
            keepLoaded(m->rewardedInterstitialAD, ad);
            m->RegisterRewardedInterEventHandlers(ad);
        });
}

void AdsManager::RegisterRewardedInterEventHandlers(const Ref<platform::RewardedInterstitialAd>& ad) {
    note("RegisterRewardedInterEventHandlers");
    // Closing the ad requests the next one, so an ad is normally on its way before the player is
    // offered another.
    flagWhileShown(*ad, [](AdsManager& m) { m.loadAdmobRewardedInterstitial(); });
}

// A pure question: it starts no load, whatever the answer. CheckIfAdmobRewardedVideoIsReady
// differs here, as it may request a new ad.
bool AdsManager::checkIfAdmobRewardedInterstitialIsLoaded() {
    note("checkIfAdmobRewardedInterstitialIsLoaded");
    if (lowMemory()) return false;
    platform::RewardedInterstitialAd* ad = rewardedInterstitialAD.get();
    return ad && ad->canShow();
}

void AdsManager::ShowAdmobRewardedInterstitial() {
    note("ShowAdmobRewardedInterstitial");
    if (lowMemory()) return;
    platform::RewardedInterstitialAd* ad = rewardedInterstitialAD.get();
    // Nothing is shown in this case. The call turns into a load, and the caller has to ask again
    // later.
    if (!ad || !ad->canShow()) {
        loadAdmobRewardedInterstitial();
        return;
    }
    ad->show([](const platform::Reward&) {});  // the reward is accepted and grants nothing
}

// ------------------------------------------------------------------ rewarded

void AdsManager::LoadVideoAD() {
    // Replaces the rewarded video. Calling it while a usable ad is held throws that ad away, so
    // callers in this class test canShow() first or call it once the ad has been used.
    note("LoadVideoAD");
    if (lowMemory()) return;
    if (platform::RewardedAd* old = videoAD.get()) old->destroy();
    videoAD = nullptr;
    AdNetwork* n = network("LoadVideoAD");
    if (!n) return;
    Ref<AdsManager> self(this);
    n->loadRewarded(ShowTestAds ? kTestRewardedId : admobRewardedVideoID, CreateAdRequest(),
                    [self](const Ref<platform::RewardedAd>& ad, const platform::AdError* error) {
                        AdsManager* m = self.get();
                        // On failure videoAD stays empty. The show operations start a new load
                        // when they find it so.
                        if (!m || error || !ad) return;
                        keepLoaded(m->videoAD, ad);
                        m->RegisterRewardedVideoEventHandlers(ad);
                    });
}

void AdsManager::RegisterRewardedVideoEventHandlers(const Ref<platform::RewardedAd>& ad) {
    note("RegisterRewardedVideoEventHandlers");
    flagWhileShown(*ad, [](AdsManager& m) { m.LoadVideoAD(); });
}

// Has three outcomes: no ad gives false, a showable ad gives true, and an ad that can no longer be
// shown gives false and is replaced. Calling it can therefore change videoAD.
bool AdsManager::CheckIfAdmobRewardedVideoIsReady() {
    note("CheckIfAdmobRewardedVideoIsReady");
    if (lowMemory()) return false;
    platform::RewardedAd* ad = videoAD.get();
    if (!ad) return false;  // no load is started
    if (ad->canShow()) return true;
    LoadVideoAD();
    return false;
}

void AdsManager::ShowAdmobRewardedVideoAd() {
    note("ShowAdmobRewardedVideoAd");
    if (lowMemory()) return;
    platform::RewardedAd* ad = videoAD.get();
    // A missing ad starts a load here, while CheckIfAdmobRewardedVideoIsReady leaves a missing ad
    // alone.
    if (!ad || !ad->canShow()) {
        LoadVideoAD();
        return;
    }
    ad->show([](const platform::Reward&) {});
}

// True when either rewarded kind can be shown. It looks at videoAD directly instead of calling
// CheckIfAdmobRewardedVideoIsReady, so asking does not discard an expired ad or start a load.
bool AdsManager::CheckIfAdmobRewardVideoRewardInterIsLoaded() {
    note("CheckIfAdmobRewardVideoRewardInterIsLoaded");
    if (lowMemory()) return false;
    if (platform::RewardedAd* ad = videoAD.get(); ad && ad->canShow()) return true;
    return checkIfAdmobRewardedInterstitialIsLoaded();
}

void AdsManager::ShowAdmobRewardVideoRewardInter() {
    note("ShowAdmobRewardVideoRewardInter");
    if (lowMemory()) return;
    // The video is preferred and the rewarded interstitial is the substitute, the same order in
    // which CheckIfAdmobRewardVideoRewardInterIsLoaded asks.
    if (platform::RewardedAd* ad = videoAD.get(); ad && ad->canShow()) {
        ShowAdmobRewardedVideoAd();
    } else if (checkIfAdmobRewardedInterstitialIsLoaded()) {
        ShowAdmobRewardedInterstitial();
        // The substitute was needed because no video could be shown, so one is requested for the
        // next time. The rewarded interstitial reloads itself when it closes.
        LoadVideoAD();
    } else {
        // Neither kind is ready: both are requested and nothing is shown. The second request is
        // delayed by 1 so that the two do not start together.
        LoadVideoAD();
        invoke("loadAdmobRewardedInterstitial", 1);
    }
}

// ------------------------------------------------------------------ app-open

bool AdsManager::IsAdAvailable() {
    // Neither records a call nor tests for low memory; it reports only on the ad held now. An ad
    // that is held but cannot be shown counts as unavailable.
    platform::AppOpenAd* ad = thisAppOpenAd.get();
    return ad && ad->canShow();
}

void AdsManager::LoadAppOpenAd() {
    // Replaces the app-open ad. The reference is empty until the request succeeds, so
    // IsAdAvailable() answers false in the meantime.
    note("LoadAppOpenAd");
    if (lowMemory()) return;
    if (platform::AppOpenAd* old = thisAppOpenAd.get()) old->destroy();
    thisAppOpenAd = nullptr;
    AdNetwork* n = network("LoadAppOpenAd");
    if (!n) return;
    Ref<AdsManager> self(this);
    // The current screenOrientation goes into the request, which the other full-screen loads do
    // not do.
    n->loadAppOpen(ShowTestAds ? kTestAppOpenId : appOpenAdID, screenOrientation, CreateAdRequest(),
                   [self](const Ref<platform::AppOpenAd>& ad, const platform::AdError* error) {
                       AdsManager* m = self.get();
                       if (!m || error || !ad) return;
                       keepLoaded(m->thisAppOpenAd, ad);
                       m->RegisterAppOpenEventHandlers(ad);
                   });
}

// Shows the app-open ad if one is ready, otherwise requests one.
void AdsManager::ShowAdmobAppOpenAd() {
    note("ShowAdmobAppOpenAd");
    if (lowMemory()) return;
    // LoadAppOpenAd empties the reference, so unless the load finishes within the call the second
    // test fails and nothing is shown now. The new ad is there for a later return to the
    // foreground.
    if (!IsAdAvailable()) LoadAppOpenAd();
    // The flag stops a second show while an app-open ad is up, for instance when the player leaves
    // the application and returns during it.
    if (IsAdAvailable() && !isShowingAppOpenAd) {
        thisAppOpenAd->show();
        // Only hides the views and leaves their showing flags alone; the close and failure
        // handlers restore the banners from those flags.
        HideBannersForAppOpenAd();
    }
}

// Wires an app-open ad with its own handlers instead of flagWhileShown, because it uses a
// different flag and also has banners to bring back.
void AdsManager::RegisterAppOpenEventHandlers(const Ref<platform::AppOpenAd>& ad) {
    note("RegisterAppOpenEventHandlers");
    Ref<AdsManager> self(this);
    // After an app-open ad closes or fails, the controller empties its reference. What it held
    // then (this ad, or a newer one loaded meanwhile) is destroyed first, so nothing it lets go
    // of stays alive.
    auto drop = [](AdsManager& m) {
        // Destroys through the controller's field and not through the ad that raised the event, so
        // it covers whichever ad the field holds at that time.
        if (platform::AppOpenAd* held = m.thisAppOpenAd.get()) held->destroy();
        m.thisAppOpenAd = nullptr;
    };
    // This flag makes showAdmobInterstitial step back and blocks a second app-open ad.
    ad->onImpression([self] {
        if (AdsManager* m = self.get()) m->isShowingAppOpenAd = true;
    });
    ad->onClosed([self, drop] {
        if (AdsManager* m = self.get()) {
            // The used ad is dropped and the flag cleared before the next load is requested and
            // the banners return, so those steps meet the state of a screen without an ad.
            drop(*m);
            m->isShowingAppOpenAd = false;
            m->LoadAppOpenAd();
            m->ShowBannersForAppOpenAd();
        }
    });
    // Follows the close handler except that it requests no new ad. The reference is empty
    // afterwards, so the next ShowAdmobAppOpenAd starts the load.
    ad->onFailedToShow([self, drop](const platform::AdError&) {
        if (AdsManager* m = self.get()) {
            drop(*m);
            m->isShowingAppOpenAd = false;
            m->ShowBannersForAppOpenAd();
        }
    });
}

// ------------------------------------------------------------------ description

void AdsManager::describe(platform::TypeBuilder<AdsManager>& d) {
    // From here on the controller's members are listed by name. The strings are what code that
    // works by name has to use, so they must stay in step with the members beside them.
    d.staticField("instance", &AdsManager::instance);
    // The 24 banner views, in the order of the banner table.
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
    // One loaded flag for each banner slot, in the same order. It tells showBannerSlot whether to
    // show the existing view or create a new one.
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
    d.field("bannerViewCustomWidthAdaptiveBottomLeftLoaded",
            &AdsManager::bannerViewCustomWidthAdaptiveBottomLeftLoaded);
    d.field("bannerViewCustomWidthAdaptiveBottomRightLoaded",
            &AdsManager::bannerViewCustomWidthAdaptiveBottomRightLoaded);
    // One showing flag for each banner slot. Together with the view it decides what is hidden and
    // restored around an app-open ad.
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
    d.field("bannerViewCustomWidthAdaptiveBottomLeftShowing",
            &AdsManager::bannerViewCustomWidthAdaptiveBottomLeftShowing);
    d.field("bannerViewCustomWidthAdaptiveBottomRightShowing",
            &AdsManager::bannerViewCustomWidthAdaptiveBottomRightShowing);
    // The show operations number 23 against 24 slots, since the centred custom-width banner has
    // none.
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
    d.method("showAdmobAdpativeBannerBottomRightCustomWidth",
             &AdsManager::showAdmobAdpativeBannerBottomRightCustomWidth);
    // The five interstitial slots, numbered as interstitial(slot) counts them.
    d.internal("interstitialAd0", &AdsManager::interstitialAd0);
    d.internal("interstitialAd1", &AdsManager::interstitialAd1);
    d.internal("interstitialAd2", &AdsManager::interstitialAd2);
    d.internal("interstitialAd3", &AdsManager::interstitialAd3);
    d.internal("interstitialAd4", &AdsManager::interstitialAd4);
    d.internal("rewardedInterstitialAD", &AdsManager::rewardedInterstitialAD);
    d.internal("videoAD", &AdsManager::videoAD);
    d.internal("thisAppOpenAd", &AdsManager::thisAppOpenAd);
    // Settings and running state are mixed in this chain: the ids and switches are configuration,
    // while the two showing flags, deviceRam and bannerInc are changed by the controller as it
    // runs.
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
    // Every method that this class queues with invoke() is among these: the five interstitial
    // loads, loadAdmobRewardedInterstitial and LoadVideoAD. A new delayed call needs its method
    // registered under the same string.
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
