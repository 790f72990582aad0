// The goal-seeking walker: from the level's start (the player's "OK") it heads for the object
// tagged "Cube"; if it gets there, the level is lost.
#pragma once

#include "game/checks/LevelScene.h"
#include "platform/anim/Animation.h"
#include "platform/core/Describe.h"

namespace game {

class AutoMove : public platform::Component {
public:
    static platform::Ref<AutoMove> instance;
    platform::Ref<platform::Transform> MoveToPoint;
    float Speed = 0;
    float PointDistance = 0;
    platform::Ref<platform::SceneObject> Boy;

    void onStart() override;
    void onFrame() override;
    /// Sets its flag and nothing more: the walk starts with the first frame regardless.
    void MoveTowards();
    /// What a walker needs: an object tagged "Cube" to walk to.
    static void levelNeeds(LevelScene& scene);

    static void describe(platform::TypeBuilder<AutoMove>& d);

private:
    bool MoveToCube = false;
    platform::Ref<platform::StateMachine> anim;
    bool Isok = true;
};

}  // namespace game
