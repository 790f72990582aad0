// Small binary glTF files written by the tests themselves (with tinygltf's writer), so the model
// reader, the poses and the window are tried on known geometry without any authoring tool.
#pragma once

#include <tiny_gltf.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace model_test {

class GltfBuilder {
public:
    GltfBuilder() {
        m.asset.version = "2.0";
        m.buffers.emplace_back();
        m.scenes.emplace_back();
        m.defaultScene = 0;
    }

    /// An accessor over `values` (floats), `type` a TINYGLTF_TYPE_ (components per element).
    int floats(const std::vector<float>& values, int type, int components) {
        const int view = bytes(values.data(), values.size() * 4);
        tinygltf::Accessor a;
        a.bufferView = view;
        a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        a.type = type;
        a.count = values.size() / static_cast<size_t>(components);
        if (type == TINYGLTF_TYPE_SCALAR && !values.empty()) {
            float lo = values[0], hi = values[0];
            for (float v : values) lo = std::min(lo, v), hi = std::max(hi, v);
            a.minValues = {lo};
            a.maxValues = {hi};
        }
        if (type == TINYGLTF_TYPE_VEC3 && !values.empty()) {
            a.minValues = {values[0], values[1], values[2]};
            a.maxValues = a.minValues;
            for (size_t i = 0; i + 2 < values.size(); i += 3)
                for (size_t c = 0; c < 3; ++c) {
                    a.minValues[c] = std::min<double>(a.minValues[c], values[i + c]);
                    a.maxValues[c] = std::max<double>(a.maxValues[c], values[i + c]);
                }
        }
        m.accessors.push_back(a);
        return static_cast<int>(m.accessors.size() - 1);
    }
    int bytesAccessor(const std::vector<uint8_t>& values, int type, int components, bool normalized) {
        const int view = bytes(values.data(), values.size());
        tinygltf::Accessor a;
        a.bufferView = view;
        a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
        a.normalized = normalized;
        a.type = type;
        a.count = values.size() / static_cast<size_t>(components);
        m.accessors.push_back(a);
        return static_cast<int>(m.accessors.size() - 1);
    }
    int indices(const std::vector<uint32_t>& values) {
        const int view = bytes(values.data(), values.size() * 4);
        tinygltf::Accessor a;
        a.bufferView = view;
        a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
        a.type = TINYGLTF_TYPE_SCALAR;
        a.count = values.size();
        m.accessors.push_back(a);
        return static_cast<int>(m.accessors.size() - 1);
    }
    int node(const std::string& name, std::vector<double> translation = {}, std::vector<double> rotation = {}) {
        tinygltf::Node n;
        n.name = name;
        n.translation = std::move(translation);
        n.rotation = std::move(rotation);
        m.nodes.push_back(n);
        return static_cast<int>(m.nodes.size() - 1);
    }
    void child(int parent, int c) { m.nodes[static_cast<size_t>(parent)].children.push_back(c); }
    void root(int n) { m.scenes[0].nodes.push_back(n); }

    std::vector<uint8_t> glb() {
        tinygltf::TinyGLTF writer;
        std::ostringstream out;
        writer.WriteGltfSceneToStream(&m, out, false, true);
        const std::string s = out.str();
        return {s.begin(), s.end()};
    }
    void write(const std::string& path) {
        const std::vector<uint8_t> b = glb();
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }

    tinygltf::Model m;

private:
    int bytes(const void* data, size_t size) {
        auto& buf = m.buffers[0].data;
        while (buf.size() % 4) buf.push_back(0);
        tinygltf::BufferView v;
        v.buffer = 0;
        v.byteOffset = buf.size();
        v.byteLength = size;
        const auto* p = static_cast<const unsigned char*>(data);
        buf.insert(buf.end(), p, p + size);
        m.bufferViews.push_back(v);
        return static_cast<int>(m.bufferViews.size() - 1);
    }
};

/// A box from (x0, y0, z0) to (x1, y1, z1) as 24 vertices (flat faces) in glTF's winding
/// (counter-clockwise seen from outside, right-handed), appended to the lists.
inline void box(std::vector<float>& pos, std::vector<float>& nrm, std::vector<uint32_t>& idx, float x0, float y0,
                float z0, float x1, float y1, float z1) {
    const float c[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                           {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    // faces as corner lists, counter-clockwise seen from outside in a right-handed space
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 4, 7, 3}, {1, 2, 6, 5}, {0, 1, 5, 4}, {3, 7, 6, 2}};
    const float normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
    for (int f = 0; f < 6; ++f) {
        const uint32_t base = static_cast<uint32_t>(pos.size() / 3);
        for (int k = 0; k < 4; ++k) {
            for (int a = 0; a < 3; ++a) pos.push_back(c[faces[f][k]][a]);
            for (int a = 0; a < 3; ++a) nrm.push_back(normals[f][a]);
        }
        for (uint32_t t : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(base + t);
    }
}

/// A skinned figure of known shape: a bar 0.4 wide, 2 high and 0.2 deep standing on the ground,
/// centred at x = +0.5 in the file (its own left; the engine's x = -0.5), red (COLOR_0) below and
/// blue above. Joint 0 ("root", at the origin) carries its lower half, joint 1 ("tip", 1 m up)
/// the upper half. Clips: "Walk" (1 s) turns the tip 90 degrees about the file's +z and back;
/// "Die" (0.5 s) lays the root on its side (90 degrees about +z) and holds; "Idle" (2 s) holds
/// still. An empty node "muzzle" sits at the top. `gaitSpeed` is what the content would list.
inline GltfBuilder skinnedBar() {
    GltfBuilder b;
    std::vector<float> pos, nrm;
    std::vector<uint32_t> idx;
    box(pos, nrm, idx, 0.3f, 0.0f, -0.1f, 0.7f, 1.0f, 0.1f);
    box(pos, nrm, idx, 0.3f, 1.0f, -0.1f, 0.7f, 2.0f, 0.1f);
    std::vector<float> col, weights;
    std::vector<uint8_t> joints;
    for (size_t i = 0; i < pos.size() / 3; ++i) {
        const bool upper = i >= 24;
        for (float v : upper ? std::vector<float>{0.1f, 0.2f, 0.9f, 1} : std::vector<float>{0.9f, 0.1f, 0.1f, 1})
            col.push_back(v);
        for (uint8_t j : {static_cast<uint8_t>(upper ? 1 : 0), uint8_t{0}, uint8_t{0}, uint8_t{0}}) joints.push_back(j);
        for (float w : {1.0f, 0.0f, 0.0f, 0.0f}) weights.push_back(w);
    }
    tinygltf::Primitive p;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    p.attributes["POSITION"] = b.floats(pos, TINYGLTF_TYPE_VEC3, 3);
    p.attributes["NORMAL"] = b.floats(nrm, TINYGLTF_TYPE_VEC3, 3);
    p.attributes["COLOR_0"] = b.floats(col, TINYGLTF_TYPE_VEC4, 4);
    p.attributes["JOINTS_0"] = b.bytesAccessor(joints, TINYGLTF_TYPE_VEC4, 4, false);
    p.attributes["WEIGHTS_0"] = b.floats(weights, TINYGLTF_TYPE_VEC4, 4);
    p.indices = b.indices(idx);
    p.material = 0;
    tinygltf::Material mat;
    mat.name = "coat";
    mat.pbrMetallicRoughness.baseColorFactor = {1, 1, 1, 1};
    b.m.materials.push_back(mat);
    tinygltf::Mesh mesh;
    mesh.name = "bar";
    mesh.primitives.push_back(p);
    b.m.meshes.push_back(mesh);

    const int figure = b.node("figure");
    const int rootJoint = b.node("root");
    const int tip = b.node("tip", {0, 1, 0});
    const int muzzle = b.node("muzzle", {0.5, 2, 0});
    const int body = b.node("body");
    b.m.nodes[static_cast<size_t>(body)].mesh = 0;
    b.m.nodes[static_cast<size_t>(body)].skin = 0;
    b.child(figure, rootJoint);
    b.child(rootJoint, tip);
    b.child(figure, muzzle);
    b.child(figure, body);
    b.root(figure);

    tinygltf::Skin skin;
    skin.name = "armature";
    skin.joints = {rootJoint, tip};
    // inverse bind: the root at the origin, the tip 1 m up (column-major)
    skin.inverseBindMatrices =
        b.floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1},
                 TINYGLTF_TYPE_MAT4, 16);
    b.m.skins.push_back(skin);

    const float h = 0.70710678f;
    auto clip = [&](const std::string& name, int node, const std::vector<float>& times,
                    const std::vector<float>& rotations) {
        tinygltf::Animation a;
        a.name = name;
        tinygltf::AnimationSampler s;
        s.input = b.floats(times, TINYGLTF_TYPE_SCALAR, 1);
        s.output = b.floats(rotations, TINYGLTF_TYPE_VEC4, 4);
        s.interpolation = "LINEAR";
        a.samplers.push_back(s);
        tinygltf::AnimationChannel c;
        c.sampler = 0;
        c.target_node = node;
        c.target_path = "rotation";
        a.channels.push_back(c);
        b.m.animations.push_back(a);
    };
    clip("Walk", tip, {0, 0.5f, 1}, {0, 0, 0, 1, 0, 0, h, h, 0, 0, 0, 1});
    clip("Die", rootJoint, {0, 0.5f}, {0, 0, 0, 1, 0, 0, h, h});
    clip("Idle", rootJoint, {0, 2}, {0, 0, 0, 1, 0, 0, 0, 1});
    return b;
}

}  // namespace model_test
