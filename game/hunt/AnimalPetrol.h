// Patrols and escapes that an animal makes on its own, without a shot, 8 seconds after "OK":
// a waypoint circuit on level 13; a straight run to an escape goal on levels 1, 3, 6, 8 and 12
// (arrival fails the level 3 seconds later); and on level 1 a lion that catches its prey.
#pragma once

#include <vector>

#include "game/checks/LevelScene.h"
#include "platform/anim/Animation.h"
#include "platform/core/Describe.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/Navigation.h"

namespace game {

class AnimalPetrol : public platform::Component {
public:
    std::vector<platform::Ref<platform::SceneObject>> MovetoW;
    platform::Ref<platform::SceneObject> MoveTo;
    float speed = 0;
    int32_t Distance = 0;
    bool isLion = false;
    bool chassing = false;

    void onStart() override;
    void onFrame() override;

    /// Start delay and the stand at each waypoint: 8 seconds, then moving.
    platform::Sequence AniPetrol();
    /// 3 seconds after an arrival the level fails.
    platform::Sequence LevelF();

    bool moving() const { return MoveToWard; }
    /// Where an animal goes on its own on a level: round the waypoint circuit (levels 0 and 13),
    /// straight to the escape goal named "MoveTowards" (levels 1, 3, 8 and 12) or tagged so (level 6),
    /// and on level 1 a lion after the stag.
    enum class Errand { None, Circuit, NamedGoal, TaggedGoal, Stag };
    static Errand errandOn(int32_t level, bool lion);
    /// What the patrols of the roster's animals search for when they start.
    static void levelNeeds(LevelScene& scene);

    static void describe(platform::TypeBuilder<AnimalPetrol>& d);

private:
    void FalseDie();
    /// One straight step toward `goal`, facing it, with `param` on; true on arrival.
    bool stepToward(platform::SceneObject& goal, const char* param);
    void setParam(platform::StateMachine* sm, const char* name, bool value);
    int32_t levelNumber();
    /// The player has pressed "OK" (or the scene has no gameplay controller to press it on).
    bool levelUnderWay();

    bool MoveToWard = false;
    platform::Ref<platform::StateMachine> ani;
    int32_t count = 0;
    int32_t Levelno = -1;
    platform::Ref<platform::StateMachine> prey_;  // the state machine of the animal a lion caught
    platform::Ref<platform::NavAgent> agent_;     // the animal's own agent, if it has one
    bool hadGoal_ = false;                        // a goal was there once: one gone since was taken (shot) on the way
};

}  // namespace game
