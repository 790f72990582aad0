#include "game/extras/FPSDisplay.h"

#include <cmath>
#include <cstdio>

namespace game {

namespace {
// A number with `decimals` places, halves rounded away from zero as the pattern does.
std::string fixed(double v, int decimals) {
    if (std::isinf(v)) return v > 0 ? "\xE2\x88\x9E" : "-\xE2\x88\x9E";  // the infinity sign
    if (std::isnan(v)) return "NaN";
    double scale = std::pow(10.0, decimals);
    double r = std::round(v * scale) / scale;  // std::round: halves away from zero
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, r);
    return buf;
}
}  // namespace

std::string FPSDisplay::format(float dt) {
    return fixed(static_cast<double>(dt) * 1000.0, 1) + " ms (" + fixed(1.0 / static_cast<double>(dt), 0) + " fps)";
}

void FPSDisplay::onFrame() { deltaTime += (world().unscaledDeltaTime() - deltaTime) * 0.1f; }

void FPSDisplay::onOverlay(platform::Overlay& overlay) {
    if (!world().system().frameRateShown()) return;  // the player turned it off
    int h = overlay.screenHeight() * 2 / 100;
    platform::GUIStyle style;  // a new style for every draw
    style.alignment = platform::TextAnchor::UpperCenter;
    style.fontSize = h;
    style.normalTextColor = {0, 0, 0.5f, 1};
    if (deltaTime != shownTime_) {
        shownTime_ = deltaTime;
        shownText_ = format(deltaTime);
    }
    // along the middle half of the top edge: a corner's banner takes at most a quarter of the
    // width, so the figures never sit under one
    const float w = static_cast<float>(overlay.screenWidth());
    overlay.label({w * 0.25f, 0, w * 0.5f, static_cast<float>(h)}, shownText_, style);
}

void FPSDisplay::describe(platform::TypeBuilder<FPSDisplay>& d) { d.internal("deltaTime", &FPSDisplay::deltaTime); }

}  // namespace game
