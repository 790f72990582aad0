/*
 * Walks an object to a point set in the scene once cued, then hands it to the world for
 * destruction. MoveCut raises the flag that onFrame tests, and arrival clears it.
 */
#include "game/ride/UsmenMove.h"

namespace game {

platform::Ref<UsmenMove> UsmenMove::instan;

void UsmenMove::onStart() {
    ani = platform::Ref<platform::StateMachine>(getComponent<platform::StateMachine>());
    // The first walker to start takes the static slot; later ones leave it alone while it is
    // filled.
    if (!instan) instan = platform::Ref<UsmenMove>(this);
}

void UsmenMove::onFrame() {
    if (!MoveToWard) return;
    platform::Transform* goal = MoveTo.get();
    if (!goal) {
        sceneFault("MoveTo", "is not set; the walker stands");
        return;
    }
    platform::Transform& t = transform();
    t.setPosition(platform::Vec3::moveTowards(t.position(), goal->position(), speed * world().deltaTime()));
    t.lookAt(goal->position());
    if (ani) ani->setBool("Walk", true);
    // Distance is a whole number: at its default of 0 the walker must stand exactly on the goal to
    // have arrived.
    if (platform::Vec3::distance(t.position(), goal->position()) <= static_cast<float>(Distance)) {
        MoveToWard = false;
        if (ani) ani->setBool("Walk", false);
        // The flag was cleared above, so the removal is not requested again in the frames before
        // it happens.
        world().destroy(&object(), 1);
    }
}

void UsmenMove::MoveCut() {
    MoveToWard = true;
    if (ani) ani->setBool("Walk", true);
}

void UsmenMove::describe(platform::TypeBuilder<UsmenMove>& d) {
    d.staticField("instan", &UsmenMove::instan)
        .internal("MoveToWard", &UsmenMove::MoveToWard)
        .internal("ani", &UsmenMove::ani)
        .field("MoveTo", &UsmenMove::MoveTo)
        .internal("count", &UsmenMove::count)
        .field("speed", &UsmenMove::speed)
        .field("Distance", &UsmenMove::Distance);
    d.method("MoveCut", &UsmenMove::MoveCut);
}

}  // namespace game
