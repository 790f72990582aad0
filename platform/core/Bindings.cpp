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
    const size_t n = p->childCount();
    if (next < 0 || static_cast<size_t>(next) >= n) next = 0;
    Transform& t = transform();
    const float dt = world().deltaTime();
    const bool last = !loop && static_cast<size_t>(next) + 1 == n;
    Vec3 goal = p->child(static_cast<size_t>(next))->transform().position();
    Vec3 to = goal - t.position();
    to.y = 0;
    if (!last && to.length() <= std::max(lookAhead, 0.0f)) {
        // close enough: head for the point after it, so the corner is cut round
        next = static_cast<int32_t>((static_cast<size_t>(next) + 1) % n);
        goal = p->child(static_cast<size_t>(next))->transform().position();
        to = goal - t.position();
        to.y = 0;
    }
    // turn toward the goal, at most turnRate this frame
    Vec3 f = t.forward();
    f.y = 0;
    float heading = f.sqrLength() > 1e-8f ? std::atan2(f.x, f.z) : 0.0f;
    float off = 0;
    if (to.sqrLength() > 1e-6f) {
        off = std::atan2(to.x, to.z) - heading;
        while (off > 3.14159265f) off -= 6.28318531f;
        while (off < -3.14159265f) off += 6.28318531f;
        // no rate: it faces its goal at once
        heading += turnRate > 0
                       ? std::clamp(off, -turnRate * 3.14159265f / 180.0f * dt, turnRate * 3.14159265f / 180.0f * dt)
                       : off;
        t.setRotation(Quat::lookRotation({std::sin(heading), 0, std::cos(heading)}));
    }
    // a sharp turn ahead slows it, down to a third of its speed
    const float step = speed * std::max(std::cos(std::min(std::fabs(off), 1.2f)), 0.34f) * dt;
    if (last || to.length() <= step) {
        // the last point of an open path (or one closer than a step) is reached exactly
        const Vec3 at = Vec3::moveTowards(t.position(), goal, step);
        t.setPosition(at);
        if (at == goal) {
            next = static_cast<int32_t>((static_cast<size_t>(next) + 1) % n);
            if (last) moving = false;
        }
        return;
    }
    const Vec3 dir{std::sin(heading), 0, std::cos(heading)};
    Vec3 at = t.position() + dir * step;
    // the height follows along the way to the goal, in proportion (a slope, not a jump)
    at.y = t.position().y + (goal.y - t.position().y) * std::min(1.0f, step / std::max(to.length(), 1e-4f));
    t.setPosition(at);
}

void PathFollower::describe(TypeBuilder<PathFollower>& d) {
    d.engine()
        .field("path", &PathFollower::path)
        .field("speed", &PathFollower::speed)
        .field("turnRate", &PathFollower::turnRate)
        .field("lookAhead", &PathFollower::lookAhead)
        .field("loop", &PathFollower::loop)
        .field("moving", &PathFollower::moving)
        .field("next", &PathFollower::next);
}

}  // namespace platform
