// Poses of a model's node tree: a clip sampled at a time, two poses cross-faded, the nodes placed
// in the model's space, a skin's joint matrices, and skinning on the CPU (for tests and for
// checks of where a body is; the window skins on the GPU).
#pragma once

#include <vector>

#include "platform/model/ModelData.h"

namespace platform {

/// Every node's pose relative to its parent.
struct Pose {
    std::vector<NodePose> nodes;
};

/// The model at rest (the nodes' own transforms).
void restPose(const ModelData& model, Pose& out);
/// The clip at `time` seconds (clamped to the clip) over the rest pose: nodes the clip does
/// not move keep their rest.
void sampleClip(const ModelData& model, const ModelClip& clip, float time, Pose& out);
/// `a` blended toward `b` by `weight` (0 gives a, 1 gives b): positions and scales linearly,
/// rotations the short way round.
void blendPoses(const Pose& a, const Pose& b, float weight, Pose& out);
/// Each node's matrix in the model's space.
void nodeMatrices(const ModelData& model, const Pose& pose, std::vector<Mat4>& out);
/// The matrices that take a skin's vertices from their bind pose to the pose, in the model's
/// space: node matrix of each joint times its inverse bind matrix.
void jointMatrices(const ModelSkin& skin, const std::vector<Mat4>& nodes, std::vector<Mat4>& out);
/// A vertex moved by its joints (linear blend skinning).
Vec3 skinPoint(const ModelVertex& v, const std::vector<Mat4>& joints);

}  // namespace platform
