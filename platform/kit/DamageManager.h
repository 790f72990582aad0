#pragma once

#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"

namespace platform {

/// Hit points of a target. A death happens once, on the frame after the hit points run out:
/// a dead-body replica may take the target's place, then (for targets that are not the player)
/// the world's kit hands the death over. A hit it survives makes its body flinch away from the
/// shot; every hit sounds its cry on the target's audio source.
class DamageManager : public Component {
public:
    int32_t hitPoints = 100;
    int32_t scoreValue = 10;
    bool isPlayer = false;
    std::vector<Ref<SceneObject>> deadBodies;  ///< templates of dead-body replicas
    float deadBodyLifetime = 10;
    const AudioClip* hitSound = nullptr;  ///< the target's cry when hit, on its object's audio source
    Ref<Transform> flinchBody;            ///< what flinches; the first child carrying a renderer when empty
    /// The body's colliders, tilted with it so a shot meets the body where it is drawn; the
    /// first other child holding a collider (the hitboxes) when empty.
    Ref<Transform> flinchColliders;
    float flinchDegrees = 9;
    float flinchTime = 0.35f;  ///< seconds of game time

    // the last hit's details
    Vec3 lastPush;
    Ref<SceneObject> lastHitObject;
    float lastDistance = 0;
    int32_t lastBodyPart = 0;

    /// Lower the hit points by `damage`. With none left already it changes nothing and returns
    /// true; otherwise it keeps the hit's details and returns whether fewer than 1 are left.
    bool applyDamage(int32_t damage, const Vec3& push, SceneObject* hitObject, float distance, int32_t bodyPart);
    bool dead() const { return dead_; }
    bool flinching() const { return flinchStart_ >= 0; }

    void onFrame() override;
    static void describe(TypeBuilder<DamageManager>& d);

private:
    void die();
    void startFlinch(const Vec3& push);
    void flinch();
    bool dead_ = false;
    double flinchStart_ = -1;  // game time; -1: still
    Vec3 flinchAxis_;          // in the body's parent frame
    Vec3 restPosition_;
    Quat restRotation_;
    Vec3 collidersRestPosition_;
    Quat collidersRestRotation_;
    void poseColliders(const Quat& tilt, const Vec3& shift);
};

}  // namespace platform
