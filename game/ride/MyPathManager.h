// The route of a driving level: shows one checkpoint at a time and moves on to the next when
// the vehicle passes the current one, so the checkpoints can only be passed in order.
#pragma once

#include <vector>

#include "game/checks/LevelScene.h"
#include "platform/core/Describe.h"

namespace game {

class MyPathManager : public platform::Component {
public:
    std::vector<platform::Ref<platform::Transform>> CheckPoint;
    std::vector<platform::Ref<platform::Transform>> CheckPointChild;
    int32_t co = 0;
    int32_t count = 0;
    int32_t Levelno = 0;
    static platform::Ref<MyPathManager> _instance;
    platform::Ref<platform::Transform> Target;

    void onCreated() override;
    /// The route ends at the drop zone: once the level is in place, say if it has none.
    void onStart() override;
    /// Advance by one checkpoint unless the current one is the last; the current checkpoint.
    platform::Ref<platform::Transform> NextCheckPoint();
    /// What a level with a route needs: its checkpoints, a drop, the car's driver as the player.
    static void levelNeeds(LevelScene& scene);
    /// Something in the scene switches `target` on: an activation lists it, or a binding (of a
    /// trigger, a timer, a button) shows or toggles a switch of it.
    static bool switchedOn(const LevelScene& scene, const platform::SceneObject& target);

    static void describe(platform::TypeBuilder<MyPathManager>& d);
};

}  // namespace game
