/*
 * Turns clip keys into placed nodes and skinned points. A sampled or blended Pose is still
 * relative to each node's parent; nodeMatrices chains it down the tree, its result feeds
 * jointMatrices, and skinPoint weighs those matrices for one vertex. sampleClip fills in the rest
 * pose first and then overwrites what the channels hold, so that order matters. Outputs are
 * resized and refilled, which lets a caller reuse its buffers.
 */
#include "platform/model/Pose.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The key pair around `t` and how far between them it lies.
void bracket(const std::vector<float>& times, float t, size_t& k0, size_t& k1, float& u) {
    // Needs at least one key and ascending times. With keys at 0, 0.5 and 1, t = 0.6 gives k0 = 1,
    // k1 = 2 and u = 0.1 / 0.5 = 0.2.
    if (t <= times.front()) {
        k0 = k1 = 0;
        u = 0;
        return;
    }
    if (t >= times.back()) {
        k0 = k1 = times.size() - 1;
        u = 0;
        return;
    }
    // Past both end checks t lies strictly inside the range, so upper_bound returns neither the
    // first key nor the end, and k1 - 1 is valid.
    k1 = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    k0 = k1 - 1;
    const float span = times[k1] - times[k0];
    u = span > 1e-9f ? (t - times[k0]) / span : 0;
}

void sampleChannel(const ClipChannel& c, float t, float out[4]) {
    const size_t w = c.path == ClipChannel::Path::Rotation ? 4 : 3;
    size_t k0, k1;
    float u;
    bracket(c.times, t, k0, k1, u);
    if (c.interpolation == ClipChannel::Interpolation::CubicSpline) {
        // keys hold in-tangent, value, out-tangent
        const float* p0 = &c.values[(k0 * 3 + 1) * w];
        const float* p1 = &c.values[(k1 * 3 + 1) * w];
        // Tangents are slopes per second, hence the factor `span` in the sum below. For a
        // translation (w = 3) between keys 0 and 1, the out-tangent m0 starts at float 6 and the
        // in-tangent m1 at float 9.
        const float* m0 = &c.values[(k0 * 3 + 2) * w];
        const float* m1 = &c.values[(k1 * 3) * w];
        const float span = k1 > k0 ? c.times[k1] - c.times[k0] : 0;
        const float u2 = u * u, u3 = u2 * u;
        for (size_t i = 0; i < w; ++i)
            out[i] = (2 * u3 - 3 * u2 + 1) * p0[i] + (u3 - 2 * u2 + u) * span * m0[i] + (-2 * u3 + 3 * u2) * p1[i] +
                     (u3 - u2) * span * m1[i];
    } else {
        const float* a = &c.values[k0 * w];
        const float* b = &c.values[k1 * w];
        // Step holds the earlier key until the next key's time is reached.
        if (c.interpolation == ClipChannel::Interpolation::Step) u = 0;
        if (w == 4) {
            Quat q = Quat::nlerp({a[0], a[1], a[2], a[3]}, {b[0], b[1], b[2], b[3]}, u);
            out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
            return;
        }
        for (size_t i = 0; i < w; ++i) out[i] = a[i] + (b[i] - a[i]) * u;
    }
    // Just cubic rotations get here: their four components are summed separately, which does not
    // keep unit length.
    if (w == 4) {
        Quat q = Quat{out[0], out[1], out[2], out[3]}.normalized();
        out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
    }
}

}  // namespace

void restPose(const ModelData& model, Pose& out) {
    out.nodes.resize(model.nodes.size());
    for (size_t i = 0; i < model.nodes.size(); ++i) out.nodes[i] = model.nodes[i].rest;
}

void sampleClip(const ModelData& model, const ModelClip& clip, float time, Pose& out) {
    restPose(model, out);
    time = std::clamp(time, 0.0f, clip.duration);
    for (const ClipChannel& c : clip.channels) {
        if (c.node < 0 || c.node >= static_cast<int>(out.nodes.size())) continue;
        float v[4];
        sampleChannel(c, time, v);
        NodePose& p = out.nodes[static_cast<size_t>(c.node)];
        switch (c.path) {
            case ClipChannel::Path::Translation: p.translation = {v[0], v[1], v[2]}; break;
            case ClipChannel::Path::Rotation: p.rotation = {v[0], v[1], v[2], v[3]}; break;
            case ClipChannel::Path::Scale: p.scale = {v[0], v[1], v[2]}; break;
        }
    }
}

void blendPoses(const Pose& a, const Pose& b, float weight, Pose& out) {
    const size_t n = std::min(a.nodes.size(), b.nodes.size());
    out.nodes.resize(n);
    weight = std::clamp(weight, 0.0f, 1.0f);
    for (size_t i = 0; i < n; ++i) {
        const NodePose &p = a.nodes[i], &q = b.nodes[i];
        out.nodes[i].translation = p.translation + (q.translation - p.translation) * weight;
        out.nodes[i].scale = p.scale + (q.scale - p.scale) * weight;
        out.nodes[i].rotation = Quat::nlerp(p.rotation, q.rotation, weight);
    }
}

void nodeMatrices(const ModelData& model, const Pose& pose, std::vector<Mat4>& out) {
    out.resize(model.nodes.size());
    // Parents come first in `order`, so out[parent] already holds this pose's matrix when a child
    // reads it.
    for (int n : model.order) {
        const size_t i = static_cast<size_t>(n);
        const Mat4 local = i < pose.nodes.size() ? pose.nodes[i].matrix() : model.nodes[i].rest.matrix();
        const int parent = model.nodes[i].parent;
        out[i] = parent >= 0 ? out[static_cast<size_t>(parent)] * local : local;
    }
}

void jointMatrices(const ModelSkin& skin, const std::vector<Mat4>& nodes, std::vector<Mat4>& out) {
    out.resize(skin.joints.size());
    for (size_t j = 0; j < skin.joints.size(); ++j) {
        const size_t n = static_cast<size_t>(skin.joints[j]);
        out[j] = (n < nodes.size() ? nodes[n] : Mat4::identity()) * skin.inverseBind[j];
    }
}

Vec3 skinPoint(const ModelVertex& v, const std::vector<Mat4>& joints) {
    const Vec3 p{v.position[0], v.position[1], v.position[2]};
    Vec3 sum{0, 0, 0};
    float total = 0;
    for (int k = 0; k < 4; ++k) {
        if (v.weights[k] <= 0 || v.joints[k] >= joints.size()) continue;
        sum = sum + joints[v.joints[k]].transformPoint(p) * v.weights[k];
        total += v.weights[k];
    }
    // Dividing by the weights used makes up for skipped joints: with 0.5 and 0.3 kept and 0.2
    // skipped, the sum is divided by 0.8. A rigid vertex has total 0 and stays put.
    return total > 0 ? sum / total : p;
}

}  // namespace platform
