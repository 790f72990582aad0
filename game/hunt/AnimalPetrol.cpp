#include "game/hunt/AnimalPetrol.h"

#include "game/flow/GameManager.h"
#include "platform/nav/Navigation.h"

namespace game {

using platform::Ref;
using platform::SceneObject;
using platform::Sequence;
using platform::Vec3;

namespace {
bool runsToAGoal(int32_t level) { return level == 1 || level == 3 || level == 6 || level == 8 || level == 12; }
}  // namespace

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
    startSequence(AniPetrol());
    Levelno = levelNumber();
    switch (Levelno) {
        case 0:
        case 13: {
            SceneObject* circuit = world().findWithTag("WayPoint");
            MoveTo = Ref<SceneObject>(circuit);
            MovetoW.clear();
            if (!circuit) {
                sceneFault("MoveTo", "no active object is tagged \"WayPoint\"; the animal stays still");
                break;
            }
            for (size_t i = 0; i < circuit->childCount(); ++i) MovetoW.emplace_back(circuit->child(i));
            break;
        }
        case 1:
            MoveTo = Ref<SceneObject>(isLion ? world().findWithTag("Stag") : world().find("MoveTowards"));
            break;
        case 3:
        case 8:
        case 12:
            MoveTo = Ref<SceneObject>(world().find("MoveTowards"));
            break;
        case 6:
            MoveTo = Ref<SceneObject>(world().findWithTag("MoveTowards"));
            break;
        default:
            break;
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
    t.setPosition(Vec3::moveTowards(t.position(), target, speed * world().deltaTime()));
    t.lookAt(target);
    setParam(ani.get(), param, true);
    return Vec3::distance(t.position(), target) <= static_cast<float>(Distance);
}

void AnimalPetrol::onFrame() {
    if (!MoveToWard) return;
    if (Levelno == 13) {
        if (MovetoW.empty()) {
            sceneFault("MovetoW", "the waypoint circuit has no waypoints; the animal stays still");
        } else if (count < 0 || static_cast<size_t>(count) >= MovetoW.size() || !MovetoW[static_cast<size_t>(count)]) {
            sceneFault("MovetoW[" + std::to_string(count) + "]", "the waypoint is missing; the animal stays still");
        } else if (stepToward(*MovetoW[static_cast<size_t>(count)], "Walk")) {
            MoveToWard = false;
            startSequence(AniPetrol());
            setParam(ani.get(), "Walk", false);
            ++count;
            if (static_cast<size_t>(count) >= MovetoW.size()) count = 0;
        }
    }
    if (!MoveToWard || !runsToAGoal(Levelno)) return;
    SceneObject* goal = MoveTo.get();
    if (!goal) {
        sceneFault("MoveTo", "no goal to run to; the animal stays still");
        return;
    }
    if (!stepToward(*goal, "Run")) return;
    MoveToWard = false;
    setParam(ani.get(), "Run", false);
    if (isLion) {
        setParam(ani.get(), "Attack", true);
        auto* preySm = goal->getComponent<platform::StateMachine>();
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
    d.method("AniPetrol", &AnimalPetrol::AniPetrol).method("LevelF", &AnimalPetrol::LevelF).method("moving", &AnimalPetrol::moving);
    d.internalMethod("FalseDie", &AnimalPetrol::FalseDie);
}

}  // namespace game
