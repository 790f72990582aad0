#include "platform/camera/Camera.h"

#include <cmath>

namespace platform {

Camera* Camera::current(World& w) {
    Camera* best = nullptr;
    // asked several times a frame: the world's list of cameras, not a walk over every object
    if (const TypeInfo* type = w.types().of<Camera>()) {
        for (Component* c : w.componentsOf(*type)) {
            auto* cam = static_cast<Camera*>(c);
            if (cam->object().activeInHierarchy() && cam->enabled() && (!best || cam->depth > best->depth)) best = cam;
        }
        return best;
    }
    w.forEachObject([&](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto& c : o.components())
            if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam->enabled() && (!best || cam->depth > best->depth))
                best = cam;
    });
    return best;
}

Vec3 Camera::viewportPoint(const Vec3& point) const {
    const Transform& t = transform();
    const Vec3 local = t.rotation().inverse() * (point - t.position());
    const Screen& screen = world().screen();
    const float aspect = screen.height > 0 ? static_cast<float>(screen.width) / static_cast<float>(screen.height) : 16.0f / 9.0f;
    const float tanHalf = std::tan(fieldOfView * 0.5f * 3.14159265f / 180.0f);
    float nx, ny;
    if (local.z > 1e-4f) {
        nx = local.x / (local.z * tanHalf * aspect);
        ny = local.y / (local.z * tanHalf);
    } else {
        // beside or behind: only the side counts, pushed well past the edge
        const float len = std::sqrt(local.x * local.x + local.y * local.y);
        nx = len > 1e-6f ? local.x / len * 1000.0f : 1000.0f;
        ny = len > 1e-6f ? local.y / len * 1000.0f : 0.0f;
    }
    return {0.5f + 0.5f * nx, 0.5f - 0.5f * ny, local.z};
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
