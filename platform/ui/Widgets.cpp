/*
 * Defines the members of the basic widgets and the conversion of button bindings. The describe
 * functions give scene data its field names, and from turns an array in that data into a binding.
 * When a button is pressed, click checks its state and hands the list to runBindings, which finds
 * and calls the methods. The slider's fill and the sprite's name check depend on nothing but their
 * own inputs.
 */
#include "platform/ui/Widgets.h"

#include <string_view>

#include "platform/ui/Bindings.h"

namespace platform {

void Canvas::describe(TypeBuilder<Canvas>& d) {
    d.engine().field("sortingOrder", &Canvas::sortingOrder).field("referenceSize", &Canvas::referenceSize);
}

bool Sprite::validImageName(const std::string& name) {
    constexpr std::string_view ext = ".png";
    // The length test comes first, so the subtraction after it can't wrap below zero.
    if (name.size() <= ext.size() || name.compare(name.size() - ext.size(), ext.size(), ext) != 0) return false;
    // Stops before the extension, whose dot would fail the test: "ok-1.png" has indexes 0 to 3
    // checked, while "a.b.png" is rejected at index 1.
    for (size_t i = 0; i + ext.size() < name.size(); ++i) {
        const char c = name[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

void UIRect::describe(TypeBuilder<UIRect>& d) {
    d.engine()
        .field("anchorMin", &UIRect::anchorMin)
        .field("anchorMax", &UIRect::anchorMax)
        .field("pivot", &UIRect::pivot)
        .field("position", &UIRect::position)
        .field("size", &UIRect::size);
}

void Text::describe(TypeBuilder<Text>& d) {
    d.engine()
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment)
        .field("raycastTarget", &Text::raycastTarget);
}

void Image::describe(TypeBuilder<Image>& d) {
    d.engine()
        .field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("imageType", &Image::imageType)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillAmount", &Image::fillAmount)
        .field("preserveAspect", &Image::preserveAspect)
        .field("coverAspect", &Image::coverAspect)
        .field("raycastTarget", &Image::raycastTarget);
}

bool Button::click() {
    // False means that nothing ran. True means only that the list was run: it may be empty, or
    // hold entries that were skipped with a fault.
    if (!interactable || !isActiveAndEnabled()) return false;
    runBindings(*this, onClick, "onClick");
    return true;
}

void Button::describe(TypeBuilder<Button>& d) {
    d.engine()
        .field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("focusFirst", &Button::focusFirst)
        .field("cancel", &Button::cancel);
    d.method("click", &Button::click);
}

float Slider::fill() const {
    if (maxValue <= minValue) return 0;
    // With limits of 100 and 300, a value of 150 gives 50 / 200 = 0.25, and 350 is clamped to 1
    // while the value itself stays 350.
    return clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::describe(TypeBuilder<Slider>& d) {
    d.engine()
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("value", &Slider::value)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("fillRect", &Slider::fillRect);
}

namespace detail {
Value ValueTraits<ButtonBinding>::to(const ButtonBinding& b) {
    Value::Array a{Value(Ref<Component>(b.target)), Value(b.method)};
    if (b.hasArgument) a.push_back(b.argument);
    return a;
}

bool ValueTraits<ButtonBinding>::from(const Value& v, ButtonBinding& out, std::string& err) {
    // The order matters: the kind is tested before the value is read as an array, and the size
    // before element 1 is touched.
    if (v.kind() != Value::Kind::Array || v.asArray().size() < 2 || v.asArray().size() > 3 ||
        v.asArray()[1].kind() != Value::Kind::String) {
        err = "expects [target component, method name, optional argument]";
        return false;
    }
    const auto& a = v.asArray();
    // The method and argument are written only once the target has converted, so a failure here
    // leaves those as they were.
    if (!ValueTraits<Ref<Component>>::from(a[0], out.target, err)) return false;
    out.method = a[1].asString();
    out.hasArgument = a.size() == 3;
    out.argument = out.hasArgument ? a[2] : Value{};
    return true;
}
}  // namespace detail

}  // namespace platform
