// The behaviour of every huntable animal. It hears every shot; on levels 0 and 3 it takes alarm a
// set time after a shot and acts by its kind: a ground animal flees over the navigation mesh, a
// bird flies to the object named "MoveTowards", a lion charges the player. Its death counts as
// quarry (tag "Hunt") or fails the level.
#pragma once

#include "platform/anim/Animation.h"
#include "platform/core/Describe.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/Navigation.h"

namespace game {

class AnimalAI : public platform::Component {
public:
    bool Bird = false;
    bool Loin = false;
    platform::Ref<platform::SceneObject> MoveTo;
    float speed = 0;
    float fallingSpeed = 0;
    float Distance = 0;  ///< how far short of its goal a straight run (a lion's charge, a bird's flight) ends
    float multiplyBy = 0;
    float alertTime = 0;

    void onStart() override;
    void onFrame() override;

    /// The shot-heard handler.
    void Alert();
    /// Called by the death hand-off when the hit points are used up; runs once.
    void Dead();
    /// Ends the "Die" pulse.
    void FalseDead();
    /// Plans the flight of a ground animal, away from the player.
    void RunFrom();

    bool isAlert() const { return IsAlert; }
    bool isDead() const { return die; }
    /// On levels 0 and 3 the first shot alarms the herd: it runs, and the kills are checked in time.
    static bool herdTakesAlarm(int32_t level) { return level == 0 || level == 3; }

    static void describe(platform::TypeBuilder<AnimalAI>& d);

private:
    platform::Sequence OnAlertBehavoir();
    platform::Sequence Levelfailedattack();
    platform::Sequence Levelfails();
    /// The straight-line run of birds and lions toward `MoveTo`; true on arrival.
    bool runStraight();
    void setParam(const char* name, bool value);
    int32_t levelNumber();

    platform::Ref<platform::StateMachine> anim;
    bool IsAlert = false;
    bool die = false;
    bool RightHit = false, WrongHit = false, MissHit = false;
    platform::Ref<platform::SceneObject> player;
    platform::Ref<platform::NavAgent> myNMagent;
    float nextTurnTime = 0;
    platform::Ref<platform::SceneObject> startTransform;
};

}  // namespace game
