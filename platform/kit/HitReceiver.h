#pragma once

#include "platform/audio/AudioSystem.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace platform {

class Bullet;

/// Base of the receivers on body colliders. The bullet calls `OnHit` for each collider it
/// strikes; the base's own handling adds the impact effects (and pushes a rigid body).
class HitReceiver : public Component {
public:
    int32_t bodyPart = 0;                    ///< body-part code passed on with every damage report
    const AudioClip* impactSound = nullptr;  ///< what a bullet striking it sounds like (flesh)

    virtual void OnHit(const RaycastHit& hit, Bullet& bullet);
    /// The kit's own hit handling: push on a rigid body, the impact at the point (an event for
    /// the front end; its sound from a short-lived object there). `body`: the impact shows as a
    /// wound on a living body; a dead one's takes the bullet as plain flesh.
    void impactEffects(const RaycastHit& hit, Bullet& bullet, bool body = true);
    static void describe(TypeBuilder<HitReceiver>& d);
};

}  // namespace platform
