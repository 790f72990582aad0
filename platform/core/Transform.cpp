#include "platform/core/Transform.h"

#include "platform/core/SceneObject.h"

namespace platform {

detail::Anchor* anchorOf(const Transform* t) { return t ? t->object().anchor() : nullptr; }

Transform* Transform::parent() const {
    SceneObject* p = object_->parent();
    return p ? &p->transform() : nullptr;
}
size_t Transform::childCount() const { return object_->childCount(); }
Transform* Transform::child(size_t i) const {
    SceneObject* c = object_->child(i);
    return c ? &c->transform() : nullptr;
}

namespace {
struct Pose {
    Vec3 pos;
    Quat rot;
    Vec3 scale{1, 1, 1};
};
// World pose folded from the top-level ancestor down.
Pose worldPose(const Transform& t) {
    const Transform* chain[64];
    int n = 0;
    for (const Transform* p = &t; p && n < 64; p = p->parent()) chain[n++] = p;
    Pose w;
    for (int i = n - 1; i >= 0; --i) {
        const Transform* c = chain[i];
        w.pos = w.pos + w.rot * Vec3::scale(w.scale, c->localPosition());
        w.rot = w.rot * c->localRotation();
        w.scale = Vec3::scale(w.scale, c->localScale());
    }
    return w;
}
float safeDiv(float a, float b) { return b == 0.0f ? 0.0f : a / b; }
}  // namespace

Vec3 Transform::position() const { return parent() ? worldPose(*this).pos : localPosition_; }
Quat Transform::rotation() const { return parent() ? worldPose(*this).rot : localRotation_; }
Vec3 Transform::lossyScale() const { return parent() ? worldPose(*this).scale : localScale_; }

void Transform::setPosition(const Vec3& world) {
    if (Transform* p = parent()) {
        localPosition_ = p->inverseTransformPoint(world);
    } else {
        localPosition_ = world;
    }
}

void Transform::setRotation(const Quat& world) {
    if (Transform* p = parent()) {
        localRotation_ = (p->rotation().inverse() * world).normalized();
    } else {
        localRotation_ = world.normalized();
    }
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    Pose w = worldPose(*this);
    return w.pos + w.rot * Vec3::scale(w.scale, local);
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    Pose w = worldPose(*this);
    Vec3 v = w.rot.inverse() * (world - w.pos);
    return {safeDiv(v.x, w.scale.x), safeDiv(v.y, w.scale.y), safeDiv(v.z, w.scale.z)};
}

void Transform::lookAt(const Vec3& worldTarget, const Vec3& worldUp) {
    Vec3 d = worldTarget - position();
    if (d.sqrLength() < 1e-12f) return;
    setRotation(Quat::lookRotation(d, worldUp));
}

}  // namespace platform
