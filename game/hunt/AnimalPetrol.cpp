/*
 * Moves an animal on its own, by straight steps, once the level is under way. onStart picks the
 * goal for the level and starts AniPetrol, which waits and then turns MoveToWard on; onFrame does
 * nothing until that flag is set, then takes one step a frame through stepToward. Arrival clears
 * the flag. On the circuit a new AniPetrol turns it on again after the stand, while a run to a
 * goal ends there and LevelF fails the level. levelNeeds checks a level for the objects onStart
 * looks up, so both go by errandOn.
 */
#include "game/hunt/AnimalPetrol.h"

#include <algorithm>

#include "game/flow/GameManager.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/Navigation.h"

namespace game {

using platform::Ref;
using platform::SceneObject;
using platform::Sequence;
using platform::Vec3;

namespace {
// Asked as for a non-lion, so level 1 answers NamedGoal for both animals, and a lion's chase
// passes the same gate in onFrame as the stag's own run.
bool runsToAGoal(int32_t level) {
    const AnimalPetrol::Errand e = AnimalPetrol::errandOn(level, false);
    return e == AnimalPetrol::Errand::NamedGoal || e == AnimalPetrol::Errand::TaggedGoal;
}
}  // namespace

// The lion flag matters on level 1 only. Unlisted levels, and the -1 that levelNumber returns
// without a controller, fall to None, which gives the animal no goal. onStart, levelNeeds and
// runsToAGoal all read this table.
AnimalPetrol::Errand AnimalPetrol::errandOn(int32_t level, bool lion) {
    switch (level) {
        case 0:
        case 13: return Errand::Circuit;
        case 1: return lion ? Errand::Stag : Errand::NamedGoal;
        case 3:
        case 8:
        case 12: return Errand::NamedGoal;
        case 6: return Errand::TaggedGoal;
        default: return Errand::None;
    }
}

// Each roster entry with an AnimalPetrol is checked by its own errand. The searches must match
// those in onStart: a tag changed in one place only would let a level pass while its animal finds
// nothing.
void AnimalPetrol::levelNeeds(LevelScene& s) {
    for (SceneObject* t : s.roster()) {
        auto* petrol = t->getComponent<AnimalPetrol>();
        if (!petrol) continue;
        auto need = [&](const char* what, const LevelScene::Test& test) {
            if (!s.inScope(test))
                s.fault("template " + t->name(), "", std::string("patrols on ") + s.name() + " but finds no " + what);
        };
        switch (errandOn(s.level(), petrol->isLion)) {
            case Errand::Circuit:
                need("circuit (an object tagged \"WayPoint\" with points)",
                     [](const SceneObject& o) { return o.tag() == "WayPoint" && o.childCount() > 0; });
                break;
            case Errand::Stag:
                // The prey is itself an animal the level places, so it is sought in the roster and
                // not with inScope like the other goals.
                if (std::none_of(s.roster().begin(), s.roster().end(),
                                 [](SceneObject* p) { return p->tag() == "Stag"; }))
                    s.fault("template " + t->name(), "",
                            "stalks on " + s.name() + " but the level places no animal tagged \"Stag\"");
                break;
            case Errand::NamedGoal:
                need("goal (an object named \"MoveTowards\")",
                     [](const SceneObject& o) { return o.name() == "MoveTowards"; });
                break;
            case Errand::TaggedGoal:
                need("goal (an object tagged \"MoveTowards\")",
                     [](const SceneObject& o) { return o.tag() == "MoveTowards"; });
                break;
            case Errand::None: break;
        }
    }
}

int32_t AnimalPetrol::levelNumber() {
    if (GameManager* gm = GameManager::instance.get()) return gm->Levelno;
    sceneFault("GameManager.instance", "no gameplay controller; the animal stays still");
    return -1;
}

void AnimalPetrol::setParam(platform::StateMachine* sm, const char* name, bool value) {
    if (sm) sm->setBool(name, value);
}

void AnimalPetrol::onStart() {
    ani = Ref<platform::StateMachine>(getComponent<platform::StateMachine>());
    count = 0;
    // The sequence can start before the goal is looked up, because it turns MoveToWard on only
    // after its 8-second wait.
    startSequence(AniPetrol());
    Levelno = levelNumber();
    switch (errandOn(Levelno, isLion)) {
        case Errand::Circuit: {
            SceneObject* circuit = world().findWithTag("WayPoint");
            MoveTo = Ref<SceneObject>(circuit);
            // Points already in the list are dropped, so the route is the circuit's children in
            // child order: three children give MovetoW[0] to MovetoW[2].
            MovetoW.clear();
            if (!circuit) {
                sceneFault("MoveTo", "no active object is tagged \"WayPoint\"; the animal stays still");
                break;
            }
            for (size_t i = 0; i < circuit->childCount(); ++i) MovetoW.emplace_back(circuit->child(i));
            break;
        }
        case Errand::Stag: MoveTo = Ref<SceneObject>(world().findWithTag("Stag")); break;
        case Errand::NamedGoal: MoveTo = Ref<SceneObject>(world().find("MoveTowards")); break;
        case Errand::TaggedGoal: MoveTo = Ref<SceneObject>(world().findWithTag("MoveTowards")); break;
        case Errand::None: break;
    }
    agent_ = Ref<platform::NavAgent>(getComponent<platform::NavAgent>());
}

bool AnimalPetrol::levelUnderWay() {
    GameManager* gm = GameManager::instance.get();
    return !gm || gm->levelStarted();  // without a controller there is no "OK" to wait for
}

Sequence AnimalPetrol::AniPetrol() {
    // The level's time starts with "OK" (the countdown's start): nothing moves while the player
    // is still reading the instruction. At the stands of the circuit this holds at once.
    while (!levelUnderWay()) co_await platform::nextFrame();
    co_await platform::waitSeconds(8);
    MoveToWard = true;
    co_await platform::nextFrame();
}

Sequence AnimalPetrol::LevelF() {
    // The controller is fetched after the wait, so one that goes away during these 3 seconds is
    // not called.
    co_await platform::waitSeconds(3);
    // a lion that caught its prey, or a runner that got away
    if (GameManager* gm = GameManager::instance.get())
        gm->LevelFailedFor(static_cast<int32_t>(isLion ? FailCause::PreyCaught : FailCause::Escape));
    co_await platform::nextFrame();
}

bool AnimalPetrol::stepToward(SceneObject& goal, const char* param) {
    // From its first step on, this component moves the animal by the straight-line step, and
    // the agent follows it: an alarmed flight over the mesh no longer moves it. Before that, an
    // animal that takes alarm flees over the mesh like any other.
    if (platform::NavAgent* agent = agent_.get()) agent->updatePosition = false;
    platform::Transform& t = transform();
    Vec3 target = goal.transform().position();
    // Speed is scaled by the frame time, so the pace does not hang on the frame rate: at speed 5 a
    // frame of 0.02 seconds moves the animal 0.1 units.
    t.setPosition(Vec3::moveTowards(t.position(), target, speed * world().deltaTime()));
    t.lookAt(target);
    setParam(ani.get(), param, true);
    // Measured after the step, so an arrival shows in the same frame. The limit itself counts:
    // with Distance 2, being 2.0 units away is an arrival and 2.1 is not.
    return Vec3::distance(t.position(), target) <= static_cast<float>(Distance);
}

void AnimalPetrol::onFrame() {
    if (!MoveToWard) return;
    if (Levelno == 13) {
        // An empty list, an index out of range and a waypoint that is gone are ruled out in this
        // order before the dereference, as stepToward takes a reference and needs a live object.
        if (MovetoW.empty()) {
            sceneFault("MovetoW", "the waypoint circuit has no waypoints; the animal stays still");
        } else if (count < 0 || static_cast<size_t>(count) >= MovetoW.size() || !MovetoW[static_cast<size_t>(count)]) {
            sceneFault("MovetoW[" + std::to_string(count) + "]", "the waypoint is missing; the animal stays still");
        } else if (stepToward(*MovetoW[static_cast<size_t>(count)], "Walk")) {
            // The stand begins: the flag goes off and a new AniPetrol turns it on again 8 seconds
            // later. Walk has to be cleared after stepToward, which sets it even on the arriving
            // step.
            MoveToWard = false;
            startSequence(AniPetrol());
            setParam(ani.get(), "Walk", false);
            // With three waypoints count runs 0, 1, 2 and then back to 0, so the circuit repeats.
            ++count;
            if (static_cast<size_t>(count) >= MovetoW.size()) count = 0;
        }
    }
    if (!MoveToWard || !runsToAGoal(Levelno)) return;
    SceneObject* goal = MoveTo.get();
    // MoveTo is empty both when no goal was found at the start and when the goal has since gone;
    // hadGoal_ tells the two apart.
    if (!goal) {
        if (hadGoal_) {
            // the prey it ran at was shot and is gone: the run ends where it stands
            MoveToWard = false;
            setParam(ani.get(), "Run", false);
        } else {
            sceneFault("MoveTo", "no goal to run to; the animal stays still");
        }
        return;
    }
    hadGoal_ = true;
    if (!stepToward(*goal, "Run")) return;
    // Unlike on the circuit, no AniPetrol follows, so the flag stays off and this arrival starts
    // LevelF once.
    MoveToWard = false;
    setParam(ani.get(), "Run", false);
    if (isLion) {
        setParam(ani.get(), "Attack", true);
        auto* preySm = goal->getComponent<platform::StateMachine>();
        // Kept in a member because FalseDie runs 0.2 seconds later, when the local goal is out of
        // reach.
        prey_ = Ref<platform::StateMachine>(preySm);
        if (preySm) preySm->setBool("Die", true);
        else sceneFault("MoveTo", "the prey has no state machine; it plays no death");
        if (auto* preyPatrol = goal->getComponent<AnimalPetrol>()) preyPatrol->MoveToWard = false;  // it stops for good
        invoke("FalseDie", 0.2);
    }
    startSequence(LevelF());
}

void AnimalPetrol::FalseDie() {
    cancelInvoke("FalseDie");
    // Ends the 0.2 seconds for which Die was held on. prey_ may be empty here, if the prey had no
    // state machine or has gone since, and setParam then does nothing.
    setParam(prey_.get(), "Die", false);
}

void AnimalPetrol::describe(platform::TypeBuilder<AnimalPetrol>& d) {
    d.internal("MoveToWard", &AnimalPetrol::MoveToWard)
        .internal("ani", &AnimalPetrol::ani)
        .field("MovetoW", &AnimalPetrol::MovetoW)
        .field("MoveTo", &AnimalPetrol::MoveTo)
        .internal("count", &AnimalPetrol::count)
        .field("speed", &AnimalPetrol::speed)
        .field("Distance", &AnimalPetrol::Distance)
        .field("isLion", &AnimalPetrol::isLion)
        .field("chassing", &AnimalPetrol::chassing);
    d.method("AniPetrol", &AnimalPetrol::AniPetrol)
        .method("LevelF", &AnimalPetrol::LevelF)
        .method("moving", &AnimalPetrol::moving);
    // The same string is passed to invoke and cancelInvoke, so a rename has to change all of them.
    d.internalMethod("FalseDie", &AnimalPetrol::FalseDie);
}

}  // namespace game
