/*
 * Picks the current camera, projects world points to the viewport, and moves a follow camera
 * behind its target. Each late frame the follow camera eases toward a place behind and above the
 * target; with clearOfTrees set it is then pulled in, along the line from the target, to the first
 * tree box in the way. The trees come from a list gathered once by walking the world and again on
 * setTarget, which is how trees added later are taken in.
 */
#include "platform/camera/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Model.h"
#include "platform/core/Renderer.h"

namespace platform {

Camera* Camera::current(World& w) {
    Camera* best = nullptr;
    // asked several times a frame: the world's list of cameras, not a walk over every object
    if (const TypeInfo* type = w.types().of<Camera>()) {
        for (Component* c : w.componentsOf(*type)) {
            auto* cam = static_cast<Camera*>(c);
            // The comparison is strict, so of several cameras with equal depth the first found
            // wins.
            if (cam->object().activeInHierarchy() && cam->enabled() && (!best || cam->depth > best->depth)) best = cam;
        }
        return best;
    }
    w.forEachObject([&](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto& c : o.components())
            if (auto* cam = dynamic_cast<Camera*>(c.get());
                cam && cam->enabled() && (!best || cam->depth > best->depth))
                best = cam;
    });
    return best;
}

// Points in view run from 0 to 1 on both axes, with y growing downward; z is the distance ahead.
// With a 60 degree field of view tanHalf is about 0.577, so a point 10 ahead and 5.77 up gives ny
// = 1 and lands at y = 0, the top edge.
Vec3 Camera::viewportPoint(const Vec3& point) const {
    const Transform& t = transform();
    const Vec3 local = t.rotation().inverse() * (point - t.position());
    const Screen& screen = world().screen();
    const float aspect =
        screen.height > 0 ? static_cast<float>(screen.width) / static_cast<float>(screen.height) : 16.0f / 9.0f;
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

void FollowCamera::setTarget(Ref<SceneObject> t) {
    target = std::move(t);
    if (clearOfTrees) gatherTrees();
}

namespace {

// Taller than this, a plant's model is a tree one can be inside (grass and bushes are not).
constexpr float kTreeHeight = 2.5f;
// How far the camera keeps from a tree's box.
constexpr float kTreeClearance = 0.3f;

const Model* treeModel(const SceneObject& o) {
    const Renderer* r = o.getComponent<Renderer>();
    const Model* m = r && r->enabled() ? r->model : nullptr;
    if (!m || m->info().category != "plant") return nullptr;
    // The height comes from the model's own bounds, without the object's scale.
    return m->info().boundsMax.y - m->info().boundsMin.y > kTreeHeight ? m : nullptr;
}

// Where a segment from a to b (in the box's space) first enters the box, as a share of it in
// [0, 1]; negative when it misses, or when a is inside already (there is no clear point before).
float entry(const Vec3& a, const Vec3& b, const Vec3& lo, const Vec3& hi) {
    // Each axis narrows the share of the segment that lies between its two faces. Going from x = 0
    // to 10 against a box from 4 to 6, t0 becomes 0.4 and t1 0.6, so the answer is 0.4 if the
    // other axes allow it.
    float t0 = 0, t1 = 1;
    const float pa[3] = {a.x, a.y, a.z}, d[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    const float l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        inside = inside && pa[i] >= l[i] && pa[i] <= h[i];
        // A segment parallel to these faces never crosses them, so it misses unless it starts
        // between them.
        if (std::fabs(d[i]) < 1e-9f) {
            if (pa[i] < l[i] || pa[i] > h[i]) return -1;
            continue;
        }
        float u = (l[i] - pa[i]) / d[i], v = (h[i] - pa[i]) / d[i];
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 > t1) return -1;
    }
    return inside ? -1 : t0;
}

}  // namespace

void FollowCamera::gatherTrees() {
    trees_.clear();
    gathered_ = true;
    world().forEachObject([this](SceneObject& o) {
        if (treeModel(o)) trees_.emplace_back(&o);
    });
}

Vec3 FollowCamera::clearPoint(const Vec3& from, const Vec3& to) const {
    float nearest = 1;
    for (const Ref<SceneObject>& ref : trees_) {
        const SceneObject* o = ref.get();
        const Model* m = o && o->activeInHierarchy() ? treeModel(*o) : nullptr;
        if (!m) continue;
        const Transform& t = o->transform();
        const Vec3 pad{kTreeClearance, kTreeClearance, kTreeClearance};
        // Moving both ends into the tree's space lets an axis-aligned box test serve a turned
        // tree, and the share found holds for the world segment too.
        const float k = entry(t.inverseTransformPoint(from), t.inverseTransformPoint(to), m->info().boundsMin - pad,
                              m->info().boundsMax + pad);
        if (k >= 0) nearest = std::min(nearest, k);
    }
    return from + (to - from) * nearest;
}

void FollowCamera::onLateFrame() {
    SceneObject* t = target.get();
    if (!t) return;
    Transform& me = transform();
    Vec3 tp = t->transform().position();
    Vec3 back = t->transform().forward();
    back.y = 0;
    back = back.normalized();
    // A target facing straight up or down leaves no level direction, so the world's forward is
    // used.
    if (back.sqrLength() == 0) back = Vec3::forward();
    Vec3 want = tp - back * distance + Vec3{0, height, 0};
    // Unscaled time keeps the camera following while game time is slowed or stopped; the clamp
    // stops a long frame from carrying it past the wanted place.
    float k = clamp01(smoothing * world().unscaledDeltaTime());
    Vec3 at = Vec3::lerp(me.position(), want, k);
    if (clearOfTrees) {
        if (!gathered_) gatherTrees();
        // The eased position is tested, not the wanted one, because the way between two clear
        // places can pass through a tree. The next frame eases on from the result.
        at = clearPoint(tp, at);
    }
    me.setPosition(at);
    me.lookAt(tp);
}

void FollowCamera::describe(TypeBuilder<FollowCamera>& d) {
    d.engine()
        .field("target", &FollowCamera::target)
        .field("distance", &FollowCamera::distance)
        .field("height", &FollowCamera::height)
        .field("smoothing", &FollowCamera::smoothing)
        .field("clearOfTrees", &FollowCamera::clearOfTrees);
    d.method("setTarget", &FollowCamera::setTarget);
}

}  // namespace platform
