/*
 * Runs a driving level's route as a row of checkpoints with one switched on at a time, and reports
 * scenes in which the drive could not be finished. onCreated builds the row from the children of
 * the route transform and shows the first; after that NextCheckPoint moves count, Target and the
 * visible checkpoint on together, and they have to stay in step. The static levelNeeds examines a
 * LevelScene and reports through its faults, using switchedOn to decide whether a drop zone that
 * starts closed can ever open.
 */
#include "game/ride/MyPathManager.h"

#include <string>

#include "game/flow/GameManager.h"
#include "game/ride/CheckPointManager.h"
#include "platform/core/Bindings.h"
#include "platform/physics/Physics.h"
#include "platform/physics/TriggerBinding.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/Widgets.h"

namespace game {

platform::Ref<MyPathManager> MyPathManager::_instance;

void MyPathManager::onCreated() {
    co = 0;
    count = 0;
    Levelno = 0;  // the route is always the first entry of CheckPoint
    world().setTimeScale(1);
    // The first instance takes the slot; a later one does not replace it while the reference
    // holds.
    if (!_instance) _instance = platform::Ref<MyPathManager>(this);
    // Leaving here keeps co at 0, and NextCheckPoint tests for that before it indexes the list.
    if (CheckPoint.empty() || !CheckPoint[0]) {
        sceneFault("CheckPoint[0]", "the level has no route; no checkpoint is shown");
        return;
    }
    platform::Transform& route = *CheckPoint[static_cast<size_t>(Levelno)];
    CheckPointChild.assign(route.childCount(), {});
    // One fault covers all untagged checkpoints: the first one's path is kept and the others are
    // counted. With three untagged, the message names the first and adds "(and 2 more)".
    size_t untagged = 0;
    std::string firstUntagged;
    for (size_t i = 0; i < route.childCount(); ++i) {
        platform::Transform* child = route.child(i);
        CheckPointChild[i] = platform::Ref<platform::Transform>(child);
        // Every checkpoint is switched off whatever state the scene gave it, so that showing entry
        // 0 below leaves exactly one visible.
        child->object().setActive(false);
        ++co;
        // the car's trigger only counts checkpoints by their tag
        if (!child->object().compareTag("CheckPoint") && untagged++ == 0) firstUntagged = child->object().path();
    }
    if (untagged > 0) {
        std::string more = untagged > 1 ? " (and " + std::to_string(untagged - 1) + " more)" : "";
        sceneFault("CheckPoint[0]", "the checkpoint " + firstUntagged + more +
                                        " is not tagged \"CheckPoint\"; the car passes it without it counting");
    }
    if (CheckPointChild.empty()) {
        sceneFault("CheckPoint[0]", "the route has no checkpoints; none is shown");
        return;
    }
    CheckPointChild[0]->object().setActive(true);
    // count is still 0, so this is the checkpoint just shown. RideHud measures its gate distance
    // to Target, so it has to change whenever count does.
    Target = CheckPointChild[static_cast<size_t>(count)];
}

void MyPathManager::onStart() {
    // the drop zone may open later (once the last gate is passed): it only has to be there
    const platform::SceneObject* level = object().parent() ? object().parent() : &object();
    // The lambda receives itself as `self` because it cannot name itself while being defined. It
    // does not test whether objects are active, so a drop zone that is still switched off is found
    // too. The search begins at the parent, which takes in the siblings of the route object.
    auto holdsDrop = [](const auto& self, const platform::SceneObject& o) -> bool {
        if (o.compareTag("Drop")) return true;
        for (auto& ch : o.children())
            if (self(self, *ch)) return true;
        return false;
    };
    if (!holdsDrop(holdsDrop, *level))
        sceneFault("Drop", "no object is tagged \"Drop\"; the drive has no drop zone to end at");
}

// Moves the route on by one and returns the checkpoint now current. With co at 3, calls take count
// from 0 to 1 and then to 2; further calls return the same Target and leave the last checkpoint
// switched on. A caller therefore cannot tell from the result that the last one has been passed,
// and RideHud keeps a flag of its own for that.
platform::Ref<platform::Transform> MyPathManager::NextCheckPoint() {
    if (count == co - 1 || co == 0) return Target;  // the last checkpoint stays current
    if (auto* current = CheckPointChild[static_cast<size_t>(count)].get()) current->object().setActive(false);
    ++count;
    if (auto* next = CheckPointChild[static_cast<size_t>(count)].get()) next->object().setActive(true);
    Target = CheckPointChild[static_cast<size_t>(count)];
    return Target;
}

namespace {
// A binding that, once run, shows `target`'s switch.
bool showsThrough(const std::vector<platform::ButtonBinding>& bindings, const platform::ObjectSwitch& sw) {
    // The binding has to target this very switch component, compared by address. Toggle counts
    // like Show because the question is asked about objects that start switched off.
    for (const platform::ButtonBinding& b : bindings)
        if (b.target.get() == &sw && (b.method == "Show" || b.method == "Toggle")) return true;
    return false;
}
}  // namespace

// Works in two passes: the walk collects the switches of `target` and every binding list, and only
// then are they matched. A binding may be visited before the switch it points to, so matching
// during the walk would depend on the order of objects in the scene.
bool MyPathManager::switchedOn(const LevelScene& s, const platform::SceneObject& target) {
    std::vector<const platform::ObjectSwitch*> switches;
    std::vector<const std::vector<platform::ButtonBinding>*> bindings;
    bool listed = false;
    auto visit = [&](const auto& self, const platform::SceneObject& o) -> void {
        for (const auto& c : o.components()) {
            if (auto* sw = dynamic_cast<const platform::ObjectSwitch*>(c.get()); sw && sw->target.get() == &target)
                switches.push_back(sw);
            else if (auto* on = dynamic_cast<const platform::ActivateOnEnable*>(c.get()))
                for (const auto& a : on->activate) listed = listed || a.get() == &target;
            else if (auto* t = dynamic_cast<const platform::TriggerBinding*>(c.get())) bindings.push_back(&t->onEnter);
            else if (auto* t = dynamic_cast<const platform::TimedBinding*>(c.get())) bindings.push_back(&t->onTime);
            else if (auto* b = dynamic_cast<const platform::Button*>(c.get())) bindings.push_back(&b->onClick);
        }
        for (const auto& ch : o.children()) self(self, *ch);
    };
    // The walk covers all scene roots, so a switch or trigger outside the level's own object
    // counts as well.
    for (const auto& r : s.world().sceneRoots()) visit(visit, *r);
    if (listed) return true;
    for (const platform::ObjectSwitch* sw : switches)
        for (const auto* list : bindings)
            if (showsThrough(*list, *sw)) return true;
    return false;
}

// Checks the gates, then the drop zone, then the driver, and goes on after a fault so that one run
// reports problems from each part. A level without a MyPathManager is left alone, since these
// rules concern driving levels.
void MyPathManager::levelNeeds(LevelScene& s) {
    platform::SceneObject* root = s.root();
    MyPathManager* route = root ? root->getComponentInChildren<MyPathManager>(true) : nullptr;
    if (!route) return;
    const std::string path = route->object().path();
    platform::Transform* gates = route->CheckPoint.empty() ? nullptr : route->CheckPoint[0].get();
    if (!gates) {
        s.fault(path, "CheckPoint[0]", "is missing: " + s.name() + " has no route");
    } else if (gates->childCount() == 0) {
        s.fault(path, "CheckPoint[0]", "has no checkpoints");
    } else {
        for (size_t i = 0; i < gates->childCount(); ++i) {
            platform::SceneObject& g = gates->child(i)->object();
            // The collider is looked up on the checkpoint object itself, where the tag is.
            auto* c = g.getComponent<platform::Collider>();
            if (g.tag() != "CheckPoint" || !c || !c->isTrigger)
                s.fault(g.path(), "",
                        "a checkpoint needs the tag \"CheckPoint\" and a trigger collider, or the car never passes it");
        }
    }
    const platform::SceneObject* drop =
        LevelScene::findIn(*root, [](const platform::SceneObject& o) { return o.tag() == "Drop"; });
    if (!drop) {
        s.fault(root->path(), "", "has a route but no object tagged \"Drop\": the drive never ends");
    } else {
        // a drop zone that starts switched off (or under a switched-off object of the level) has
        // to be switched on by something, or the car never reaches it and the drive never ends
        for (const platform::SceneObject* o = drop; o && o != root; o = o->parent())
            if (!o->activeSelf() && !switchedOn(s, *o)) {
                // The climb from the drop zone stops short of the root, so the root's own state is
                // not judged here. The first closed object that nothing opens is reported and ends
                // the climb, giving at most one such fault per level.
                s.fault(o->path(), "",
                        "starts inactive and nothing switches it on (no binding shows it, no activation lists it): " +
                            s.name() + "'s drop zone never opens, the drive never ends");
                break;
            }
    }
    // the driver is switched off at the hand-over: the car itself, with the CheckPointManager
    // and its sequences, must stay on
    GameManager* gm = s.findAnywhere<GameManager>();
    if (!gm) return;
    platform::SceneObject* driver = gm->Player.get();
    // The search for the car starts at the driver's parent, because the driver must be an object
    // inside the car and not the car itself.
    platform::SceneObject* car = driver ? driver->parent() : nullptr;
    while (car && !car->getComponent<CheckPointManager>()) car = car->parent();
    // Passes for a car with the CheckPointManager, a seat inside it and the driver inside the
    // seat. It fails if Player is unset, if the driver carries the manager, or if no object above
    // the driver does.
    if (!driver || driver->getComponent<CheckPointManager>() || !car)
        s.fault(
            gm->object().path(), "Player",
            "must be the car's driver, an object inside the car with the CheckPointManager, on a level with a route");
}

// The strings are separate from the C++ identifiers: renaming a member leaves its described name
// as it was until the string is changed too.
void MyPathManager::describe(platform::TypeBuilder<MyPathManager>& d) {
    d.field("CheckPoint", &MyPathManager::CheckPoint)
        .field("CheckPointChild", &MyPathManager::CheckPointChild)
        .field("co", &MyPathManager::co)
        .field("count", &MyPathManager::count)
        .field("Levelno", &MyPathManager::Levelno)
        .staticField("_instance", &MyPathManager::_instance)
        .field("Target", &MyPathManager::Target);
    d.method("NextCheckPoint", &MyPathManager::NextCheckPoint);
}

}  // namespace game
