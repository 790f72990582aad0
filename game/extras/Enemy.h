// A wandering enemy driven by the character controller: at random intervals it decides to run
// toward a random point of a square around the world origin or to stand, turns smoothly toward
// that point, blends its running and standing clips, and falls under its own gravity.
#pragma once

#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Describe.h"
#include "platform/physics/Physics.h"

namespace game {

class Enemy : public platform::Component {
public:
    float GravityMult = 1;
    float Slip = 10;
    platform::Ref<platform::ClipPlayer> animation;
    float Speed = 3;
    float PatolDistance = 200;
    float AiDelayMax = 10;
    float AiDelayMin = 1;
    std::vector<const platform::AudioClip*> footstepSound;
    platform::Vec3 targetPosition;
    std::string RunPose = "Run";
    std::string IdlePose = "Idle";
    float DistanceToGround = 0.1f;

    void onStart() override;
    void onFrame() override;
    /// The ground test: the controller touches ground, or a short ray down from the middle of
    /// the collider's bounds hits something.
    bool GroundChecking();
    /// Killed (its damage holder is dead, seen at its next step): the wanderer is done. Its object goes at the end of
    /// the frame (the carcass the damage holder placed lies where it fell), and its place in the spawner's count is
    /// free.
    void Dead();
    static void describe(platform::TypeBuilder<Enemy>& d);

private:
    float fallvelocity = 0;
    platform::Vec3 moveDirection;
    int32_t state = 0;
    float timethink = 0;
    platform::Ref<platform::CharacterController> characterController;
    bool isGrounded = false;
};

}  // namespace game
