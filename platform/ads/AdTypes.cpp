/*
 * Gives ad enums their lower-case names and works out the size of an adaptive banner.
 */
#include "platform/ads/AdTypes.h"

#include <algorithm>

namespace platform {

const char* adPositionName(AdPosition p) {
    switch (p) {
        case AdPosition::Top: return "top";
        case AdPosition::Bottom: return "bottom";
        case AdPosition::TopLeft: return "top-left";
        case AdPosition::TopRight: return "top-right";
        case AdPosition::BottomLeft: return "bottom-left";
        case AdPosition::BottomRight: return "bottom-right";
        case AdPosition::Center: return "centre";
    }
    // Reached only by a value that is none of the enumerators, such as one cast from an integer.
    return "?";
}

const char* adKindName(AdKind k) {
    switch (k) {
        case AdKind::Banner: return "banner";
        case AdKind::Interstitial: return "interstitial";
        case AdKind::Rewarded: return "rewarded";
        case AdKind::RewardedInterstitial: return "rewarded-interstitial";
        case AdKind::AppOpen: return "app-open";
    }
    return "?";
}

// The height is cut to a whole number, then held to 50..90: in portrait a width of 411 gives 61,
// 320 gives 48 and so 50, 700 gives 105 and so 90. AutoRotation takes the portrait share.
AdSize AdSize::anchoredAdaptive(ScreenOrientation orientation, int widthDp, int screenWidthDp) {
    int w = widthDp == kFullWidth ? screenWidthDp : widthDp;
    bool landscape =
        orientation == ScreenOrientation::LandscapeLeft || orientation == ScreenOrientation::LandscapeRight;
    // the anchored adaptive height grows with the width, within the network's limits
    int h = std::clamp(static_cast<int>(static_cast<float>(w) * (landscape ? 0.08f : 0.15f)), 50, 90);
    return {Kind::AnchoredAdaptive, w, h, orientation};
}

}  // namespace platform
