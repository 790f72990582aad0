// Scene-data components that need nothing but the scene: one that switches objects on and off as
// its own becomes active, and one that moves its object along a path. (The bindings that call
// described methods are in ui/Bindings.h and physics/TriggerBinding.h.)
#pragma once

#include <vector>

#include "platform/core/Describe.h"

namespace platform {

/// When its object becomes active it switches others on and off: how a level's content root puts
/// the scene into the level's mode (driving, on foot) as it is switched on.
class ActivateOnEnable : public Component {
public:
    std::vector<Ref<SceneObject>> activate;
    std::vector<Ref<SceneObject>> deactivate;

    void onEnabled() override;
    static void describe(TypeBuilder<ActivateOnEnable>& d);
};

/// Drives its object along the children of `path` (in child order, looping) the way a vehicle
/// does: it goes where it faces, at `speed`, and turns toward the point ahead by at most
/// `turnRate` degrees a second (0: at once), taking the next point once it is within `lookAhead`
/// so that corners are rounded and what it carries (a rider looking out) swings round rather than
/// jumping; it slows into a sharp turn. Without `loop` it comes to rest exactly on the last point.
/// Game code stops and starts it through `moving`.
class PathFollower : public Component {
public:
    Ref<SceneObject> path;
    float speed = 4;
    float turnRate = 0;   ///< degrees a second; 0 turns at once
    float lookAhead = 0;  ///< metres: how far from a point it already heads for the next (0: from the point)
    bool loop = true;
    bool moving = true;
    int32_t next = 0;

    void onFrame() override;
    static void describe(TypeBuilder<PathFollower>& d);
};

}  // namespace platform
