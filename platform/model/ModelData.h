// A model of the content as the engine holds it once read from its binary glTF file: meshes with
// vertex colours and texture coordinates, materials, textures (RGBA8, sRGB), the node tree with
// names, skins and animation clips. Everything is already in the engine's left-handed space
// (+x right, +y up, +z forward): the file's right-handed space is mirrored on x when it is read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Matrix.h"

namespace platform {

struct ModelVertex {
    float position[3] = {0, 0, 0};
    float normal[3] = {0, 1, 0};
    float color[4] = {1, 1, 1, 1};  ///< linear, times the material's colour
    float uv[2] = {0, 0};
    uint8_t joints[4] = {0, 0, 0, 0};  ///< indices into the skin's joints
    float weights[4] = {0, 0, 0, 0};   ///< sum to 1 on a skinned mesh, all 0 on a rigid one
};

struct ModelMaterial {
    enum class Alpha { Opaque, Mask, Blend };
    std::string name;
    Color baseColor{1, 1, 1, 1};  ///< linear
    int texture = -1;             ///< index into the model's textures, or -1
    Alpha alpha = Alpha::Opaque;
    float alphaCutoff = 0.5f;
    bool doubleSided = false;
};

struct ModelTexture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  ///< width x height x 4, rows top down, sRGB colour
};

struct ModelPrimitive {
    std::vector<ModelVertex> vertices;
    std::vector<uint32_t> indices;  ///< triangles, wound so that cross(b - a, c - a) points out
    int material = -1;
};

struct ModelMesh {
    std::string name;
    std::vector<ModelPrimitive> primitives;
};

/// A node's pose relative to its parent.
struct NodePose {
    Vec3 translation{0, 0, 0};
    Quat rotation = Quat::identity();
    Vec3 scale{1, 1, 1};
    Mat4 matrix() const { return Mat4::trs(translation, rotation, scale); }
};

struct ModelNode {
    std::string name;
    int parent = -1;
    std::vector<int> children;
    NodePose rest;
    int mesh = -1;
    int skin = -1;
};

struct ModelSkin {
    std::vector<int> joints;        ///< node indices
    std::vector<Mat4> inverseBind;  ///< one per joint
};

struct ClipChannel {
    enum class Path { Translation, Rotation, Scale };
    enum class Interpolation { Step, Linear, CubicSpline };
    int node = -1;
    Path path = Path::Translation;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<float> times;
    /// 3 (translation, scale) or 4 (rotation: x, y, z, w) floats a key; cubic splines keep
    /// in-tangent, value, out-tangent for each key.
    std::vector<float> values;
};

struct ModelClip {
    std::string name;
    float duration = 0;  ///< seconds: the last key of any channel
    std::vector<ClipChannel> channels;
};

class ModelData {
public:
    std::string source;  ///< the file it was read from
    std::vector<ModelNode> nodes;
    std::vector<int> order;  ///< node indices, every parent before its children
    std::vector<ModelMesh> meshes;
    std::vector<ModelMaterial> materials;
    std::vector<ModelTexture> textures;
    std::vector<ModelSkin> skins;
    std::vector<ModelClip> clips;
    Vec3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};  ///< of the rest pose, in the model's space

    /// The node of that name, or -1.
    int findNode(std::string_view name) const;
    /// The clip of that name, or -1.
    int findClip(std::string_view name) const;
    long triangles() const;
    bool skinned() const { return !skins.empty(); }
};

/// Read a binary glTF 2.0 file (`.glb`). False with `error` saying what is wrong: the file
/// cannot be read or parsed, or uses what the engine does not draw (a mesh without positions,
/// more than 4 joints a vertex, a skin of more than `kMaxJoints` joints).
bool readModelFile(const std::string& path, ModelData& out, std::string& error);
/// The same from bytes in memory (`name` is used in messages).
bool readModelBytes(const std::vector<uint8_t>& bytes, const std::string& name, ModelData& out, std::string& error);

/// The most joints a skin may have: the skinning shader's uniform array.
constexpr int kMaxJoints = 48;

}  // namespace platform
