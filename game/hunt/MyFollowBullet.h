// Turns the follow camera rig on the same object toward the bullet once a shot has been fired.
#pragma once

#include "platform/reflect/Describe.h"

namespace game {

class MyFollowBullet : public platform::Component {
public:
    platform::Ref<platform::SceneObject> Target;

    /// Bound by the scene to the shooting event.
    void OnBulletFire();
    static void describe(platform::TypeBuilder<MyFollowBullet>& d);
};

}  // namespace game
