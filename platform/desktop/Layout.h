// Where the UI model lands on the window: the canvases in their sorting order, each UIRect laid
// out inside its parent's rectangle (a 1280x720 reference scaled uniformly to the window and
// centred in it), as a flat list of things to paint in order, and the buttons with their
// rectangles for the pointer. Where the ads sit: banners at their anchors, the close button of a
// full-screen ad. No drawing here: the painter and the tests read the same lists.
#pragma once

#include <string>
#include <vector>

#include "platform/ads/Ads.h"
#include "platform/ui/Widgets.h"

namespace platform::desktop {

struct Box {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    float centerX() const { return x + w * 0.5f; }
    float centerY() const { return y + h * 0.5f; }
};

struct UiItem {
    enum class Kind { Image, Text, Slider };
    Kind kind = Kind::Image;
    Box box;
    Color color;               ///< image: the sprite's colour tinted by the image's; text: its colour
    std::string text;          ///< Text
    float fontSize = 0;        ///< Text, in window pixels
    TextAnchor alignment = TextAnchor::MiddleCenter;
    float fill = 0;            ///< Slider, 0..1
    /// The button whose own picture or label this is (for hover and press shading), or null.
    Ref<Button> button;
    bool disabled = false;     ///< part of a button that is not interactable (drawn greyed)
};

struct UiButton {
    Ref<Button> button;
    Box box;
    bool interactable = true;
};

struct UiFrame {
    float scale = 1;     ///< window pixels per layout unit
    Box root;            ///< the reference rectangle on the window
    std::vector<UiItem> items;      ///< in painting order
    std::vector<UiButton> buttons;  ///< in painting order (the last is on top)
};

/// The uniform scale and centred rectangle of a reference size on a window.
Box referenceBox(float referenceW, float referenceH, int windowW, int windowH, float& scale);
/// A UIRect inside its parent's rectangle, `scale` window pixels per layout unit.
Box placeRect(const Box& parent, const UIRect& rect, float scale);

/// Lay out every active canvas of the world (lowest sorting order first, scene order on ties).
/// Inactive objects and disabled components are skipped. A button's child whose object name is
/// all digits (a badge named by its level number) is drawn only while the button is not
/// interactable: that is how a disabled button with a badge looks on the desktop.
UiFrame layoutUi(World& world, int windowW, int windowH);

/// The topmost interactable button under a point, or null.
Button* buttonAt(const UiFrame& frame, float x, float y);

/// A banner's rectangle: its size in dp times `scale` (the full window width at most) at its
/// anchor on the window.
Box bannerBox(AdPosition position, const AdSize& size, int windowW, int windowH, float scale);
/// The close button of a full-screen ad: top right, 48 dp square, 16 dp from the edges.
Box adCloseBox(int windowW, int windowH, float scale);

/// The radius of the rifle scope's lens on a window (or framebuffer) of that size, in its pixels.
inline float scopeLensRadius(int width, int height) { return 0.46f * static_cast<float>(width < height ? width : height); }

}  // namespace platform::desktop
