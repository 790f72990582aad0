#include "platform/core/Bindings.h"

#include <algorithm>
#include <cmath>

namespace platform {

void ActivateOnEnable::onEnabled() {
    for (size_t i = 0; i < activate.size(); ++i) {
        if (activate[i]) activate[i]->setActive(true);
        else sceneFault("activate[" + std::to_string(i) + "]", "the object is missing; it is skipped");
    }
    for (size_t i = 0; i < deactivate.size(); ++i) {
        if (deactivate[i]) deactivate[i]->setActive(false);
        else sceneFault("deactivate[" + std::to_string(i) + "]", "the object is missing; it is skipped");
    }
}

void ActivateOnEnable::describe(TypeBuilder<ActivateOnEnable>& d) {
    d.engine().field("activate", &ActivateOnEnable::activate).field("deactivate", &ActivateOnEnable::deactivate);
}

void PathFollower::onFrame() {
    SceneObject* p = path.get();
    if (!moving || !p || p->childCount() == 0) return;
    if (next < 0 || static_cast<size_t>(next) >= p->childCount()) next = 0;
    Transform& t = transform();
    Vec3 goal = p->child(static_cast<size_t>(next))->transform().position();
    Vec3 at = Vec3::moveTowards(t.position(), goal, speed * world().deltaTime());
    Vec3 dir = goal - t.position();
    dir.y = 0;
    if (dir.sqrLength() > 1e-6f) {
        if (turnRate > 0) {
            // turn about the vertical toward the goal, the shorter way, no faster than turnRate
            const Vec3 f = t.forward();
            const float kDeg = 57.29578f;
            const float yaw = std::atan2(f.x, f.z) * kDeg, want = std::atan2(dir.x, dir.z) * kDeg;
            float delta = std::remainder(want - yaw, 360.0f);
            const float step = turnRate * world().deltaTime();
            delta = std::clamp(delta, -step, step);
            t.setRotation(Quat::angleAxis(yaw + delta, Vec3::up()));
        } else {
            t.setRotation(Quat::lookRotation(dir));
        }
    }
    t.setPosition(at);
    if (at == goal) {
        ++next;
        if (static_cast<size_t>(next) >= p->childCount()) {
            next = 0;
            if (!loop) moving = false;
        }
    }
}

void PathFollower::describe(TypeBuilder<PathFollower>& d) {
    d.engine()
        .field("path", &PathFollower::path)
        .field("speed", &PathFollower::speed)
        .field("turnRate", &PathFollower::turnRate)
        .field("loop", &PathFollower::loop)
        .field("moving", &PathFollower::moving)
        .field("next", &PathFollower::next);
}

}  // namespace platform
