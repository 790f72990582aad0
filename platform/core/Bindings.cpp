#include "platform/core/Bindings.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Physics.h"

namespace platform {

void runBindings(const Component& owner, const std::vector<ButtonBinding>& bindings, const char* field) {
    auto copy = bindings;  // a binding may change the list
    for (size_t i = 0; i < copy.size(); ++i) {
        const ButtonBinding& b = copy[i];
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

void TriggerBinding::onTriggerEnter(const TriggerEvent& e) {
    if (!e.other || (once && fired_)) return;
    SceneObject* who = e.other;
    bool match = who->compareTag(tag);
    if (!match && e.otherCollider)
        if (Rigidbody* body = e.otherCollider->attachedRigidbody()) match = body->object().compareTag(tag);
    if (!match) return;
    fired_ = true;
    runBindings(*this, onEnter, "onEnter");
}

void TriggerBinding::describe(TypeBuilder<TriggerBinding>& d) {
    d.engine().field("tag", &TriggerBinding::tag).field("once", &TriggerBinding::once).field("onEnter", &TriggerBinding::onEnter);
}

void TimedBinding::onEnabled() { startSequence(fire()); }

Sequence TimedBinding::fire() {
    co_await waitSeconds(delay);
    runBindings(*this, onTime, "onTime");
}

void TimedBinding::describe(TypeBuilder<TimedBinding>& d) {
    d.engine().field("delay", &TimedBinding::delay).field("onTime", &TimedBinding::onTime);
}

void ActivateOnEnable::onEnabled() {
    for (size_t i = 0; i < activate.size(); ++i) {
        if (activate[i]) activate[i]->setActive(true);
        else sceneFault("activate[" + std::to_string(i) + "]", "the object is missing; it is skipped");
    }
    for (size_t i = 0; i < deactivate.size(); ++i) {
        if (deactivate[i]) deactivate[i]->setActive(false);
        else sceneFault("deactivate[" + std::to_string(i) + "]", "the object is missing; it is skipped");
    }
}

void ActivateOnEnable::describe(TypeBuilder<ActivateOnEnable>& d) {
    d.engine().field("activate", &ActivateOnEnable::activate).field("deactivate", &ActivateOnEnable::deactivate);
}

void ObjectSwitch::set(bool shown) {
    SceneObject* t = target.get();
    if (!t) {
        sceneFault("target", "is not set; the switch changes nothing");
        return;
    }
    t->setActive(shown);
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

void PathFollower::onFrame() {
    SceneObject* p = path.get();
    if (!moving || !p || p->childCount() == 0) return;
    if (next < 0 || static_cast<size_t>(next) >= p->childCount()) next = 0;
    Transform& t = transform();
    Vec3 goal = p->child(static_cast<size_t>(next))->transform().position();
    Vec3 at = Vec3::moveTowards(t.position(), goal, speed * world().deltaTime());
    Vec3 dir = goal - t.position();
    dir.y = 0;
    if (dir.sqrLength() > 1e-6f) {
        if (turnRate > 0) {
            // turn about the vertical toward the goal, the shorter way, no faster than turnRate
            const Vec3 f = t.forward();
            const float kDeg = 57.29578f;
            const float yaw = std::atan2(f.x, f.z) * kDeg, want = std::atan2(dir.x, dir.z) * kDeg;
            float delta = std::remainder(want - yaw, 360.0f);
            const float step = turnRate * world().deltaTime();
            delta = std::clamp(delta, -step, step);
            t.setRotation(Quat::angleAxis(yaw + delta, Vec3::up()));
        } else {
            t.setRotation(Quat::lookRotation(dir));
        }
    }
    t.setPosition(at);
    if (at == goal) {
        ++next;
        if (static_cast<size_t>(next) >= p->childCount()) {
            next = 0;
            if (!loop) moving = false;
        }
    }
}

void PathFollower::describe(TypeBuilder<PathFollower>& d) {
    d.engine()
        .field("path", &PathFollower::path)
        .field("speed", &PathFollower::speed)
        .field("turnRate", &PathFollower::turnRate)
        .field("loop", &PathFollower::loop)
        .field("moving", &PathFollower::moving)
        .field("next", &PathFollower::next);
}

}  // namespace platform
