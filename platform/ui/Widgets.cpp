#include "platform/ui/Widgets.h"

#include "platform/core/Bindings.h"

namespace platform {

void Canvas::describe(TypeBuilder<Canvas>& d) {
    d.engine().field("sortingOrder", &Canvas::sortingOrder).field("referenceSize", &Canvas::referenceSize);
}

void UIRect::describe(TypeBuilder<UIRect>& d) {
    d.engine()
        .field("anchor", &UIRect::anchor)
        .field("pivot", &UIRect::pivot)
        .field("position", &UIRect::position)
        .field("size", &UIRect::size);
}

void Text::describe(TypeBuilder<Text>& d) {
    d.engine()
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment);
}

void Image::describe(TypeBuilder<Image>& d) {
    d.engine().field("sprite", &Image::sprite).field("color", &Image::color);
}

bool Button::click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    runBindings(*this, onClick, "onClick");
    return true;
}

void Button::describe(TypeBuilder<Button>& d) {
    d.engine().field("interactable", &Button::interactable).field("onClick", &Button::onClick);
    d.method("click", &Button::click);
}

float Slider::fill() const {
    if (maxValue <= minValue) return 0;
    return clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::describe(TypeBuilder<Slider>& d) {
    d.engine()
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("value", &Slider::value)
        .field("wholeNumbers", &Slider::wholeNumbers);
}

namespace detail {
Value ValueTraits<ButtonBinding>::to(const ButtonBinding& b) {
    Value::Array a{Value(Ref<Component>(b.target)), Value(b.method)};
    if (b.hasArgument) a.push_back(b.argument);
    return a;
}

bool ValueTraits<ButtonBinding>::from(const Value& v, ButtonBinding& out, std::string& err) {
    if (v.kind() != Value::Kind::Array || v.asArray().size() < 2 || v.asArray().size() > 3 ||
        v.asArray()[1].kind() != Value::Kind::String) {
        err = "expects [target component, method name, optional argument]";
        return false;
    }
    const auto& a = v.asArray();
    if (!ValueTraits<Ref<Component>>::from(a[0], out.target, err)) return false;
    out.method = a[1].asString();
    out.hasArgument = a.size() == 3;
    out.argument = out.hasArgument ? a[2] : Value{};
    return true;
}
}  // namespace detail

}  // namespace platform
