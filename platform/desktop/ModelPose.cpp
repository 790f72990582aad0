/*
 * Turns state-machine flags into matrices that pose a model built of simple parts. Once per drawn
 * object per frame, the renderer fetches a PoseState with stateFor, moves it on with advancePose
 * when a state machine exists, then multiplies modelMotion, partMotion and partPlacement, so a
 * part is sized and placed first, swung second and carried by the whole body last. The matrix
 * functions only read the state. A sweep after the gathering pass drops the states no stateFor
 * call has touched since the sweep before.
 */
#include "platform/desktop/ModelPose.h"

#include <algorithm>
#include <cmath>

namespace platform::desktop {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg = kPi / 180.0f;

// Gaits: swing in degrees and strides per second.
constexpr float kWalkSwing = 24, kWalkRate = 1.5f;
constexpr float kRunSwing = 38, kRunRate = 2.6f;
constexpr float kFallSeconds = 0.5f;

// The step is capped at the whole gap, so a long frame lands on the target instead of
// overshooting: dt 0.25 at rate 6 gives 1.5, taken as 1.
float ease(float current, float target, float dt, float rate) {
    return current + (target - current) * std::min(1.0f, dt * rate);
}

bool has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

// Turn about an axis through a pivot.
Mat4 about(const Vec3& pivot, int axis, float degrees) {
    return Mat4::translation(pivot) * Mat4::axisRotation(axis, degrees * kDeg) * Mat4::translation(-pivot);
}

}  // namespace

void advancePose(PoseState& s, const Motion& m, float dt) {
    if (m.frozen || dt <= 0) return;
    if (m.die) {
        s.dying = (s.dying < 0 ? 0 : s.dying) + dt;
        // a dead body lies still
        s.stride = ease(s.stride, 0, dt, 10);
        s.flap = ease(s.flap, 0, dt, 10);
        s.lunge = ease(s.lunge, 0, dt, 10);
        return;
    }
    s.dying = -1;

    const float swing = m.run ? kRunSwing : m.walk ? kWalkSwing : 0;
    // Standing still, the rate's target is its own value: the legs keep their tempo while the
    // amplitude alone fades out.
    const float rate = m.run ? kRunRate : m.walk ? kWalkRate : s.strideRate;
    s.stride = ease(s.stride, swing, dt, 6);
    s.strideRate = ease(s.strideRate, rate, dt, 6);
    s.gaitPhase = std::fmod(s.gaitPhase + 2 * kPi * s.strideRate * dt, 2 * kPi);

    const bool moving = m.walk || m.run;
    s.flap = ease(s.flap, moving ? 32.0f : 10.0f, dt, 4);
    s.flapPhase = std::fmod(s.flapPhase + 2 * kPi * (m.run ? 3.5f : moving ? 2.5f : 1.2f) * dt, 2 * kPi);

    s.lunge = ease(s.lunge, m.attack ? 1.0f : 0.0f, dt, 8);
    // The cycle runs on after the attack ends until the lunge has all but faded, so the jab dies
    // away in motion rather than freezing halfway.
    if (m.attack || s.lunge > 0.01f) s.attackPhase = std::fmod(s.attackPhase + 2 * kPi * 1.4f * dt, 2 * kPi);
}

float tipAngle(const PoseState& s) {
    if (s.dying < 0) return 0;
    float t = std::min(1.0f, s.dying / kFallSeconds);
    // Smoothstep, slow at both ends: 0.25 s into the fall t is 0.5 and the angle 45 degrees.
    return 90.0f * t * t * (3 - 2 * t);
}

ModelExtent extentOf(const Mesh& mesh) {
    ModelExtent e{0.05f, 0.1f};
    for (const Mesh::Part& p : mesh.parts()) {
        e.right = std::max(e.right, p.offset.x + std::fabs(p.size.x) * 0.5f);
        e.height = std::max(e.height, p.offset.y + std::fabs(p.size.y) * 0.5f);
    }
    return e;
}

Mat4 modelMotion(const PoseState& s, const ModelExtent& e) {
    // Only the positive half of the sine counts, so the body jabs forward and returns but never
    // leans back.
    const float jab = s.lunge * std::max(0.0f, static_cast<float>(std::sin(s.attackPhase)));
    const float bob = 0.04f * e.height * (s.stride / kRunSwing) * std::fabs(static_cast<float>(std::sin(s.gaitPhase)));
    Mat4 move = Mat4::translation({0, bob, 0.3f * e.height * jab});
    const float tip = tipAngle(s);
    if (tip <= 0) return move;
    // onto the right side: about the line where the right feet meet the ground, so the body
    // comes to rest lying on the ground rather than through it
    return about({e.right, 0, 0}, 2, -tip) * move;
}

Mat4 partMotion(const Mesh::Part& part, const PoseState& s) {
    const std::string& g = part.group;
    if (g.empty()) return {};
    if (g.rfind("leg", 0) == 0) {
        // diagonal pairs swing together: front left with back right
        const bool front = has(g, "front"), left = has(g, "left");
        // Front left and back right both make front == left true and share a phase; the other two
        // legs run half a cycle behind.
        const double phase = s.gaitPhase + (front == left ? 0.0 : kPi);
        const Vec3 hip{part.offset.x, part.offset.y + std::fabs(part.size.y) * 0.5f, part.offset.z};
        return about(hip, 0, s.stride * static_cast<float>(std::sin(phase)));
    }
    if (g.rfind("wing", 0) == 0) {
        const bool left = has(g, "left") || part.offset.x < 0;
        // The hinge is the wing's inner edge: a left wing at x -0.6, 0.8 wide, turns about x -0.2.
        const float rootX =
            left ? part.offset.x + std::fabs(part.size.x) * 0.5f : part.offset.x - std::fabs(part.size.x) * 0.5f;
        const float angle = s.flap * static_cast<float>(std::sin(s.flapPhase));
        return about({rootX, part.offset.y, part.offset.z}, 2, left ? angle : -angle);
    }
    if (g.rfind("head", 0) == 0) {
        const float jab = s.lunge * std::max(0.0f, static_cast<float>(std::sin(s.attackPhase)));
        const float nod = -0.025f * (s.stride / kRunSwing) * static_cast<float>(std::sin(2 * s.gaitPhase));
        return Mat4::translation({0, nod - 0.08f * jab, 0.25f * jab});
    }
    if (g.rfind("tail", 0) == 0) {
        const float rootZ = part.offset.z + (part.offset.z < 0 ? 1.0f : -1.0f) * std::fabs(part.size.z) * 0.5f;
        const float angle = (6 + s.stride * 0.4f) * static_cast<float>(std::sin(1.3 * s.flapPhase));
        return about({part.offset.x, part.offset.y, rootZ}, 1, angle);
    }
    return {};
}

Mat4 partPlacement(const Mesh::Part& part) { return Mat4::trs(part.offset, Quat::euler(part.rotation), part.size); }

PoseState& Animator::stateFor(SceneObject& object) {
    const detail::Anchor* key = object.anchor();
    auto it = states_.find(key);
    // A stale entry under the same key is replaced, so a new object starts from a fresh pose.
    if (it == states_.end() || it->second.object.get() != &object || it->second.order != object.order()) {
        Entry e;
        e.object = Ref<SceneObject>(&object);
        e.order = object.order();
        it = states_.insert_or_assign(key, std::move(e)).first;
    }
    it->second.seen = true;
    return it->second.state;
}

void Animator::sweep() {
    for (auto it = states_.begin(); it != states_.end();) {
        // Sweeping twice with no stateFor call between would forget every pose.
        if (!it->second.seen || !it->second.object) {
            it = states_.erase(it);
        } else {
            it->second.seen = false;
            ++it;
        }
    }
}

}  // namespace platform::desktop
