/*
 * Guards a button's click and converts its bindings between ButtonBinding and scene values. The
 * value form is an array of target, method name and an optional argument; both converters must
 * agree on that order.
 */
#include "platform/ui/Button.h"

#include "platform/ui/Bindings.h"

namespace platform {

bool Button::click() {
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

namespace detail {
Value ValueTraits<ButtonBinding>::to(const ButtonBinding& b) {
    Value::Array a{Value(Ref<Component>(b.target)), Value(b.method)};
    // The array's length alone carries hasArgument: two elements mean no argument, three mean one.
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
    // Resetting the argument keeps a reused binding from holding on to its earlier one.
    out.argument = out.hasArgument ? a[2] : Value{};
    return true;
}
}  // namespace detail

}  // namespace platform
