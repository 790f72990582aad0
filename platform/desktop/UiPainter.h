// Painting what lies over the 3-D view, with Dear ImGui's draw lists: the scope's view, the
// UI model (laid out by Layout.h), the overlay's labels, and the ads where the network puts
// them. Everything here is painted under the inspector's windows.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/desktop/Layout.h"
#include "platform/desktop/SpriteImages.h"

struct ImFont;

namespace platform {
class World;
}

namespace platform::desktop {

/// The colour an item is painted in when nothing points at it: a disabled button's plate turns
/// grey (dark plates stay dark, light ones light) and its lettering grey to match, so it stays
/// readable; everything else as the UI model gives it.
Color paintedColor(const UiItem& item);

/// Where the pointer is and what it holds, for hover and press shading.
struct PointerState {
    float x = -1, y = -1;
    bool leftDown = false;
    const Button* pressed = nullptr;  ///< the button the left press started on
    bool captured = false;            ///< the pointer is hidden for looking: nothing is hovered
    const Button* focused = nullptr;  ///< the keyboard's and the pad's focus, drawn while they are used
};

class UiPainter {
public:
    UiPainter();
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    /// Where the sprites' images come from (the content's folder); without it sprites are colours.
    void setSpriteImages(std::shared_ptr<SpriteImages> images) { images_ = std::move(images); }
    /// Free the textures made so far (while the OpenGL context is still current).
    void releaseTextures();

    /// Load the fonts into ImGui's atlas (before the first frame): DejaVu Sans when the system
    /// has it, in a few sizes so large titles stay sharp; else ImGui's own font, scaled.
    void loadFonts();

    /// The rifle scope: black all round a circle, with its crosshair and range marks, and the
    /// rangefinder's read-out of `range` metres above and right of the centre ("---" when it is
    /// negative: the reticle covers nothing in reach).
    void paintScope(int width, int height, float scale, float range);
    void paintUi(const UiFrame& frame, const PointerState& pointer);
    /// The labels of the last overlay pass, in screen pixels with their styles, each on a plate
    /// that keeps it readable over whatever the 3-D view shows behind it.
    void paintOverlay(World& world);
    /// A short notice of the device at the bottom of the window (a link it could not open).
    void paintNotice(const std::string& text, int width, int height, float scale, float alpha);
    /// Live visible banners, then the full-screen ad on top with its close button.
    void paintAds(World& world, int width, int height, float scale, const PointerState& pointer);

private:
    struct Texture {
        unsigned id = 0;
        int width = 0, height = 0;
    };
    const Texture* texture(const Sprite* sprite);
    void paintImage(const UiItem& it, const Box& box, const Color& color, float uiScale);

    ImFont* fontFor(float pixels) const;
    std::shared_ptr<SpriteImages> images_;
    std::unordered_map<const Sprite*, Texture> textures_;
    ImFont* bold_[6] = {};  // by size, smallest first
    float boldSize_[6] = {};
    int boldCount_ = 0;
};

}  // namespace platform::desktop
