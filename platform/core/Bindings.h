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

/// Moves its object along the children of `path` (in child order, looping), at `speed`, facing
/// the way it goes: turning there at once, or at most `turnRate` degrees a second, so what it
/// carries (a rider looking out) swings round a corner rather than jumping. Game code stops and
/// starts it through `moving`.
class PathFollower : public Component {
public:
    Ref<SceneObject> path;
    float speed = 4;
    float turnRate = 0;  ///< degrees a second; 0 turns at once
    bool loop = true;
    bool moving = true;
    int32_t next = 0;

    void onFrame() override;
    static void describe(TypeBuilder<PathFollower>& d);
};

}  // namespace platform
