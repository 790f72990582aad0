/*
 * Walks its object straight to the one tagged "Cube" and fails the level on arrival. onStart finds
 * the goal, and onFrame takes one step a frame once the level has started, or from the first frame
 * if there is no GameManager. Isok limits the report of the arrival to one, but not the walk,
 * which goes on closing in on the goal.
 */
#include "game/ride/AutoMove.h"

#include "game/flow/GameManager.h"

namespace game {

platform::Ref<AutoMove> AutoMove::instance;

void AutoMove::onStart() {
    if (platform::SceneObject* cube = world().findWithTag("Cube")) {
        MoveToPoint = platform::Ref<platform::Transform>(&cube->transform());
    } else {
        sceneFault("MoveToPoint", "no active object is tagged \"Cube\"; the walker stands");
    }
    // The first walker to start holds the shared handle; a later one takes it only if it is empty
    // by then.
    if (!instance) instance = platform::Ref<AutoMove>(this);
    MoveToCube = false;
    anim = platform::Ref<platform::StateMachine>(getComponent<platform::StateMachine>());
}

void AutoMove::onFrame() {
    platform::Transform* goal = MoveToPoint.get();
    if (!goal) return;
    // The poacher sets off with the countdown, when the player presses "OK": while the
    // instruction is still being read he neither walks nor wins the race to the camp.
    if (GameManager* gm = GameManager::instance.get(); gm && !gm->levelStarted()) return;
    platform::Transform& t = transform();
    // The goal's position is read anew each frame, so a goal that moves is followed. At Speed 2 a
    // frame of 0.05 seconds covers 0.1 units.
    t.setPosition(platform::Vec3::moveTowards(t.position(), goal->position(), Speed * world().deltaTime()));
    if (platform::Vec3::distance(t.position(), goal->position()) <= PointDistance && Isok) {
        Isok = false;  // the level is failed once
        if (GameManager* gm = GameManager::instance.get())
            gm->LevelFailedFor(static_cast<int32_t>(FailCause::PoacherAtCamp));
        else sceneFault("GameManager.instance", "no gameplay controller to fail the level");
        world().log().write("ok");
    }
}

void AutoMove::MoveTowards() { MoveToCube = true; }

void AutoMove::levelNeeds(LevelScene& s) {
    // A level without a walker needs no "Cube", so the tag is sought only after a walker is found.
    if (s.root() && s.root()->getComponentInChildren<AutoMove>(true) &&
        !s.inScope([](const platform::SceneObject& o) { return o.tag() == "Cube"; }))
        s.fault(s.root()->path(), "", "has a walker but no object tagged \"Cube\" to walk to");
}

void AutoMove::describe(platform::TypeBuilder<AutoMove>& d) {
    d.staticField("instance", &AutoMove::instance)
        .field("MoveToPoint", &AutoMove::MoveToPoint)
        .internal("MoveToCube", &AutoMove::MoveToCube)
        .field("Speed", &AutoMove::Speed)
        .field("PointDistance", &AutoMove::PointDistance)
        .field("Boy", &AutoMove::Boy)
        .internal("anim", &AutoMove::anim)
        .internal("Isok", &AutoMove::Isok);
    d.method("MoveTowards", &AutoMove::MoveTowards);
}

}  // namespace game
