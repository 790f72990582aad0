// Where the UI model lands on the window: the canvases in their sorting order, each UIRect laid
// out inside its parent's rectangle (a canvas spans the whole window, its layout units scaled so
// that its reference size fits inside: anchors pin or stretch with the window at any aspect), as a
// flat list of things to paint in order, and the pointer's targets with their rectangles. Where the
// ads sit: banners at their anchors, a full-screen ad with its close button. No drawing here: the
// painter, the pointer and the tests read the same lists.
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
    Color color;                     ///< image: the sprite's colour tinted by the image's; text: its colour
    const Sprite* sprite = nullptr;  ///< Image: its sprite (its picture, when it has one)
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int32_t fillOrigin = 0;
    float fill = 1;       ///< Image: the share a filled image covers; Slider: its fill, 0..1
    bool ownFill = true;  ///< Slider: draws its own fill (it has no fill rectangle of the scene)
    bool preserveAspect = false;
    float rotation = 0;        ///< Image: degrees clockwise about the box's centre
    bool coverAspect = false;  ///< Image: keeps its proportions, covering its box (cut at the sides)
    std::string text;          ///< Text
    float fontSize = 0;        ///< Text, in window pixels
    TextAnchor alignment = TextAnchor::MiddleCenter;
    /// The button whose own picture or label this is (for hover and press shading), or null.
    Ref<Button> button;
    bool disabled = false;  ///< part of a button that is not interactable (drawn greyed)
};

/// What takes the pointer at a place: a part of the UI that is a click target (an image or a text
/// with `raycastTarget`, or a button's own rectangle), a banner, a full-screen ad, its close button.
struct UiTarget {
    enum class Kind { Ui, Banner, FullScreenAd, AdClose };
    Kind kind = Kind::Ui;
    Box box;
    Ref<Button> button;         ///< Ui: the button it belongs to, or null (a panel: it swallows the press)
    bool interactable = false;  ///< Ui: that button takes presses
    size_t over = 0;            ///< how many of the frame's items are painted under it (those before it)
};

struct UiFrame {
    float scale = 1;                ///< window pixels per layout unit of a 1280x720 reference
    Box root;                       ///< the window
    std::vector<UiItem> items;      ///< in painting order
    std::vector<UiTarget> targets;  ///< in painting order (the last is on top)
};

/// The scale of a canvas of a reference size on a window: the largest that fits the reference
/// inside the window (so nothing laid out for it falls off), whatever the window's aspect.
float canvasScale(float referenceW, float referenceH, int windowW, int windowH);
/// A UIRect inside its parent's rectangle, `scale` window pixels per layout unit.
Box placeRect(const Box& parent, const UIRect& rect, float scale);

/// Lay out every active canvas of the world (lowest sorting order first, scene order on ties),
/// then the ads the network shows over it. Inactive objects and disabled components are
/// skipped. A button's child whose object name is all digits (a badge named by its level
/// number) is drawn only while the button is not interactable.
UiFrame layoutUi(World& world, int windowW, int windowH);

/// The topmost target under a point, or null: the only one a press there reaches.
const UiTarget* targetAt(const UiFrame& frame, float x, float y);
/// The button a press at a point reaches: the topmost target's, when it is live and interactable.
Button* buttonAt(const UiFrame& frame, float x, float y);

/// Where a notice of the device (`w` x `h` window pixels: a link it could not open, a pad plugged
/// in) goes for its few seconds: centred across, as low as it can sit `margin` above the bottom
/// edge without covering a banner, a button a press can reach, or a text or a bar in sight (the
/// HUD's lettering and the car's health; not those a modal screen's scrim or a full-screen ad
/// lies over), so what the player reads and presses stays in sight; where every height covers a
/// text, clear of the buttons and banners alone; at the bottom when every height covers one.
Box noticeBox(const UiFrame& frame, float w, float h, float margin);

/// A banner's rectangle: its size in dp times `scale` (the full window width at most) at its
/// anchor on the window.
/// The part of its sprite (u0, v0, u1, v1, 0..1) a covering image shows in its box: the whole of
/// the box filled at the sprite's proportions, cut evenly at the sides it overflows.
void coverWindow(const Box& box, float spriteW, float spriteH, float& u0, float& v0, float& u1, float& v1);
Box bannerBox(AdPosition position, const AdSize& size, int windowW, int windowH, float scale);
/// The close button of a full-screen ad: top right, 48 dp square, 16 dp from the edges.
Box adCloseBox(int windowW, int windowH, float scale);

/// The radius of the rifle scope's lens on a window (or framebuffer) of that size, in its pixels.
inline float scopeLensRadius(int width, int height) {
    return 0.46f * static_cast<float>(width < height ? width : height);
}

}  // namespace platform::desktop
