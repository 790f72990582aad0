// Painting what lies over the 3-D view, with Dear ImGui's draw lists: the scope's view, the
// UI model (laid out by Layout.h), the overlay's labels, and the ads where the network puts
// them. Everything here is painted under the inspector's windows.
#pragma once

#include <string>

#include "platform/desktop/Layout.h"

struct ImFont;

namespace platform {
class World;
}

namespace platform::desktop {

/// Where the pointer is and what it holds, for hover and press shading.
struct PointerState {
    float x = -1, y = -1;
    bool leftDown = false;
    const Button* pressed = nullptr;  ///< the button the left press started on
    bool captured = false;            ///< the pointer is hidden for looking: nothing is hovered
};

class UiPainter {
public:
    /// Load the fonts into ImGui's atlas (before the first frame): DejaVu Sans when the system
    /// has it, in a few sizes so large titles stay sharp; else ImGui's own font, scaled.
    void loadFonts();

    /// The rifle scope: black all round a circle, with its crosshair and range marks.
    void paintScope(int width, int height, float scale);
    void paintUi(const UiFrame& frame, const PointerState& pointer);
    /// The labels of the last overlay pass, in screen pixels with their styles.
    void paintOverlay(World& world);
    /// Live visible banners, then the full-screen ad on top with its close button.
    void paintAds(World& world, int width, int height, float scale, const PointerState& pointer);

private:
    ImFont* fontFor(float pixels) const;
    ImFont* bold_[6] = {};  // by size, smallest first
    float boldSize_[6] = {};
    int boldCount_ = 0;
};

}  // namespace platform::desktop
