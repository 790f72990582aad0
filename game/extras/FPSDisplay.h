// The frame-rate overlay: a smoothed real frame time and the matching rate, in the top-left corner.
#pragma once

#include <string>

#include "platform/core/Describe.h"
#include "platform/ui/Overlay.h"

namespace game {

class FPSDisplay : public platform::Component {
public:
    void onFrame() override;
    void onOverlay(platform::Overlay& overlay) override;
    /// "{0:0.0} ms ({1:0.} fps)" of a frame time in seconds.
    static std::string format(float deltaTime);
    static void describe(platform::TypeBuilder<FPSDisplay>& d);

private:
    float deltaTime = 0;
    // the label of the last frame time shown: the smoothed time settles, and is not formatted again
    float shownTime_ = -1;
    std::string shownText_;
};

}  // namespace game
