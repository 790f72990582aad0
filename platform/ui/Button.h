#pragma once

#include <string>
#include <vector>

#include "platform/core/Describe.h"
#include "platform/core/World.h"

namespace platform {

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
