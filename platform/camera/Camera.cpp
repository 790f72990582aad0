#include "platform/camera/Camera.h"

namespace platform {

Camera* Camera::current(World& w) {
    Camera* best = nullptr;
    w.forEachObject([&](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto& c : o.components())
            if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam->enabled() && (!best || cam->depth > best->depth))
                best = cam;
    });
    return best;
}

void Camera::describe(TypeBuilder<Camera>& d) {
    d.engine()
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("depth", &Camera::depth)
        .field("background", &Camera::background);
}

void FollowCamera::setTarget(Ref<SceneObject> t) { target = std::move(t); }

void FollowCamera::onLateFrame() {
    SceneObject* t = target.get();
    if (!t) return;
    Transform& me = transform();
    Vec3 tp = t->transform().position();
    Vec3 back = t->transform().forward();
    back.y = 0;
    back = back.normalized();
    if (back.sqrLength() == 0) back = Vec3::forward();
    Vec3 want = tp - back * distance + Vec3{0, height, 0};
    float k = clamp01(smoothing * world().unscaledDeltaTime());
    me.setPosition(Vec3::lerp(me.position(), want, k));
    me.lookAt(tp);
}

void FollowCamera::describe(TypeBuilder<FollowCamera>& d) {
    d.engine()
        .field("target", &FollowCamera::target)
        .field("distance", &FollowCamera::distance)
        .field("height", &FollowCamera::height)
        .field("smoothing", &FollowCamera::smoothing);
    d.method("setTarget", &FollowCamera::setTarget);
}

}  // namespace platform
