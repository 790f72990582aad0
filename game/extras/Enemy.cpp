#include "game/extras/Enemy.h"

#include <algorithm>

#include "platform/kit/DamageManager.h"

namespace game {

using platform::Vec3;

void Enemy::onStart() {
    if (!animation) animation = platform::Ref<platform::ClipPlayer>(getComponent<platform::ClipPlayer>());
    characterController = platform::Ref<platform::CharacterController>(getComponent<platform::CharacterController>());
    if (!characterController)
        sceneFault("characterController", "the enemy has no character controller; it cannot move");
    if (animation) animation->playQueued(IdlePose);
}

bool Enemy::GroundChecking() {
    auto* collider = getComponent<platform::Collider>();
    if (!collider) return false;
    if (characterController && characterController->isGrounded()) return true;
    platform::RaycastHit hit;
    return platform::Physics::of(world()).raycast(collider->bounds().center(), Vec3::down(), DistanceToGround + 0.1f,
                                                  hit);
}

void Enemy::onFrame() {
    // killed by a shot: the damage holder has scored it, hidden its body and laid its carcass
    if (const auto* holder = getComponent<platform::DamageManager>(); holder && holder->dead()) {
        Dead();
        return;
    }
    const float dt = world().deltaTime();
    platform::Random& rnd = world().random();
    // 1. decide, at random intervals, where to run or whether to stand
    if (timethink <= 0) {
        targetPosition.x = rnd.range(-PatolDistance, PatolDistance);
        targetPosition.z = rnd.range(-PatolDistance, PatolDistance);
        targetPosition.y = 0;
        timethink = rnd.range(AiDelayMin, AiDelayMax);
        state = rnd.range(0, 2);
    } else {
        timethink -= dt;
    }
    // 2. ground
    isGrounded = GroundChecking();
    // 3. heading toward the target at the walker's own height
    platform::Transform& t = transform();
    targetPosition.y = t.position().y;
    Vec3 heading = (targetPosition - t.position()).normalized();
    // 4. turn
    t.setRotation(platform::Quat::nlerp(t.rotation(), platform::Quat::lookRotation(heading, Vec3::up()),
                                        std::min(5.0f * dt, 1.0f)));
    // 5. move direction, with the clips asked for on every frame of the state
    if (state == 0) {
        if (animation) animation->crossFade(RunPose, 0.3f);
        moveDirection = moveDirection + (heading - moveDirection) * platform::clamp01(Slip * dt);
    } else {
        if (animation) animation->crossFade(IdlePose, 0.3f);
        moveDirection = Vec3::zero();
    }
    // 6. move; the fall speed rides in the vertical part, scaled by the speed too
    moveDirection.y = fallvelocity;
    if (platform::CharacterController* cc = characterController.get()) cc->move(moveDirection * Speed * dt);
    // 7. gravity: the fall speed only changes while the ground test fails, and is never reset
    if (!isGrounded) fallvelocity += GravityMult * -90.0f * dt;
}

void Enemy::Dead() {
    setEnabled(false);  // no further step or decision this frame
    world().destroy(&object());
}

void Enemy::describe(platform::TypeBuilder<Enemy>& d) {
    d.field("GravityMult", &Enemy::GravityMult)
        .field("Slip", &Enemy::Slip)
        .internal("fallvelocity", &Enemy::fallvelocity)
        .internal("moveDirection", &Enemy::moveDirection)
        .field("animation", &Enemy::animation)
        .field("Speed", &Enemy::Speed)
        .field("PatolDistance", &Enemy::PatolDistance)
        .field("AiDelayMax", &Enemy::AiDelayMax)
        .field("AiDelayMin", &Enemy::AiDelayMin)
        .field("footstepSound", &Enemy::footstepSound)
        .field("targetPosition", &Enemy::targetPosition)
        .field("RunPose", &Enemy::RunPose)
        .field("IdlePose", &Enemy::IdlePose)
        .internal("state", &Enemy::state)
        .internal("timethink", &Enemy::timethink)
        .internal("characterController", &Enemy::characterController)
        .field("DistanceToGround", &Enemy::DistanceToGround)
        .internal("isGrounded", &Enemy::isGrounded);
    d.method("GroundChecking", &Enemy::GroundChecking);
    d.method("Dead", &Enemy::Dead);
}

}  // namespace game
