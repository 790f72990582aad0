/*
 * Derives world poses from local ones on demand and caches them. Setters store local values and
 * mark the subtree dirty; the next world read walks up to the nearest clean ancestor and
 * recomputes downwards from there. The dirty_ and cleanBelow_ flags must stay in step, since
 * marking stops early wherever cleanBelow_ says no child has been read.
 */
#include "platform/core/Transform.h"

#include "platform/core/SceneObject.h"

#include <vector>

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
// A zero scale flattens an axis and cannot be inverted; 0 keeps infinities and NaN out of local
// positions.
float safeDiv(float a, float b) { return b == 0.0f ? 0.0f : a / b; }
}  // namespace

void Transform::markSubtreeDirty() {
    // a clean transform turning dirty is the only way its pose changes: count it
    dirty_ = true;
    // Several sets between two reads count once, because changed() skips a transform that is
    // already dirty.
    ++poseVersion_;
    if (!cleanBelow_) return;  // every child is dirty already, and so all below them
    cleanBelow_ = false;
    for (auto& c : object_->children())
        if (!c->transform().dirty_) c->transform().markSubtreeDirty();
}

const Transform::WorldPose& Transform::world() const {
    if (!dirty_) return world_;
    // the dirty run of ancestors, then down from the first clean one (or the top)
    thread_local std::vector<const Transform*> chain;
    chain.clear();
    for (const Transform* t = this; t && t->dirty_; t = t->parent()) chain.push_back(t);
    // Runs from the topmost dirty ancestor down, so p->world_ is up to date when a child uses it.
    // With a parent at (10,0,0), unrotated and scaled by 2, local (1,0,0) becomes (12,0,0).
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Transform& t = **it;
        WorldPose& w = t.world_;
        if (const Transform* p = t.parent()) {
            p->cleanBelow_ = true;  // its next change must reach this one
            const WorldPose& pw = p->world_;
            w.pos = pw.pos + pw.rot * Vec3::scale(pw.scale, t.localPosition_);
            w.rot = pw.rot * t.localRotation_;
            w.scale = Vec3::scale(pw.scale, t.localScale_);
        } else {
            w = {t.localPosition_, t.localRotation_, t.localScale_};
        }
        t.dirty_ = false;
    }
    return world_;
}

Vec3 Transform::position() const { return world().pos; }
Quat Transform::rotation() const { return world().rot; }
Vec3 Transform::lossyScale() const { return world().scale; }

void Transform::setPosition(const Vec3& worldPosition) {
    if (Transform* p = parent()) {
        localPosition_ = p->inverseTransformPoint(worldPosition);
    } else {
        localPosition_ = worldPosition;
    }
    changed();
}

void Transform::setRotation(const Quat& worldRotation) {
    if (Transform* p = parent()) {
        // Normalizing keeps rounding in the product from drifting the quaternion's length.
        localRotation_ = (p->rotation().inverse() * worldRotation).normalized();
    } else {
        localRotation_ = worldRotation.normalized();
    }
    changed();
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    const WorldPose& w = world();
    return w.pos + w.rot * Vec3::scale(w.scale, local);
}

// Undoes transformPoint in reverse: offset, rotation, then scale. For a transform at (10,0,0) with
// scale 2 and no rotation, (12,0,0) gives (1,0,0).
Vec3 Transform::inverseTransformPoint(const Vec3& worldPoint) const {
    const WorldPose& w = world();
    Vec3 v = w.rot.inverse() * (worldPoint - w.pos);
    return {safeDiv(v.x, w.scale.x), safeDiv(v.y, w.scale.y), safeDiv(v.z, w.scale.z)};
}

void Transform::lookAt(const Vec3& worldTarget, const Vec3& worldUp) {
    Vec3 d = worldTarget - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (d.sqrLength() < 1e-12f) return;
    setRotation(Quat::lookRotation(d, worldUp));
}

}  // namespace platform
