#include "game/hunt/MyFollowBullet.h"

#include "platform/camera/Camera.h"

namespace game {

void MyFollowBullet::OnBulletFire() {
    platform::SceneObject* bullet = world().findWithTag("Bullet");
    if (!bullet) return;  // no bullet in flight: the rig keeps its target
    Target = platform::Ref<platform::SceneObject>(bullet);
    if (auto* rig = getComponent<platform::FollowCamera>()) {
        rig->setTarget(Target);
    } else {
        sceneFault("OnBulletFire", "no follow camera rig on this object; nothing follows the bullet");
    }
}

void MyFollowBullet::describe(platform::TypeBuilder<MyFollowBullet>& d) {
    d.field("Target", &MyFollowBullet::Target);
    d.method("OnBulletFire", &MyFollowBullet::OnBulletFire);
}

}  // namespace game
