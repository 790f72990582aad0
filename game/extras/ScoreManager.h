// The score overlay: turns each kill the shooting kit reports into points from the target's value
// and the shot's distance, names the body part hit, and draws the total, the best distance, the
// quarry kills against the level's objective and, for 3 seconds after a kill, that kill's line below
// the aim point (never over it).
#pragma once

#include <string>

#include "platform/core/Describe.h"
#include "platform/ui/Overlay.h"

namespace game {

class ScoreManager : public platform::Component {
public:
    const platform::GUISkin* skin = nullptr;
    int32_t Score = 0;
    float BestDistance = 0;

    /// One kill: the target's score value, the distance of the killing shot, its body-part code.
    void AddScore(int32_t score, float distance, int32_t suffix);

    void onStart() override;
    void onFrame() override;
    void onOverlay(platform::Overlay& overlay) override;
    static void describe(platform::TypeBuilder<ScoreManager>& d);

private:
    float lastestDistance = 0;
    float timeTemp = 0;
    bool showdistance = false;
    int32_t scorePlus = 0;
    std::string hitType;
};

}  // namespace game
