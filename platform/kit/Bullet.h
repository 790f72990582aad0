#pragma once

#include "platform/audio/AudioSystem.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace platform {

/// A bullet in flight, on an object tagged "Bullet". It moves every frame, drops under
/// `gravity`, and reports every collider on its path to the hit receiver on it.
class Bullet : public Component {
public:
    int32_t damage = 50;
    int32_t hitForce = 20;
    float speed = 320;
    float gravity = 9.81f;
    float lifetime = 6;   ///< seconds of game time before it is removed
    int32_t maxHits = 1;  ///< colliders it may strike before it stops
    Vec3 startPoint;      ///< where it was fired from
    Vec3 velocity;
    Ref<SceneObject> shooter;  ///< whose colliders it passes through (the one who fired it)

    const AudioClip* impactSound = nullptr;  ///< struck ground sounds like this (a hit receiver has its own)

    /// Its direction of travel.
    Vec3 forward() const { return transform().forward(); }
    int32_t hits() const { return hits_; }
    /// Where it would strike if nothing moved meanwhile: its flight stepped ahead by `step`
    /// seconds at a time for at most `seconds`, passing its shooter's colliders as it does.
    /// False when it would strike nothing.
    bool predictHit(RaycastHit& out, float seconds = 3, float step = 1.0f / 60) const;

    void onCreated() override;
    void onStart() override;
    void onFrame() override;
    static void describe(TypeBuilder<Bullet>& d);

private:
    double startTime_ = 0;
    int32_t hits_ = 0;
    bool spent_ = false;
};

}  // namespace platform
