// The UI model: panels laid out by UIRect, text labels, images with sprites, buttons with click
// bindings, and sliders. The headless run keeps the model; the desktop front end draws it.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/reflect/Describe.h"

namespace platform {

/// A picture of the content, drawn as a tinted rectangle (or an image file, when it names one).
class Sprite final : public Asset {
public:
    Sprite(std::string name, Color color, std::string image = {})
        : Asset(std::move(name)), color_(color), image_(std::move(image)) {}
    const char* kind() const override { return "sprite"; }
    const Color& color() const { return color_; }
    const std::string& image() const { return image_; }

private:
    Color color_;
    std::string image_;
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

/// Where a UI object sits inside its parent's rectangle: `anchor` (0..1 of the parent, y down)
/// plus `position` in layout units, `size` in layout units, `pivot` (0..1 of its own size).
class UIRect : public Component {
public:
    Vec2 anchor{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0, 0};
    Vec2 size{100, 100};
    static void describe(TypeBuilder<UIRect>& d);
};

class Text : public Component {
public:
    std::string text;
    int32_t fontSize = 24;
    Color color{0, 0, 0, 1};
    TextAnchor alignment = TextAnchor::MiddleCenter;
    static void describe(TypeBuilder<Text>& d);
};

class Image : public Component {
public:
    const Sprite* sprite = nullptr;
    Color color{1, 1, 1, 1};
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

    /// Press the button: the bindings run in order if the button is active in the hierarchy,
    /// enabled and interactable. Returns whether they ran.
    bool click();
    static void describe(TypeBuilder<Button>& d);
};

/// A bar between `minValue` and `maxValue`. The value is kept as given (a health bar may go
/// below its range); `fill` is what is drawn.
class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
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
