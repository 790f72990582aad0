// Models on the GPU: each primitive of a model's meshes in a vertex array (positions, normals,
// colours, texture coordinates, joints and weights, and the per-instance placement the batches
// fill), its material's textures uploaded as sRGB. The library reads a model's file the first
// time it is asked for it, once; a model that cannot be read is warned about with its file and
// stays "failed", so its objects are drawn as their primitive shapes.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Model.h"
#include "platform/desktop/GL.h"
#include "platform/model/ModelData.h"

namespace platform {
class World;
}

namespace platform::desktop {

/// The per-instance data every instanced batch of the 3-D view carries.
struct Instance {
    float model[16];
    float color[4];
    float normal[9];  ///< the inverse transpose of the model's 3x3, by columns
};
/// Point a vertex array's instance attributes (locations 6 to 13) at `buffer`.
void bindInstanceAttributes(GLuint buffer);

struct GpuPrimitive {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    int material = -1;
    const GpuPrimitive* coarse = nullptr;  ///< its coarse level, if it has one
};

class GpuModel {
public:
    GpuModel() = default;
    ~GpuModel();
    GpuModel(const GpuModel&) = delete;
    GpuModel& operator=(const GpuModel&) = delete;

    void upload(const ModelData& data, GLuint instanceBuffer);
    const ModelData& data() const { return data_; }
    /// Per mesh, per primitive.
    const std::vector<std::vector<GpuPrimitive>>& meshes() const { return meshes_; }
    /// The coarse level of a primitive for far away (its own indices over the same vertices),
    /// or the primitive itself when it has none.
    const GpuPrimitive& far(size_t mesh, size_t primitive) const {
        const GpuPrimitive& f = far_[mesh][primitive];
        return f.vao ? f : meshes_[mesh][primitive];
    }
    GLuint texture(int index) const {
        return index >= 0 && index < static_cast<int>(textures_.size()) ? textures_[static_cast<size_t>(index)] : 0;
    }
    /// The rest pose's node matrices (for models drawn without clips).
    const std::vector<Mat4>& restNodes() const { return restNodes_; }

    ModelData data_;

private:
    std::vector<std::vector<GpuPrimitive>> meshes_, far_;  // a far one shares its primitive's vbo
    std::vector<GLuint> textures_;
    std::vector<Mat4> restNodes_;
};

class ModelLibrary {
public:
    explicit ModelLibrary(GLuint instanceBuffer) : instanceBuffer_(instanceBuffer) {}
    /// The model ready to draw, or null when its file cannot be read (warned about once, on
    /// stderr and the world's warning channel).
    GpuModel* get(const Model& model, World& world);
    size_t loaded() const;

private:
    struct Entry {
        std::unique_ptr<GpuModel> gpu;
        bool failed = false;
    };
    GLuint instanceBuffer_;
    std::unordered_map<std::string, Entry> entries_;  // by file path
};

}  // namespace platform::desktop
