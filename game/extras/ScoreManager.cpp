#include "game/extras/ScoreManager.h"

#include <algorithm>
#include <cmath>

#include "game/flow/GameManager.h"
#include "game/hunt/AnimalManager.h"
#include "game/hunt/MyFollowBullet.h"

namespace game {

namespace {
constexpr float kKillLineBelow = 60;  // pixels from the screen's centre to the kill line's top
const char* kHitNames[] = {"Body shot", "Head shot", "Arm shot", "Leg shot", "Ass shot"};

// 32-bit integer arithmetic that wraps as the game's does, without undefined overflow.
int32_t mul32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
}  // namespace

void ScoreManager::AddScore(int32_t score, float distance, int32_t suffix) {
    if (suffix >= 0 && suffix < 5) hitType = kHitNames[suffix];  // an unknown code keeps the last name
    int32_t multiplier = distance > 1500 ? 10 : distance > 1000 ? 5 : distance > 500 ? 2 : 1;
    auto factor = static_cast<int32_t>(std::trunc(static_cast<double>(distance) * 0.1)) + 1;
    scorePlus = mul32(mul32(score, multiplier), factor);
    Score = static_cast<int32_t>(static_cast<uint32_t>(Score) + static_cast<uint32_t>(scorePlus));
    lastestDistance = distance;
    if (distance > BestDistance) BestDistance = distance;
    showdistance = true;
    timeTemp = static_cast<float>(world().time());
}

void ScoreManager::onStart() {
    Score = 0;
    BestDistance = 0;
}

void ScoreManager::onFrame() {
    if (showdistance && world().time() >= static_cast<double>(timeTemp) + 3.0) showdistance = false;
}

void ScoreManager::onOverlay(platform::Overlay& overlay) {
    // The running score is the hunt's: once the level is over its closing panel sums the hunt up
    // (the score among it), and the banner that panel brings takes the top-left corner where the
    // score sits; while paused, the pause panel and the settings over it have the screen.
    if (const GameManager* gm = GameManager::instance.get()) {
        if (gm->isComp || gm->isFail) return;
        if (const platform::SceneObject* pause = gm->PausePanal.get(); pause && pause->activeInHierarchy()) return;
    }
    if (skin) overlay.setSkin(skin);
    platform::GUIStyle& style = overlay.labelStyle();  // the changes stay on the skin's style
    style.fontSize = 35;
    style.normalTextColor = {0, 0, 0, 1};
    style.alignment = platform::TextAnchor::MiddleLeft;
    overlay.label({20, 20, 300, 40}, "SCORE " + std::to_string(Score));
    style.fontSize = 20;
    overlay.label({20, 60, 300, 40}, "BEST " + std::to_string(static_cast<int64_t>(std::floor(BestDistance))) + " M.");
    // the hunt's progress: quarry down against the level's objective, while the hunter hunts (not
    // at the wheel on the way to the hunting ground)
    const GameManager* gm = GameManager::instance.get();
    const bool hunting = !gm || !gm->FPSpLayer || gm->FPSpLayer->activeInHierarchy();
    if (const AnimalManager* roster = AnimalManager::_instance.get();
        hunting && roster && roster->isActiveAndEnabled()) {
        if (const int32_t needed = roster->needed(); needed > 0)
            overlay.label({20, 95, 300, 40}, "KILLS " + std::to_string(roster->counter) + "/" + std::to_string(needed));
    }
    if (!showdistance) return;
    style.fontSize = 35;
    style.alignment = platform::TextAnchor::MiddleCenter;
    float w = static_cast<float>(overlay.screenWidth());
    float h = static_cast<float>(overlay.screenHeight());
    // below the aim point, never over it: the hunter is still looking through the reticle; while
    // the bullet camera watches the fall (the animal below the middle), low on the screen
    const bool riding = MyFollowBullet::anyFollowing(world());
    const float top = riding ? h * 0.82f - 50 : h * 0.5f + kKillLineBelow;
    overlay.label({w * 0.5f - 150, top, 300, 100},
                  hitType + " " + std::to_string(static_cast<int64_t>(std::floor(lastestDistance))) + " M.\n+" +
                      std::to_string(scorePlus));
}

void ScoreManager::describe(platform::TypeBuilder<ScoreManager>& d) {
    d.field("skin", &ScoreManager::skin)
        .field("Score", &ScoreManager::Score)
        .field("BestDistance", &ScoreManager::BestDistance)
        .internal("lastestDistance", &ScoreManager::lastestDistance)
        .internal("timeTemp", &ScoreManager::timeTemp)
        .internal("showdistance", &ScoreManager::showdistance)
        .internal("scorePlus", &ScoreManager::scorePlus)
        .internal("hitType", &ScoreManager::hitType);
    d.method("AddScore", &ScoreManager::AddScore);
}

}  // namespace game
