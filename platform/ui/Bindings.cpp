/*
 * Runs lists of bindings that come from scene data: each entry's method is looked up by name on
 * the type of its target, then invoked with one argument or none. Whatever can't be called or
 * reports an error goes to the owner as a scene fault, and the loop moves on. TimedBinding waits
 * and then uses the same runner, while ObjectSwitch sends its public methods through one setter,
 * which changes the target and then updates the image.
 */
#include "platform/ui/Bindings.h"

namespace platform {

void runBindings(const Component& owner, const std::vector<ButtonBinding>& bindings, const char* field) {
    auto copy = bindings;  // a binding may change the list
    for (size_t i = 0; i < copy.size(); ++i) {
        const ButtonBinding& b = copy[i];
        // The site gives the field and the zero-based index, so a fault in the second entry of a
        // button's list reads onClick[1].
        std::string site = std::string(field) + "[" + std::to_string(i) + "]";
        Component* target = b.target.get();
        const MethodInfo* m = target ? target->typeInfo().findMethod(b.method) : nullptr;
        if (!m) {
            owner.sceneFault(site, "its target or its method \"" + b.method + "\" is missing; the binding is skipped");
            continue;
        }
        std::string err;
        if (b.hasArgument) {
            Value arg = b.argument;
            m->invoke(*target, std::span<const Value>(&arg, 1), err);
        } else {
            m->invoke(*target, {}, err);
        }
        if (!err.empty()) owner.sceneFault(site, target->typeName() + "." + b.method + " " + err);
    }
}

void TimedBinding::onEnabled() { startSequence(fire()); }

Sequence TimedBinding::fire() {
    co_await waitSeconds(delay);
    // The list is read only after the wait, so entries changed during the delay count.
    runBindings(*this, onTime, "onTime");
}

void TimedBinding::describe(TypeBuilder<TimedBinding>& d) {
    d.engine().field("delay", &TimedBinding::delay).field("onTime", &TimedBinding::onTime);
}

void ObjectSwitch::set(bool shown) {
    SceneObject* t = target.get();
    if (!t) {
        sceneFault("target", "is not set; the switch changes nothing");
        return;
    }
    t->setActive(shown);
    // Must follow setActive, because showState picks the sprite from the target's current state.
    showState();
}

void ObjectSwitch::Toggle() {
    if (SceneObject* t = target.get()) set(!t->activeSelf());
    else set(true);  // warns
}

void ObjectSwitch::Show() { set(true); }

void ObjectSwitch::Hide() { set(false); }

void ObjectSwitch::showState() {
    SceneObject* t = target.get();
    Image* image = getComponent<Image>();
    if (!t || !image) return;
    if (const Sprite* s = t->activeSelf() ? shownSprite : hiddenSprite) image->sprite = s;
}

void ObjectSwitch::describe(TypeBuilder<ObjectSwitch>& d) {
    d.engine()
        .field("target", &ObjectSwitch::target)
        .field("shownSprite", &ObjectSwitch::shownSprite)
        .field("hiddenSprite", &ObjectSwitch::hiddenSprite);
    d.method("Toggle", &ObjectSwitch::Toggle).method("Show", &ObjectSwitch::Show).method("Hide", &ObjectSwitch::Hide);
}

}  // namespace platform
