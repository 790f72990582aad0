// The advertising SDK as the ad controller sees it: initialisation with a completion callback,
// ad requests, banner views at seven anchors in four sizes, full-screen ads (interstitial,
// rewarded, rewarded interstitial, app-open) with their load, impression, closing and failure
// events, and the application's foreground/background notice.
//
// Every callback reaches the game on the main thread, between frames (frame step 1), never from
// inside the call that caused it. Ad objects belong to the network; the game holds handles that
// read empty once an ad is destroyed, and a destroyed ad raises no more events.
//
// Its classes have files of their own (AdTypes.h, AdObject.h, BannerView.h, FullScreenAd.h,
// AdNetwork.h); this header gathers them.
#pragma once

#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdObject.h"
#include "platform/ads/AdTypes.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/FullScreenAd.h"
