// The character controller's move: collide and slide with swept capsules, in three legs (up by
// the step height, across, down again) so small steps are climbed and the ground is felt.
#include <algorithm>
#include <cmath>

#include "platform/physics/Internal.h"

namespace platform {

using namespace physics_internal;

namespace {

enum class Leg { Up, Across, Down };

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

uint32_t CharacterController::move(const Vec3& motion) {
    grounded_ = false;
    if (!handle() || !isActiveAndEnabled() || !finite(motion)) return kNone;
    Physics& physics = Physics::of(world());
    const Pose o = worldPose(object());
    const ShapeDims d = dimsOf(Kind::Character, *this, o.scale);
    const float r = d.radius, h = d.height;
    const float skin = std::max(skinWidth, 0.001f);
    const float cosSlope = std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * 3.14159265f / 180.0f);
    Vec3 c = shapeFrame(Kind::Character, *this, o, d).pos;  // the capsule's centre
    const Vec3 start = c;
    uint32_t flags = kNone;

    // first out of anything that moved into the capsule since the last move
    for (int i = 0; i < 4; ++i) {
        Vec3 push;
        if (!deepestPenetration(physics, *this, r, h, c, push)) break;
        c += push + push.normalized() * skin;
    }

    // The capsule's round bottom meets the edge of a step at a slant: what counts is the surface
    // beyond the edge, read by a short ray just past the contact, away from the capsule's axis.
    // Only an edge within the step height of where the move began is a step.
    const float footStart = c.y - h * 0.5f;
    auto groundPast = [&](const Vec3& point) {
        if (point.y > footStart + std::max(stepOffset, 0.0f) + 1e-3f) return false;
        Vec3 out = Vec3{point.x - c.x, 0, point.z - c.z}.normalized();
        RaycastHit below;
        if (!physics.raycast(point + out * 0.02f + Vec3{0, 0.05f, 0}, Vec3::down(), 0.1f, below, ~0u)) return false;
        if (below.collider == this || below.object()->isDescendantOf(object())) return false;
        return below.normal.y >= cosSlope;
    };

    auto touched = [&flags](const Vec3& n) {
        // where on the capsule: its lower cap faces up-facing surfaces, its upper cap down-facing
        flags |= n.y > 0.01f ? kBelow : (n.y < -0.01f ? kAbove : kSides);
    };

    // Sweep along `delta`, sliding along what it meets; returns the distance covered.
    auto leg = [&](Vec3 delta, Leg kind, bool report) {
        const Vec3 intended = delta;
        float covered = 0;
        for (int iter = 0; iter < 4; ++iter) {
            const float len = delta.length();
            if (len < 1e-6f) break;
            const Vec3 dir = delta / len;
            SweepHit hit;
            if (!sweepCapsule(physics, *this, r, h, c, c + delta, hit)) {
                c += delta;
                covered += len;
                break;
            }
            // stop a skin short of the surface, measured along its normal
            const float facing = std::max(-Vec3::dot(dir, hit.normal), 0.2f);
            const float travel = std::max(0.0f, hit.fraction * len - skin / facing);
            c += dir * travel;
            covered += travel;
            if (report) touched(hit.normal);
            const bool walkable =
                hit.normal.y >= cosSlope || (kind == Leg::Down && hit.normal.y > 0.01f && groundPast(hit.point));
            if (kind == Leg::Up) break;  // a ceiling ends the rise
            if (kind == Leg::Down && walkable) {
                grounded_ = true;  // standing on it
                break;
            }
            Vec3 n = hit.normal;
            if (kind == Leg::Across && !walkable) {
                // a wall, or a slope too steep to climb: slide along it on the level
                n = Vec3{n.x, 0, n.z}.normalized();
                if (n.sqrLength() == 0) break;
            }
            Vec3 rest = delta - dir * travel;
            rest -= n * Vec3::dot(rest, n);
            if (Vec3::dot(rest, intended) <= 0) break;  // never back the way it came
            delta = rest;
        }
        return covered;
    };

    const Vec3 across{motion.x, 0, motion.z};
    const float rise = std::max(motion.y, 0.0f), fall = std::max(-motion.y, 0.0f);
    const bool stepping = across.sqrLength() > 1e-12f && motion.y <= 0 && stepOffset > 0;

    float stepped = 0;
    if (rise > 0) {
        leg({0, rise, 0}, Leg::Up, true);
    } else if (stepping) {
        stepped = leg({0, stepOffset, 0}, Leg::Up, false);  // only a trial: not a touch above
    }
    leg(across, Leg::Across, true);
    if (stepped + fall > 0) leg({0, -(stepped + fall), 0}, Leg::Down, true);

    // standing still (or walking) just above the ground is standing on it; coming down onto
    // it, it settles a skin above it
    if (!grounded_ && motion.y <= 0) {
        const float probe = skin + 0.05f;
        SweepHit hit;
        if (sweepCapsule(physics, *this, r, h, c, c + Vec3{0, -probe, 0}, hit) && hit.normal.y >= cosSlope) {
            grounded_ = true;
            flags |= kBelow;
            if (motion.y < 0) c.y -= std::max(0.0f, hit.fraction * probe - skin);
        }
    }

    if (!(c == start)) {
        transform().setPosition(c - Vec3{0, h * 0.5f, 0} - o.rot * Vec3::scale(o.scale, center));
        controllerMoved(*this);
    }
    return flags;
}

void CharacterController::describe(TypeBuilder<CharacterController>& d) {
    d.base<Collider>()
        .engine()
        .field("radius", &CharacterController::radius)
        .field("height", &CharacterController::height)
        .field("stepOffset", &CharacterController::stepOffset)
        .field("slopeLimit", &CharacterController::slopeLimit)
        .field("skinWidth", &CharacterController::skinWidth);
    d.method("isGrounded", &CharacterController::isGrounded);
}

}  // namespace platform
