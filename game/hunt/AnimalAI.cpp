/*
 * Turns shots and hits into an animal's behaviour. A shot runs Alert, which picks the goal and, on
 * alarm levels, starts a delayed sequence that sets IsAlert; from then on onFrame moves the
 * animal, by straight runs for birds and lions and by RunFrom for the rest. Dead clears IsAlert,
 * sets die and reports the death to AnimalManager or GameManager. Both managers are looked up at
 * the moment of use, so their absence costs a report or a skipped call but not the animal itself.
 */
#include "game/hunt/AnimalAI.h"

#include "game/flow/GameManager.h"
#include "game/hunt/AnimalManager.h"
#include "platform/kit/Kit.h"

namespace game {

using platform::Ref;
using platform::SceneObject;
using platform::Sequence;
using platform::Vec3;

void AnimalAI::onStart() {
    anim = Ref<platform::StateMachine>(getComponent<platform::StateMachine>());
    myNMagent = Ref<platform::NavAgent>(getComponent<platform::NavAgent>());
    if (platform::WeaponHolder* holder = platform::ShootingKit::of(world()).weaponHolder()) {
        // the listener goes with this component: a removed animal hears no more shots
        holder->addShootListener(*this, [this] { Alert(); });
    } else {
        sceneFault("Alert", "the scene has no weapon holder; this animal hears no shots");
    }
}

// The fallback of -1 is no alarm level in herdTakesAlarm, so without a controller Alert still sets
// the goals but starts no alarm.
int32_t AnimalAI::levelNumber() {
    if (GameManager* gm = GameManager::instance.get()) return gm->Levelno;
    sceneFault("GameManager.instance", "no gameplay controller; the animal acts as on a calm level");
    return -1;
}

void AnimalAI::setParam(const char* name, bool value) {
    if (platform::StateMachine* sm = anim.get()) sm->setBool(name, value);
}

// The goal is looked up by name again at each shot. A ground animal gets only `player`, the thing
// to flee from; lions and birds also get MoveTo, which runStraight needs.
void AnimalAI::Alert() {
    if (Loin) {
        SceneObject* p = world().find("MyPlayer");
        player = Ref<SceneObject>(p);
        MoveTo = Ref<SceneObject>(p);
    } else if (Bird) {
        SceneObject* goal = world().find("MoveTowards");
        player = Ref<SceneObject>(goal);
        MoveTo = Ref<SceneObject>(goal);
    } else {
        player = Ref<SceneObject>(world().find("MyPlayer"));
    }
    int32_t level = levelNumber();
    if (herdTakesAlarm(level)) startSequence(OnAlertBehavoir());
}

Sequence AnimalAI::OnAlertBehavoir() {
    co_await platform::waitSeconds(alertTime);
    // The animal may have died during the wait. Without this test IsAlert would be set again after
    // Dead cleared it, and a dead animal would run.
    if (die) co_return;
    IsAlert = true;
    setParam("Run", true);
    // the straight runs of birds and lions move the object themselves, not over the mesh
    if ((Bird || Loin) && myNMagent) myNMagent->updatePosition = false;
    // The check is the manager's code but is started on this animal, and only once the alarm time
    // has passed, so its first wait counts from here and not from the shot.
    if (AnimalManager* manager = AnimalManager::_instance.get()) {
        startSequence(manager->CheckKills());
    } else {
        sceneFault("AnimalManager._instance", "no animal roster in the scene; no kill check runs");
    }
    co_await platform::nextFrame();
}

// A step is taken only from beyond Distance, so the run can end up to one step inside it. With
// Distance 2, speed 10 and a frame of 0.02 s the step is 0.2: from 2.1 away the animal moves to
// 1.9 and has arrived.
bool AnimalAI::runStraight() {
    SceneObject* goal = MoveTo.get();
    if (!goal) return false;  // nothing to run to: the animal stays where it is
    platform::Transform& t = transform();
    const Vec3 target = goal->transform().position();
    // it stops `Distance` short of its goal: a lion at striking distance, in front of the hunter
    // rather than on top of him
    if (Vec3::distance(t.position(), target) > Distance)
        t.setPosition(Vec3::moveTowards(t.position(), target, speed * world().deltaTime()));
    // a runner on the ground faces its goal level, whatever the goal's height (a bird's path climbs)
    Vec3 face = target;
    if (!Bird) face.y = t.position().y;
    // Looking at its own position would give no direction, so the turn is skipped when the goal is
    // within about 0.001 units.
    if ((face - t.position()).sqrLength() > 1e-6f) t.lookAt(face);
    return Vec3::distance(t.position(), target) <= Distance;
}

void AnimalAI::onFrame() {
    if (IsAlert) {
        if (Bird) {
            // Clearing IsAlert on arrival ends the run, so the removal in 8 seconds is ordered
            // once and not on every later frame.
            if (runStraight()) {
                IsAlert = false;
                world().destroy(&object(), 8);
            }
        } else if (!Loin) {
            // RunFrom stores the current time here, so the flight is planned anew whenever time
            // has moved on, and not while it stands still.
            if (world().time() > nextTurnTime) RunFrom();
        } else if (runStraight()) {
            IsAlert = false;
            setParam("Run", false);
            startSequence(Levelfailedattack());
        }
    }
    // The offset shrinks by a share of itself each frame, so the fall slows near the ground. With
    // fallingSpeed 2 and a frame of 0.02 s the share is 0.04, and an offset of 10 becomes 9.6. The
    // clamp keeps a long frame from taking it below zero.
    if (Bird && die) {
        if (platform::NavAgent* agent = myNMagent.get()) {
            float t = platform::clamp01(fallingSpeed * world().deltaTime());
            agent->baseOffset = agent->baseOffset + (0.0f - agent->baseOffset) * t;
        }
    }
}

// The flight point lies multiplyBy units from the animal, on the line leading away from the
// player. An animal at x = 10 with the player at x = 4 and multiplyBy 20 aims for x = 30, then
// takes a walkable point within 5 units of that.
void AnimalAI::RunFrom() {
    startTransform = Ref<SceneObject>(&object());
    SceneObject* from = player.get();
    platform::NavAgent* agent = myNMagent.get();
    if (!from || !agent) return;  // nothing to flee from, or no way to move: it stays
    Vec3 here = transform().position();
    Vec3 dir = (here - from->transform().position()).normalized();
    // An animal exactly on the player's position has no direction away, so it takes the fixed
    // forward one.
    if (dir.sqrLength() == 0) dir = Vec3::forward();
    Vec3 flight = here + dir * multiplyBy;
    platform::Navigation& nav = platform::Navigation::of(world());
    uint32_t mask = 1u << nav.areaFromName("Walkable");
    platform::NavHit hit;
    bool found = nav.samplePosition(flight, hit, 5.0f, mask);
    nextTurnTime = static_cast<float>(world().time());
    // with no walkable point near the flight point the animal keeps its last destination
    if (found) agent->setDestination(hit.position);
}

// The guard at the top lets one death count once, however often this is called. The tag then
// decides between a counted kill and a failed level, and the bird's fall is prepared last. While
// the manager's callback runs, isDead() is still false.
void AnimalAI::Dead() {
    if (die) return;
    IsAlert = false;
    setParam("Die", true);
    if (object().compareTag("Hunt")) {
        if (AnimalManager* manager = AnimalManager::_instance.get()) manager->AnimalKillCallBack();
        else sceneFault("AnimalManager._instance", "no animal roster in the scene; the kill is not counted");
    } else {
        if (GameManager* gm = GameManager::instance.get()) gm->intruptComp = true;
        // The removal after 4 seconds leaves room for the 3-second wait in Levelfails, which runs
        // on this same object.
        world().destroy(&object(), 4);
        startSequence(Levelfails());
        WrongHit = true;
    }
    invoke("FalseDead", 0.2);
    die = true;
    if (Bird) {
        // a bird shot out of the sky sinks from where it is
        if (platform::NavAgent* agent = myNMagent.get(); agent && !agent->updatePosition) {
            // The straight flight moved the object without the agent, so its height above the
            // ground must become the agent's offset before the agent takes the position back. A
            // bird at height 14 over ground at 2 gets an offset of 12, which onFrame then shrinks.
            platform::NavHit ground;
            if (platform::Navigation::of(world()).samplePosition(transform().position(), ground, 1000.0f))
                agent->baseOffset = transform().position().y - ground.position.y;
            agent->updatePosition = true;
        }
    }
}

void AnimalAI::FalseDead() {
    cancelInvoke("FalseDead");
    setParam("Die", false);
}

// Started by onFrame when a lion arrives. The controller is looked up after the wait, since it may
// have gone in the meantime.
Sequence AnimalAI::Levelfailedattack() {
    setParam("Attack", true);
    co_await platform::waitSeconds(3);
    if (GameManager* gm = GameManager::instance.get()) gm->LevelFailedFor(static_cast<int32_t>(FailCause::LionAttack));
    co_await platform::nextFrame();
}

Sequence AnimalAI::Levelfails() {
    co_await platform::waitSeconds(3);
    if (GameManager* gm = GameManager::instance.get()) gm->LevelFailedFor(static_cast<int32_t>(FailCause::WrongAnimal));
    co_await platform::nextFrame();
}

void AnimalAI::describe(platform::TypeBuilder<AnimalAI>& d) {
    d.internal("anim", &AnimalAI::anim)
        .internal("IsAlert", &AnimalAI::IsAlert)
        .internal("die", &AnimalAI::die)
        .field("Bird", &AnimalAI::Bird)
        .field("Loin", &AnimalAI::Loin)
        .internal("RightHit", &AnimalAI::RightHit)
        .internal("WrongHit", &AnimalAI::WrongHit)
        .internal("MissHit", &AnimalAI::MissHit)
        .field("MoveTo", &AnimalAI::MoveTo)
        .field("speed", &AnimalAI::speed)
        .field("fallingSpeed", &AnimalAI::fallingSpeed)
        .internal("player", &AnimalAI::player)
        .internal("myNMagent", &AnimalAI::myNMagent)
        .internal("nextTurnTime", &AnimalAI::nextTurnTime)
        .field("Distance", &AnimalAI::Distance)
        .internal("startTransform", &AnimalAI::startTransform)
        .field("multiplyBy", &AnimalAI::multiplyBy)
        .field("alertTime", &AnimalAI::alertTime);
    // Dead schedules FalseDead by its name as a string, so the name registered here must stay
    // equal to that one.
    d.method("Alert", &AnimalAI::Alert)
        .method("Dead", &AnimalAI::Dead)
        .method("FalseDead", &AnimalAI::FalseDead)
        .method("RunFrom", &AnimalAI::RunFrom);
}

}  // namespace game
