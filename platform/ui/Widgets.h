// The UI model: panels laid out by UIRect, text labels, images with sprites, buttons with click
// bindings, and sliders. The headless run keeps the model; the desktop front end draws it.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Describe.h"

namespace platform {

/// A picture of the content: an image file of the content's `sprites/` folder tinted by `color`,
/// or, without one, a rectangle of that colour. `border` (left, top, right, bottom, in the
/// image's pixels) marks the edges a sliced image keeps unstretched.
struct SpriteBorder {
    float left = 0, top = 0, right = 0, bottom = 0;
};

class Sprite final : public Asset {
public:
    using Border = SpriteBorder;
    Sprite(std::string name, Color color, std::string image = {}, Border border = {}, float pixelsPerUnit = 1)
        : Asset(std::move(name)), color_(color), image_(std::move(image)), border_(border),
          pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 1) {}
    const char* kind() const override { return "sprite"; }
    const Color& color() const { return color_; }
    /// The file name under the content's `sprites/` folder, or empty.
    const std::string& image() const { return image_; }
    const Border& border() const { return border_; }
    /// Image pixels per layout unit: what a sliced image's borders measure on the screen.
    float pixelsPerUnit() const { return pixelsPerUnit_; }

    /// Whether a name may name a sprite's image: letters, digits, '_' and '-', ending in ".png"
    /// (it is joined to the content's folder, so it never holds a separator or "..").
    static bool validImageName(const std::string& name);

private:
    Color color_;
    std::string image_;
    Border border_;
    float pixelsPerUnit_;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

template <>
struct EnumNames<TextAnchor> {
    static std::vector<std::string> names() {
        return {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
    }
};

/// The root of a UI tree, drawn over the 3-D view in `sortingOrder`.
class Canvas : public Component {
public:
    int32_t sortingOrder = 0;
    Vec2 referenceSize{1280, 720};  ///< layout units; scaled to the screen
    static void describe(TypeBuilder<Canvas>& d);
};

/// Where a UI object sits inside its parent's rectangle. `anchorMin` and `anchorMax` are shares
/// of the parent (0..1, y down): equal, they pin a point of it and `size` is the rectangle's size;
/// apart, the rectangle stretches with the parent between them and `size` is added to that span
/// (a size of 0,0 with anchors 0,0 and 1,1 fills the parent). `position` moves the pivot from the
/// anchors' point, `pivot` is a share of the rectangle's own size; all in layout units.
class UIRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0, 0};
    Vec2 size{100, 100};
    /// Degrees the rectangle's image is turned about its centre, clockwise on the screen (a
    /// pointer that turns to where it points); layout and clicks use the unturned rectangle.
    float rotation = 0;
    /// Pin one point of the parent (both anchors there).
    void setAnchor(Vec2 a) { anchorMin = anchorMax = a; }
    static void describe(TypeBuilder<UIRect>& d);
};

class Text : public Component {
public:
    std::string text;
    int32_t fontSize = 24;
    Color color{0, 0, 0, 1};
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool raycastTarget = true;  ///< takes the pointer (for the button it belongs to) where it is drawn
    static void describe(TypeBuilder<Text>& d);
};

/// How an image covers its rectangle: stretched whole, sliced (the sprite's borders keep their
/// size, the middle stretches), or filled (only `fillAmount` of it, from `fillOrigin`).
enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical };

template <>
struct EnumNames<ImageType> {
    static std::vector<std::string> names() { return {"Simple", "Sliced", "Filled"}; }
};
template <>
struct EnumNames<FillMethod> {
    static std::vector<std::string> names() { return {"Horizontal", "Vertical"}; }
};

class Image : public Component {
public:
    const Sprite* sprite = nullptr;
    Color color{1, 1, 1, 1};
    ImageType imageType = ImageType::Simple;  ///< (not "type": scene files name the component so)
    FillMethod fillMethod = FillMethod::Horizontal;
    int32_t fillOrigin = 0;     ///< 0: from the left (horizontal) or the bottom (vertical); 1: the other end
    float fillAmount = 1;       ///< 0..1, for a filled image
    bool preserveAspect = false;  ///< a simple image keeps its sprite's proportions, centred in its rectangle
    /// A simple image keeps its sprite's proportions and covers the whole rectangle, cut evenly at
    /// the sides it overflows: a backdrop for a window of any shape.
    bool coverAspect = false;
    bool raycastTarget = true;  ///< takes the pointer where it is drawn: what lies under it gets nothing
    static void describe(TypeBuilder<Image>& d);
};

/// One click binding of a button: a described method of a component, with an optional argument.
struct ButtonBinding {
    Ref<Component> target;
    std::string method;
    bool hasArgument = false;
    Value argument;
};

class Button : public Component {
public:
    bool interactable = true;
    std::vector<ButtonBinding> onClick;
    /// Where the keyboard's and the pad's focus lands when this button's screen comes up (else
    /// on the screen's largest button).
    bool focusFirst = false;
    /// The screen's way back (BACK, NO, LATER, DONE, RESUME): Escape and the pad's back button
    /// press it while a click at its middle would reach it (the topmost such button on screen).
    bool cancel = false;

    /// Press the button: the bindings run in order if the button is active in the hierarchy,
    /// enabled and interactable. Returns whether they ran.
    bool click();
    static void describe(TypeBuilder<Button>& d);
};

/// A bar between `minValue` and `maxValue`. The value is kept as given (a health bar may go
/// below its range); `fill` is what is drawn. With a `fillRect`, that rectangle is the bar's fill:
/// it is drawn over `fill` of the bar's width from the left (a filled image takes it as its fill
/// amount); without one the front end draws a bar of its own.
class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    Ref<UIRect> fillRect;
    /// Drawn fill, 0..1.
    float fill() const;
    static void describe(TypeBuilder<Slider>& d);
};

namespace detail {
template <>
struct ValueTraits<ButtonBinding> {
    static constexpr FieldKind kind = FieldKind::Binding;
    static Value to(const ButtonBinding& b);
    static bool from(const Value& v, ButtonBinding& out, std::string& err);
    static void remap(ButtonBinding& b, const CloneMap& m) { ValueTraits<Ref<Component>>::remap(b.target, m); }
};
}  // namespace detail

}  // namespace platform
