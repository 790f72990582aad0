/*
 * Carries a passenger through riding, stepping out and walking to a point, with MoveToCube as the
 * one switch between the stages. While it is false, onLateFrame pins the passenger to the seat;
 * MoveTowards sets it, and from then on onFrame does the walking. The walk's mirror is settled
 * once, at the moment of stepping out, and walkGoal applies it on every later call.
 */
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
    // Boy's own renderer is preferred; without one, the first renderer at or below this object is
    // used.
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
    const platform::Vec3 goal = walkGoal();
    // The step scales with frame time: at Speed 2 and a frame of 0.02 seconds it is 0.04 units.
    t.setPosition(platform::Vec3::moveTowards(t.position(), goal, Speed * world().deltaTime()));
    if (platform::Vec3::distance(t.position(), goal) <= PointDistance) {
        if (Boy) Boy->setActive(false);
        else sceneFault("Boy", "is not set; the passenger is not hidden on arrival");
    }
}

void PassangerAI::onLateFrame() {
    // Once the passenger is told to go the seat must let go, or it would undo each step of the
    // walk.
    if (MoveToCube) return;
    if (const platform::Transform* seat = Seat.get()) {
        transform().setPosition(seat->position());
        transform().setRotation(seat->rotation());
    }
}

// Reflects the point across the plane through carAt_ that is square to carAhead_. With the car at
// the origin heading along +z, a point at (3, 0, -10) has a dot product of -10 and becomes (3, 0,
// 10): the sideways offset and height stay, only ahead and behind swap. MoveToPoint must be set;
// both callers test it first.
platform::Vec3 PassangerAI::walkGoal() const {
    const platform::Vec3 p = MoveToPoint->position();
    if (!mirrored_) return p;
    return p - carAhead_ * (2.0f * platform::Vec3::dot(p - carAt_, carAhead_));
}

void PassangerAI::MoveTowards() {
    // Only the first call steps out and picks the goal; a repeated call would otherwise throw a
    // walking passenger back to the car.
    if (!MoveToCube) {
        // out of the car first: it walks from beside the car, not through it
        if (const platform::Transform* out = StepOut ? StepOut.get() : Seat.get()) {
            transform().setPosition(out->position());
            transform().setRotation(out->rotation());
        }
        seated(false);
        // the car's heading is the seats' rack's (a seat itself may face sideways)
        const platform::Transform* seat = Seat.get();
        const platform::SceneObject* rack = seat ? seat->object().parent() : nullptr;
        if (rack && MoveToPoint) {
            platform::Vec3 ahead = rack->transform().forward();
            ahead.y = 0;
            // A rack pointing straight up or down has no level heading to normalize; the walk then
            // goes to the real point.
            if (ahead.length() > 1e-4f) {
                // Taken after the step-out move above, and kept, so the mirror stays put when the
                // car drives on.
                carAt_ = transform().position();
                carAhead_ = ahead.normalized();
                mirrored_ = platform::Vec3::dot(MoveToPoint->position() - carAt_, carAhead_) < 0;
            }
        }
        if (MoveToPoint) {
            platform::Vec3 goal = walkGoal();
            // The goal is levelled to the passenger's own height so that he turns without tilting.
            // The distance test skips a goal directly above or below him, which gives no direction
            // to look in.
            goal.y = transform().position().y;
            if (platform::Vec3::distance(goal, transform().position()) > 1e-3f) transform().lookAt(goal);
        }
    }
    MoveToCube = true;
}

// RideHud uses this to choose the nearest post. The answer turns null as soon as the passenger is
// told to go, not when he arrives, so the arrow can move on at once.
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
