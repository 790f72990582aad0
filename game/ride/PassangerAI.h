// A passenger of an escort level: it rides in its seat in the car, seated, until it is told to
// go, then steps out beside the car, walks in a straight line to its point, facing it, and its
// figure is hidden when it arrives. A point behind the car (where the chase camera is) is walked
// to mirrored ahead of it: the player watches him go, not his back walking into the lens.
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
    /// Where it rides until it is told to go (a place in the car); none: it waits where it is.
    platform::Ref<platform::Transform> Seat;
    /// Where it stands when it gets out (beside its seat); none: it starts its walk from the seat.
    platform::Ref<platform::Transform> StepOut;

    void onStart() override;
    void onFrame() override;
    /// Riding: kept in its seat after the car has moved this frame.
    void onLateFrame() override;
    void MoveTowards();
    /// Told to go: on its way to its point, or there.
    bool isLeaving() const { return MoveToCube; }
    /// Still to be dropped off: the post it is to be dropped at (the object that holds its point)
    /// while that post is live and it has not been told to go; otherwise null.
    platform::SceneObject* waitingPost() const;
    static void describe(platform::TypeBuilder<PassangerAI>& d);

private:
    /// The figure's clip: "Sit" while riding, none (walk or idle as it moves) once it is out.
    void seated(bool on);
    /// Where the walk ends: its point, or that point mirrored ahead of the car it left.
    platform::Vec3 walkGoal() const;
    bool MoveToCube = false;
    bool mirrored_ = false;   // the walk goes to the point mirrored ahead of the car
    platform::Vec3 carAt_{};  // the step-out point and the car's heading there, for the mirror
    platform::Vec3 carAhead_{};
    platform::Ref<platform::StateMachine> anim;
};

}  // namespace game
