// The advertising SDK's values: orientations, banner anchors and sizes, requests, errors, the
// app's state, the kinds of ad and a reward.
#pragma once

#include <string>
#include <vector>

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

struct Reward {
    std::string type = "coins";
    double amount = 1;
};

}  // namespace platform
