// The scripted-scene walker: stands until cued, walks to its point with its walking animation,
// and is removed a second after it arrives.
#pragma once

#include "platform/anim/Animation.h"
#include "platform/core/Describe.h"

namespace game {

class UsmenMove : public platform::Component {
public:
    static platform::Ref<UsmenMove> instan;
    platform::Ref<platform::Transform> MoveTo;
    float speed = 0;
    int32_t Distance = 0;

    void onStart() override;
    void onFrame() override;
    /// The cue: start walking.
    void MoveCut();
    static void describe(platform::TypeBuilder<UsmenMove>& d);

private:
    bool MoveToWard = false;
    platform::Ref<platform::StateMachine> ani;
    int32_t count = 0;
};

}  // namespace game
