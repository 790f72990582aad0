/*
 * Moves a model's vertices, indices and textures into GL objects once, then answers later requests
 * from a cache. A request goes through ModelLibrary::get, which reads the file and hands the data
 * to GpuModel::upload. Each primitive gets a vertex array, plus a second one over the same
 * vertices where a coarse index list could be made. All those arrays read their placements from
 * the one instance buffer given to the library, so that buffer must exist before the first upload.
 * Uploading and destroying both need the GL context current.
 */
#include "platform/desktop/GpuModel.h"

#include <cstddef>
#include <iostream>

#include "platform/core/World.h"
#include "platform/model/Pose.h"
#include "platform/model/Simplify.h"

namespace platform::desktop {

// Works on whichever vertex array is bound, and leaves `buffer` as the current GL_ARRAY_BUFFER, so
// a caller must bind its vertex buffer again before describing more vertex attributes.
void bindInstanceAttributes(GLuint buffer) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (GLuint i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(6 + i);
        // Five groups of four floats: the matrix columns take locations 6 to 9, and the fifth, at
        // byte 4 * 16 = 64, is the colour that follows the matrix in Instance.
        glVertexAttribPointer(6 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), glOffset(size_t{i} * 4 * sizeof(float)));
        // A divisor of 1 steps the attribute once an instance rather than once a vertex.
        glVertexAttribDivisor(6 + i, 1);
    }
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(11 + i);
        glVertexAttribPointer(11 + i, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              glOffset(offsetof(Instance, normal) + size_t{i} * 3 * sizeof(float)));
        glVertexAttribDivisor(11 + i, 1);
    }
}

GpuModel::~GpuModel() {
    for (auto* levels : {&meshes_, &far_})
        for (auto& mesh : *levels)
            for (GpuPrimitive& p : mesh) {
                // A coarse level's vbo stays 0, since it borrows the full level's, so each vertex
                // buffer is deleted once.
                if (p.vao) glDeleteVertexArrays(1, &p.vao);
                if (p.vbo) glDeleteBuffers(1, &p.vbo);
                if (p.ebo) glDeleteBuffers(1, &p.ebo);
            }
    if (!textures_.empty()) glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
}

// Appends to the lists without clearing them, so it expects a fresh object, as get gives it.
void GpuModel::upload(const ModelData& data, GLuint instanceBuffer) {
    data_ = data;
    for (const ModelTexture& t : data_.textures) {
        GLuint tex = 0;
        if (!t.rgba.empty()) {
            glGenTextures(1, &tex);
            glBindTexture(GL_TEXTURE_2D, tex);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         t.rgba.data());
            glGenerateMipmap(GL_TEXTURE_2D);
            // one mip level a sample (cheaper by far on a software renderer than blending two)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        }
        // A texture without pixels still takes a slot, as 0, so that the indices in the materials
        // keep matching this list.
        textures_.push_back(tex);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    const float diagonal = (data_.boundsMax - data_.boundsMin).length();
    for (const ModelMesh& mesh : data_.meshes) {
        std::vector<GpuPrimitive> prims, far;
        for (const ModelPrimitive& p : mesh.primitives) {
            GpuPrimitive g;
            g.material = p.material;
            g.indexCount = static_cast<GLsizei>(p.indices.size());
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ebo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(p.vertices.size() * sizeof(ModelVertex)),
                         p.vertices.data(), GL_STATIC_DRAW);
            const GLsizei stride = sizeof(ModelVertex);
            // the vertex layout of the bound buffer, shared by the full and the coarse level's arrays
            auto vertexLayout = [&] {
                auto attr = [&](GLuint loc, GLint n, GLenum type, size_t offset) {
                    glEnableVertexAttribArray(loc);
                    // The pointer call records the buffer bound at that moment, so the vertex
                    // buffer has to be bound before the layout is set.
                    glVertexAttribPointer(loc, n, type, GL_FALSE, stride, glOffset(offset));
                };
                attr(0, 3, GL_FLOAT, offsetof(ModelVertex, position));
                attr(1, 3, GL_FLOAT, offsetof(ModelVertex, normal));
                attr(2, 4, GL_FLOAT, offsetof(ModelVertex, color));
                attr(3, 2, GL_FLOAT, offsetof(ModelVertex, uv));
                // Not normalised: joint 5 reaches the shader as 5.0, not 5/255.
                attr(4, 4, GL_UNSIGNED_BYTE, offsetof(ModelVertex, joints));
                attr(5, 4, GL_FLOAT, offsetof(ModelVertex, weights));
            };
            vertexLayout();
            // The index buffer's binding belongs to the bound vertex array, so this must come
            // before the array is unbound.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(p.indices.size() * sizeof(uint32_t)),
                         p.indices.data(), GL_STATIC_DRAW);
            bindInstanceAttributes(instanceBuffer);
            glBindVertexArray(0);
            prims.push_back(g);
            GpuPrimitive f;
            f.material = p.material;
            const std::vector<uint32_t> coarse = coarseLevel(p.vertices, p.indices, diagonal);
            if (!coarse.empty()) {
                f.indexCount = static_cast<GLsizei>(coarse.size());
                glGenVertexArrays(1, &f.vao);
                glGenBuffers(1, &f.ebo);
                glBindVertexArray(f.vao);
                // Bound again because bindInstanceAttributes left the instance buffer current.
                glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
                vertexLayout();
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, f.ebo);
                glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(coarse.size() * sizeof(uint32_t)),
                             coarse.data(), GL_STATIC_DRAW);
                bindInstanceAttributes(instanceBuffer);
                glBindVertexArray(0);
            }
            // Pushed even when there is no coarse level, so far_ and meshes_ share their indices;
            // its vao of 0 tells far() to fall back to the full primitive.
            far.push_back(f);
        }
        meshes_.push_back(std::move(prims));
        far_.push_back(std::move(far));
    }
    // Linked only now that the lists are complete: an address taken while a list was still growing
    // could dangle.
    for (size_t m = 0; m < meshes_.size(); ++m)
        for (size_t p = 0; p < meshes_[m].size(); ++p)
            if (far_[m][p].vao) meshes_[m][p].coarse = &far_[m][p];
    Pose rest;
    restPose(data_, rest);
    nodeMatrices(data_, rest, restNodes_);
    // the vertices stay on the GPU; the CPU keeps the tree, the skins and the clips
    for (ModelMesh& mesh : data_.meshes)
        for (ModelPrimitive& p : mesh.primitives) {
            // Drawing needs only the index counts, already stored with the GPU primitives; from
            // here on data() gives primitives without vertices or indices.
            p.vertices = {};
            p.indices = {};
        }
    data_.textures.clear();
}

// Models with the same path share one GpuModel; one without a path is keyed by its name. The
// returned pointer survives later insertions, since the map holds the model through a unique_ptr.
GpuModel* ModelLibrary::get(const Model& model, World& world) {
    const std::string key = model.path().empty() ? model.name() : model.path();
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        Entry e;
        ModelData data;
        std::string error;
        if (model.path().empty()) {
            error = "the model " + model.name() + " has no file";
        } else if (readModelFile(model.path(), data, error)) {
            e.gpu = std::make_unique<GpuModel>();
            e.gpu->upload(data, instanceBuffer_);
        }
        // Reached with no GPU model both for a missing path and for a failed read. The entry is
        // stored all the same, so the next request finds it and returns null without reading or
        // warning again.
        if (!e.gpu) {
            e.failed = true;
            const std::string message = "the model \"" + model.name() + "\" cannot be drawn (" + error +
                                        "); its objects are drawn as their primitive shapes";
            std::cerr << "hunt play: " << message << '\n';
            world.warnings().warn("model " + key, message);
        }
        it = entries_.emplace(key, std::move(e)).first;
    }
    return it->second.gpu.get();
}

// Failed entries do not count: three models asked for, one of them unreadable, give 2.
size_t ModelLibrary::loaded() const {
    size_t n = 0;
    for (auto& [k, e] : entries_) n += e.gpu ? 1 : 0;
    return n;
}

}  // namespace platform::desktop
