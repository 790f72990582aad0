/*
 * Carries out a component's requests through the world of its object: switching it on and off,
 * timed sequences, delayed calls and warnings about scene data. Most of this dereferences object_
 * or type_ unchecked, so it needs a component already attached. The component itself holds just a
 * list of sequence states, which its destructor cancels and releases.
 */
#include "platform/core/Component.h"

#include "platform/core/World.h"

namespace platform {

Component::~Component() {
    for (auto* s : sequences_) {
        // A state without a scheduler has nothing to cancel but is released all the same.
        if (s->scheduler) s->scheduler->cancel(s);
        detail::releaseSequenceState(s);
    }
    sequences_.clear();
}

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }
const std::string& Component::typeName() const { return type_->name; }

void Component::sceneFault(const std::string& field, const std::string& message) const {
    std::string where = type_->name + " on " + object_->path() + ": " + field;
    object_->world().warnings().warn(where, where + ": " + message);
}

void Component::setEnabled(bool enabled) { object_->world().setComponentEnabled(*this, enabled); }

// A component with no object counts as inactive, so the null test must come before the call.
bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

SequenceRef Component::startSequence(Sequence seq) {
    SequenceRef out;
    object_->world().startSequenceOf(*this, std::move(seq), out);
    return out;
}

void Component::stopAllSequences() { object_->world().stopSequencesOf(*this); }

void Component::invoke(std::string_view method, double delaySeconds) {
    World& w = object_->world();
    const MethodInfo* m = type_->findMethod(method);
    // The scheduler is handed a method and a delay but no arguments, so a method with parameters
    // is refused like an unknown one.
    if (!m || !m->params.empty()) {
        w.warnings().warn("invoke " + type_->name + "." + std::string(method),
                          "delayed call of unknown method " + type_->name + "." + std::string(method) + " on " +
                              object_->path() + ": only described methods without arguments can be called by name");
        return;
    }
    w.scheduler().invoke(this, m, delaySeconds);
}

void Component::cancelInvoke(std::string_view method) { object_->world().scheduler().cancelInvoke(this, method); }

bool Component::isInvoking(std::string_view method) const {
    return object_->world().scheduler().isInvoking(this, method);
}

}  // namespace platform
