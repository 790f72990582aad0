#include "game/ride/PassangerAI.h"

#include "platform/core/Renderer.h"

namespace game {

platform::Ref<PassangerAI> PassangerAI::instance;

void PassangerAI::onStart() {
    if (!instance) instance = platform::Ref<PassangerAI>(this);
    MoveToCube = false;
    anim = platform::Ref<platform::StateMachine>(getComponent<platform::StateMachine>());
    // a ranger with a seat rides seated until he is told to go
    if (Seat) seated(true);
}

void PassangerAI::seated(bool on) {
    platform::Renderer* figure = Boy ? Boy->getComponent<platform::Renderer>() : nullptr;
    if (!figure) figure = object().getComponentInChildren<platform::Renderer>();
    // no clip: the figure walks while it moves and idles when it stops
    if (figure) figure->clip = on ? "Sit" : "";
}

void PassangerAI::onFrame() {
    if (!MoveToCube) return;
    platform::Transform* point = MoveToPoint.get();
    if (!point) {
        sceneFault("MoveToPoint", "is not set; the passenger stands");
        return;
    }
    platform::Transform& t = transform();
    t.setPosition(platform::Vec3::moveTowards(t.position(), point->position(), Speed * world().deltaTime()));
    if (platform::Vec3::distance(t.position(), point->position()) <= PointDistance) {
        if (Boy) Boy->setActive(false);
        else sceneFault("Boy", "is not set; the passenger is not hidden on arrival");
    }
}

void PassangerAI::onLateFrame() {
    if (MoveToCube) return;
    if (const platform::Transform* seat = Seat.get()) {
        transform().setPosition(seat->position());
        transform().setRotation(seat->rotation());
    }
}

void PassangerAI::MoveTowards() {
    if (!MoveToCube) {
        // out of the car first: it walks from beside the car, not through it
        if (const platform::Transform* out = StepOut ? StepOut.get() : Seat.get()) {
            transform().setPosition(out->position());
            transform().setRotation(out->rotation());
        }
        seated(false);
    }
    MoveToCube = true;
}

platform::SceneObject* PassangerAI::waitingPost() const {
    if (MoveToCube || !isActiveAndEnabled()) return nullptr;
    const platform::Transform* point = MoveToPoint.get();
    platform::SceneObject* post = point ? point->object().parent() : nullptr;
    return post && post->activeInHierarchy() ? post : nullptr;
}

void PassangerAI::describe(platform::TypeBuilder<PassangerAI>& d) {
    d.staticField("instance", &PassangerAI::instance)
        .field("MoveToPoint", &PassangerAI::MoveToPoint)
        .internal("MoveToCube", &PassangerAI::MoveToCube)
        .field("Speed", &PassangerAI::Speed)
        .field("PointDistance", &PassangerAI::PointDistance)
        .field("Boy", &PassangerAI::Boy)
        .field("Seat", &PassangerAI::Seat)
        .field("StepOut", &PassangerAI::StepOut)
        .internal("anim", &PassangerAI::anim);
    d.method("MoveTowards", &PassangerAI::MoveTowards);
}

}  // namespace game
