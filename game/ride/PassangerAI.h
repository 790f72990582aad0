// A passenger of an escort level: once told to go it walks in a straight line to its point, and
// its figure is hidden when it arrives.
#pragma once

#include "platform/anim/Animation.h"
#include "platform/core/Describe.h"

namespace game {

class PassangerAI : public platform::Component {
public:
    static platform::Ref<PassangerAI> instance;
    platform::Ref<platform::Transform> MoveToPoint;
    float Speed = 0;
    float PointDistance = 0;
    platform::Ref<platform::SceneObject> Boy;

    void onStart() override;
    void onFrame() override;
    void MoveTowards();
    /// Told to go: on its way to its point, or there.
    bool isLeaving() const { return MoveToCube; }
    static void describe(platform::TypeBuilder<PassangerAI>& d);

private:
    bool MoveToCube = false;
    platform::Ref<platform::StateMachine> anim;
};

}  // namespace game
