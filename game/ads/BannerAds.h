// A hook on a scene object: while it is active the top-left banner shows, and an interstitial is
// tried each time it becomes active.
#pragma once

#include "platform/core/Describe.h"

namespace game {

class BannerAds : public platform::Component {
public:
    void onEnabled() override;
    void onDisabled() override;
    static void describe(platform::TypeBuilder<BannerAds>&) {}
};

}  // namespace game
