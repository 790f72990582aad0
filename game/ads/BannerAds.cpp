/*
 * Asks the shared ad controller for an interstitial and the top-left banner on activation, and
 * hides only the banner on deactivation.
 */
#include "game/ads/BannerAds.h"

#include "game/ads/AdsManager.h"

namespace game {

void BannerAds::onEnabled() {
    if (AdsManager* ads = AdsManager::instance.get()) {
        ads->showAdmobInterstitial();
        ads->showAdMobBannerTopLeft();
    } else {
        sceneFault("AdsManager.instance", "there is no ad controller; no banner shows");
    }
}

void BannerAds::onDisabled() {
    if (AdsManager* ads = AdsManager::instance.get()) ads->hideAdmobTopLeftBanner();
}

}  // namespace game
