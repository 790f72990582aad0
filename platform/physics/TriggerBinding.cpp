/*
 * Runs a component's bindings when an object with the wanted tag enters its trigger.
 */
#include "platform/physics/TriggerBinding.h"

namespace platform {

void TriggerBinding::onTriggerEnter(const TriggerEvent& e) {
    if (!e.other || (once && fired_)) return;
    SceneObject* who = e.other;
    bool match = who->compareTag(tag);
    if (!match && e.otherCollider)
        if (Rigidbody* body = e.otherCollider->attachedRigidbody()) match = body->object().compareTag(tag);
    if (!match) return;
    // Set before the bindings run, so with `once` an entry that they cause in turn is ignored.
    fired_ = true;
    runBindings(*this, onEnter, "onEnter");
}

void TriggerBinding::describe(TypeBuilder<TriggerBinding>& d) {
    d.engine()
        .field("tag", &TriggerBinding::tag)
        .field("once", &TriggerBinding::once)
        .field("onEnter", &TriggerBinding::onEnter);
}

}  // namespace platform
