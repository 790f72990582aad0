// Binary glTF 2.0 into the engine's model data, through tinygltf. Every accessor is checked
// against its buffer before it is read, so a damaged file is refused with a message rather than
// read past its end.
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/model/ModelData.h"

namespace platform {

namespace {

// The file's space is right-handed with +x to the model's left; the engine's is left-handed with
// +x to the right. Mirroring x maps one onto the other: points and vectors negate x, rotations
// negate their y and z parts, matrices are conjugated by the mirror, and triangles are wound
// the other way round.
Vec3 mirror(const Vec3& v) { return {-v.x, v.y, v.z}; }
// A mirror in x leaves a turn about x as it is and reverses one about y or z. A quarter turn about
// y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707).
Quat mirror(const Quat& q) { return {q.x, -q.y, -q.z, q.w}; }
// The mirror multiplies from both sides, so an entry is negated once for lying in row 0 and once
// for lying in column 0. Entry (0, 0) is negated twice and keeps its sign, while the x translation
// at (0, 3) is negated once.
Mat4 mirror(const Mat4& m) {
    Mat4 r = m;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            if ((row == 0) != (col == 0)) r.at(row, col) = -m.at(row, col);
    return r;
}

// Converts one parsed file into a ModelData, with read() driving the other methods. Each failure
// goes through fail(), which stores the message, so a caller that gets false from a helper just
// returns false and leaves the message alone. The struct only refers to the parsed model and the
// error string, so both must outlive it. On failure the outputs may be partly filled.
struct Reader {
    const tinygltf::Model& g;
    std::string& error;

    bool fail(const std::string& what) {
        error = what;
        return false;
    }

    // Components of an accessor as floats (normalised integers scaled to 0..1), `width` a element.
    bool floats(int index, int width, std::vector<float>& out, const char* what) {
        if (index < 0 || index >= static_cast<int>(g.accessors.size()))
            return fail(std::string(what) + ": no such accessor");
        const tinygltf::Accessor& a = g.accessors[static_cast<size_t>(index)];
        // An unknown accessor type gives a negative count here, which can't equal the width and is
        // refused by the next test.
        const int comps = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
        if (comps != width)
            return fail(std::string(what) + ": expected " + std::to_string(width) + " components, not " +
                        std::to_string(comps));
        if (a.sparse.isSparse) return fail(std::string(what) + ": sparse accessors are not read");
        const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
        if (size <= 0) return fail(std::string(what) + ": unknown component type");
        out.assign(a.count * static_cast<size_t>(width), 0.0f);
        // An empty accessor succeeds with an empty result and needs no buffer view. Returning here
        // also keeps a.count - 1 below from wrapping round to a huge unsigned number.
        if (a.count == 0) return true;
        if (a.bufferView < 0 || a.bufferView >= static_cast<int>(g.bufferViews.size()))
            return fail(std::string(what) + ": no buffer view");
        const tinygltf::BufferView& v = g.bufferViews[static_cast<size_t>(a.bufferView)];
        if (v.buffer < 0 || v.buffer >= static_cast<int>(g.buffers.size()))
            return fail(std::string(what) + ": no buffer");
        const std::vector<unsigned char>& data = g.buffers[static_cast<size_t>(v.buffer)].data;
        const size_t elem = static_cast<size_t>(size) * static_cast<size_t>(width);
        // A stride of zero means the elements are packed one after another. Interleaved vertex
        // data gives the distance from one vertex to the next instead.
        const size_t stride = v.byteStride ? v.byteStride : elem;
        const size_t start = v.byteOffset + a.byteOffset;
        // The last element needs only its own bytes, not a whole stride. Three 12-byte positions
        // with a stride of 16 need 16 * 2 + 12 = 44 bytes past the start, so an interleaved view
        // may end right after its last value.
        const size_t need = start + stride * (a.count - 1) + elem;
        // The accessor has to fit both the whole buffer and its own view, and elements may not
        // overlap. The copy loop below relies on this and checks no addresses itself.
        if (stride < elem || need > data.size() || a.byteOffset + stride * (a.count - 1) + elem > v.byteLength)
            return fail(std::string(what) + ": the accessor reaches past its buffer");
        for (size_t i = 0; i < a.count; ++i) {
            const unsigned char* p = data.data() + start + stride * i;
            for (int c = 0; c < width; ++c) {
                const unsigned char* q = p + static_cast<size_t>(c) * static_cast<size_t>(size);
                float f = 0;
                switch (a.componentType) {
                    // Values are copied out byte by byte because a view's offset and stride need
                    // not leave them aligned for a direct read.
                    case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&f, q, 4); break;
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                        f = a.normalized ? static_cast<float>(*q) / 255.0f : static_cast<float>(*q);
                        break;
                    case TINYGLTF_COMPONENT_TYPE_BYTE: {
                        auto s = static_cast<int8_t>(*q);
                        // Signed bytes run from -128 to 127, so -128 / 127 would come out just
                        // below -1. The clamp makes both -128 and -127 mean exactly -1; the signed
                        // shorts below are treated likewise.
                        f = a.normalized ? std::max(static_cast<float>(s) / 127.0f, -1.0f) : static_cast<float>(s);
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                        uint16_t s;
                        std::memcpy(&s, q, 2);
                        f = a.normalized ? static_cast<float>(s) / 65535.0f : static_cast<float>(s);
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_SHORT: {
                        int16_t s;
                        std::memcpy(&s, q, 2);
                        f = a.normalized ? std::max(static_cast<float>(s) / 32767.0f, -1.0f) : static_cast<float>(s);
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                        uint32_t s;
                        std::memcpy(&s, q, 4);
                        f = static_cast<float>(s);
                        break;
                    }
                    default: return fail(std::string(what) + ": unknown component type");
                }
                // Range checks made on these floats elsewhere in the reader use < and >=, which
                // are both false for NaN. Refusing it here keeps a NaN from slipping through them
                // and being cast to an integer.
                if (!std::isfinite(f)) return fail(std::string(what) + ": a value is not a number");
                out[i * static_cast<size_t>(width) + static_cast<size_t>(c)] = f;
            }
        }
        return true;
    }

    // Triangle indices come through floats() and so get the same buffer checks. Each one must also
    // be below vertexCount: with 3 vertices 0 to 2 pass and 3 is refused. Code that later looks up
    // vertices by index, such as flatNormals(), depends on that and doesn't test again.
    bool indices(int index, size_t vertexCount, std::vector<uint32_t>& out) {
        std::vector<float> f;
        if (!floats(index, 1, f, "indices")) return false;
        out.resize(f.size());
        for (size_t i = 0; i < f.size(); ++i) {
            if (f[i] < 0 || f[i] >= static_cast<float>(vertexCount)) return fail("indices: an index past the vertices");
            out[i] = static_cast<uint32_t>(f[i]);
        }
        return true;
    }

    // Reads one primitive in three steps: gather the attributes into flat arrays, build mirrored
    // vertices from them, then read and rewind the indices. The position count sets the vertex
    // count that the other attributes must match.
    bool primitive(const tinygltf::Primitive& p, ModelPrimitive& out, const std::string& meshName) {
        const std::string where = "mesh \"" + meshName + "\"";
        // A mode of -1 is one that was left unset, which glTF takes as triangles.
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) return fail(where + ": only triangles are drawn");
        // Gives the accessor index of a named attribute, or -1 when the primitive lacks it, so
        // optional attributes can be tested with >= 0.
        auto attr = [&](const char* name) {
            auto it = p.attributes.find(name);
            return it == p.attributes.end() ? -1 : it->second;
        };
        // An array that stays empty marks an attribute the file doesn't have. The vertex loop
        // tests for that and leaves the vertex's default value in place.
        std::vector<float> pos, nrm, col, uv, joints, weights;
        if (attr("POSITION") < 0) return fail(where + ": a primitive without positions");
        if (!floats(attr("POSITION"), 3, pos, "POSITION")) return false;
        const size_t n = pos.size() / 3;
        // The vertex loop indexes all arrays with the same i, so an array shorter than the
        // positions would be read past its end. For 10 vertices NORMAL must hold 30 floats and
        // TEXCOORD_0 must hold 20.
        auto sameCount = [&](const std::vector<float>& v, size_t width, const char* what) {
            return v.size() == n * width ? true : fail(where + ": " + what + " does not match the positions");
        };
        if (attr("NORMAL") >= 0 && (!floats(attr("NORMAL"), 3, nrm, "NORMAL") || !sameCount(nrm, 3, "NORMAL")))
            return false;
        if (attr("TEXCOORD_0") >= 0 &&
            (!floats(attr("TEXCOORD_0"), 2, uv, "TEXCOORD_0") || !sameCount(uv, 2, "TEXCOORD_0")))
            return false;
        // Colours may be RGB or RGBA, and floats() insists on an exact width, so the accessor's
        // type is looked up first. A bad accessor index falls back to 4 here and is then refused
        // by floats().
        int colorWidth = 4;
        if (int c = attr("COLOR_0"); c >= 0) {
            colorWidth = c < static_cast<int>(g.accessors.size()) &&
                                 g.accessors[static_cast<size_t>(c)].type == TINYGLTF_TYPE_VEC3
                             ? 3
                             : 4;
            if (!floats(c, colorWidth, col, "COLOR_0") || !sameCount(col, static_cast<size_t>(colorWidth), "COLOR_0"))
                return false;
        }
        // A vertex has room for four joints. Dropping a second set without a word would deform the
        // skin wrongly, so such a mesh is refused.
        if (attr("JOINTS_1") >= 0 || attr("WEIGHTS_1") >= 0) return fail(where + ": more than 4 joints a vertex");
        // Joints need weights, but weights without joints are simply not read.
        if (attr("JOINTS_0") >= 0) {
            if (!floats(attr("JOINTS_0"), 4, joints, "JOINTS_0") || !sameCount(joints, 4, "JOINTS_0")) return false;
            if (attr("WEIGHTS_0") < 0) return fail(where + ": joints without weights");
            if (!floats(attr("WEIGHTS_0"), 4, weights, "WEIGHTS_0") || !sameCount(weights, 4, "WEIGHTS_0"))
                return false;
        }
        out.vertices.resize(n);
        for (size_t i = 0; i < n; ++i) {
            ModelVertex& v = out.vertices[i];
            // The x of positions and normals is negated as mirror() does; texture coordinates are
            // not spatial and stay as they are.
            v.position[0] = -pos[3 * i];
            v.position[1] = pos[3 * i + 1];
            v.position[2] = pos[3 * i + 2];
            if (!nrm.empty()) {
                v.normal[0] = -nrm[3 * i];
                v.normal[1] = nrm[3 * i + 1];
                v.normal[2] = nrm[3 * i + 2];
            }
            if (!uv.empty()) {
                v.uv[0] = uv[2 * i];
                v.uv[1] = uv[2 * i + 1];
            }
            // With RGB colours only the first three components are written and the fourth keeps
            // the vertex's default.
            if (!col.empty())
                for (int c = 0; c < colorWidth; ++c)
                    v.color[c] = col[i * static_cast<size_t>(colorWidth) + static_cast<size_t>(c)];
            if (!joints.empty()) {
                // Negative weights count as zero and the rest are divided by their sum: 0.5, 0.5,
                // 0.5, 0.5 add up to 2 and become 0.25 each. When the sum is practically zero the
                // vertex follows its first joint fully, which also avoids dividing by zero.
                float sum = 0;
                for (int k = 0; k < 4; ++k) {
                    const float j = joints[4 * i + static_cast<size_t>(k)];
                    // Joint numbers are stored in eight bits, so a larger one would wrap to a
                    // different joint. Whether the skin really has that joint is checked in
                    // read(), once the meshes and skins are both known.
                    if (j < 0 || j > 255) return fail(where + ": a joint index out of range");
                    v.joints[k] = static_cast<uint8_t>(j);
                    v.weights[k] = std::max(0.0f, weights[4 * i + static_cast<size_t>(k)]);
                    sum += v.weights[k];
                }
                // weights that do not add up to one would shrink or swell the skin
                if (sum > 1e-6f)
                    for (float& w : v.weights) w /= sum;
                else v.weights[0] = 1;
            }
        }
        if (p.indices >= 0) {
            if (!indices(p.indices, n, out.indices)) return false;
        } else {
            // Without an index accessor the vertices are taken in order, so vertices 0, 1, 2 make
            // the first triangle and 3, 4, 5 the next.
            out.indices.resize(n);
            for (size_t i = 0; i < n; ++i) out.indices[i] = static_cast<uint32_t>(i);
        }
        // Leftover indices that don't fill a triangle are dropped: 8 / 3 * 3 keeps 6. The swap
        // below needs this, as it touches t + 1 and t + 2 without a check.
        out.indices.resize(out.indices.size() / 3 * 3);
        // Mirroring x turns each triangle's front into its back, and swapping two corners turns it
        // round again: (0, 1, 2) becomes (0, 2, 1).
        for (size_t t = 0; t < out.indices.size(); t += 3) std::swap(out.indices[t + 1], out.indices[t + 2]);
        // This has to follow both the mirroring and the swap, since the direction of the computed
        // normals depends on the final positions and winding.
        if (nrm.empty()) flatNormals(out);
        // A material index outside the file's list is not an error; the primitive just has none,
        // marked by -1.
        out.material = p.material >= 0 && p.material < static_cast<int>(g.materials.size()) ? p.material : -1;
        return true;
    }

    // Normals of a mesh that has none: each vertex gets the sum of its triangles' faces.
    static void flatNormals(ModelPrimitive& p) {
        std::vector<Vec3> sum(p.vertices.size());
        auto P = [&](uint32_t i) {
            return Vec3{p.vertices[i].position[0], p.vertices[i].position[1], p.vertices[i].position[2]};
        };
        for (size_t t = 0; t + 2 < p.indices.size(); t += 3) {
            const uint32_t a = p.indices[t], b = p.indices[t + 1], c = p.indices[t + 2];
            // The cross product is left unnormalised. Its length is twice the triangle's area, so
            // large faces pull a shared vertex's normal further than small ones.
            const Vec3 n = Vec3::cross(P(b) - P(a), P(c) - P(a));
            sum[a] = sum[a] + n;
            sum[b] = sum[b] + n;
            sum[c] = sum[c] + n;
        }
        for (size_t i = 0; i < sum.size(); ++i) {
            // The sum is zero for a vertex that no triangle uses, or whose triangles have no area
            // or cancel out. It gets straight up, because a zero vector has no direction to
            // normalise.
            Vec3 n = sum[i].sqrLength() > 0 ? sum[i].normalized() : Vec3{0, 1, 0};
            p.vertices[i].normal[0] = n.x;
            p.vertices[i].normal[1] = n.y;
            p.vertices[i].normal[2] = n.z;
        }
    }

    // Fills in the name, the mesh and skin references and the rest pose. Parent and children are
    // left to read(), which needs all the nodes to exist first. A mesh or skin index out of range
    // becomes -1, meaning none.
    bool node(const tinygltf::Node& n, ModelNode& out) {
        out.name = n.name;
        out.mesh = n.mesh >= 0 && n.mesh < static_cast<int>(g.meshes.size()) ? n.mesh : -1;
        out.skin = n.skin >= 0 && n.skin < static_cast<int>(g.skins.size()) ? n.skin : -1;
        NodePose& p = out.rest;
        // A node states its pose either as a matrix or as separate parts, and a full matrix wins.
        // It is split into translation, rotation and scale here because the rest pose is kept in
        // that form.
        if (n.matrix.size() == 16) {
            Mat4 m;
            // glTF stores matrices column by column and the numbers are copied in that order, so
            // Mat4::m has to be laid out the same way. The same holds for the inverse bind
            // matrices in skin().
            for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
            m = mirror(m);
            p.translation = {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
            Vec3 cols[3];
            for (int c = 0; c < 3; ++c) cols[c] = {m.at(0, c), m.at(1, c), m.at(2, c)};
            // Each column is an axis of the node after rotation and scaling, so its length is the
            // scale along that axis. A column (0, 2, 0) gives a scale of 2.
            p.scale = {cols[0].length(), cols[1].length(), cols[2].length()};
            // A negative determinant means the matrix also reflects, which no rotation can
            // express. The reflection goes into the x scale, and dividing the x column by that
            // negative number leaves three axes of a proper rotation.
            if (Vec3::dot(Vec3::cross(cols[0], cols[1]), cols[2]) < 0) p.scale.x = -p.scale.x;
            for (int c = 0; c < 3; ++c) cols[c] = cols[c] / (c == 0 ? p.scale.x : c == 1 ? p.scale.y : p.scale.z);
            // The z column serves as forward and the y column as up. The x column follows from
            // these two, so a shear in the matrix is not kept.
            p.rotation = Quat::lookRotation(cols[2], cols[1]);
        } else {
            // Each part is optional, and one that is absent leaves the rest pose's default. Scale
            // needs no mirroring, since a stretch along x is the same on both sides.
            if (n.translation.size() == 3)
                p.translation = mirror(Vec3{static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                                            static_cast<float>(n.translation[2])});
            if (n.rotation.size() == 4)
                p.rotation = mirror(Quat{static_cast<float>(n.rotation[0]), static_cast<float>(n.rotation[1]),
                                         static_cast<float>(n.rotation[2]), static_cast<float>(n.rotation[3])})
                                 .normalized();
            if (n.scale.size() == 3)
                p.scale = {static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                           static_cast<float>(n.scale[2])};
        }
        return true;
    }

    bool skin(const tinygltf::Skin& s, ModelSkin& out) {
        // Checked before anything is stored, so a skin that is kept never has more than kMaxJoints
        // joints.
        if (s.joints.size() > static_cast<size_t>(kMaxJoints))
            return fail("skin \"" + s.name + "\": " + std::to_string(s.joints.size()) + " joints, more than the " +
                        std::to_string(kMaxJoints) + " drawn");
        for (int j : s.joints) {
            if (j < 0 || j >= static_cast<int>(g.nodes.size()))
                return fail("skin \"" + s.name + "\": a joint that is no node");
            out.joints.push_back(j);
        }
        // A skin without inverse bind matrices uses identity for each joint, so the two lists have
        // the same length either way.
        out.inverseBind.assign(out.joints.size(), Mat4::identity());
        if (s.inverseBindMatrices >= 0) {
            std::vector<float> m;
            if (!floats(s.inverseBindMatrices, 16, m, "inverseBindMatrices")) return false;
            if (m.size() != out.joints.size() * 16)
                return fail("skin \"" + s.name + "\": inverse bind matrices do not match its joints");
            for (size_t j = 0; j < out.joints.size(); ++j) {
                Mat4 ib;
                std::copy_n(m.data() + j * 16, 16, ib.m);
                // Conjugating keeps these in step with the mirrored vertices and node poses; left
                // as they were, the skin would be pulled apart even at rest.
                out.inverseBind[j] = mirror(ib);
            }
        }
        return true;
    }

    // Turns one animation into channels, each moving one property of one node. The clip lasts
    // until the latest final key among them.
    bool clip(const tinygltf::Animation& a, ModelClip& out) {
        out.name = a.name;
        for (const tinygltf::AnimationChannel& c : a.channels) {
            if (c.target_path == "weights") continue;  // morph targets are not drawn
            if (c.sampler < 0 || c.sampler >= static_cast<int>(a.samplers.size()) || c.target_node < 0 ||
                c.target_node >= static_cast<int>(g.nodes.size()))
                return fail("clip \"" + a.name + "\": a channel without its sampler or node");
            const tinygltf::AnimationSampler& s = a.samplers[static_cast<size_t>(c.sampler)];
            ClipChannel ch;
            ch.node = c.target_node;
            int width = 3;
            if (c.target_path == "translation") ch.path = ClipChannel::Path::Translation;
            else if (c.target_path == "scale") ch.path = ClipChannel::Path::Scale;
            else if (c.target_path == "rotation") ch.path = ClipChannel::Path::Rotation, width = 4;
            else continue;
            ch.interpolation = s.interpolation == "STEP"          ? ClipChannel::Interpolation::Step
                               : s.interpolation == "CUBICSPLINE" ? ClipChannel::Interpolation::CubicSpline
                                                                  : ClipChannel::Interpolation::Linear;
            if (!floats(s.input, 1, ch.times, "clip times") || !floats(s.output, width, ch.values, "clip values"))
                return false;
            // Cubic splines store three values a key: the incoming tangent, the value and the
            // outgoing tangent. A rotation with 2 keys therefore needs 2 * 4 * 3 = 24 floats as a
            // spline but only 8 otherwise.
            const size_t perKey =
                static_cast<size_t>(width) * (ch.interpolation == ClipChannel::Interpolation::CubicSpline ? 3 : 1);
            // A channel needs at least one key, which is what makes times.back() below valid.
            if (ch.times.empty() || ch.values.size() != ch.times.size() * perKey)
                return fail("clip \"" + a.name + "\": its keys and values do not match");
            // Equal neighbouring times are accepted; only a step back is refused.
            for (size_t k = 1; k < ch.times.size(); ++k)
                if (ch.times[k] < ch.times[k - 1]) return fail("clip \"" + a.name + "\": key times run backwards");
            // Moves one vector at a time, so a spline's tangents are mirrored along with its
            // values. Translations negate x, rotations negate y and z, and scales are untouched.
            for (size_t k = 0; k < ch.values.size(); k += static_cast<size_t>(width)) {
                if (ch.path == ClipChannel::Path::Translation) ch.values[k] = -ch.values[k];
                if (ch.path == ClipChannel::Path::Rotation)
                    ch.values[k + 1] = -ch.values[k + 1], ch.values[k + 2] = -ch.values[k + 2];
            }
            out.duration = std::max(out.duration, ch.times.back());
            out.channels.push_back(std::move(ch));
        }
        return true;
    }

    // Follows a texture to its image and gives the image's index, which is also its index in
    // ModelData::textures. A broken reference is not an error but leaves -1, so the material goes
    // untextured.
    bool texture(int textureIndex, int& out) {
        out = -1;
        if (textureIndex < 0 || textureIndex >= static_cast<int>(g.textures.size())) return true;
        const int source = g.textures[static_cast<size_t>(textureIndex)].source;
        if (source < 0 || source >= static_cast<int>(g.images.size())) return true;
        out = source;
        return true;
    }

    // The order matters: materials look at the textures already read, and the joint check near the
    // end needs the meshes, skins and nodes. Every list keeps the file's order and length, so the
    // file's indices stay valid in the result.
    bool read(ModelData& m) {
        for (const tinygltf::Image& img : g.images) {
            ModelTexture t;
            // Only 8-bit RGB or RGBA images with enough bytes are copied. Others still add an
            // empty entry, because skipping one would shift the index of each later texture.
            if (img.width > 0 && img.height > 0 && img.bits == 8 && (img.component == 3 || img.component == 4) &&
                img.image.size() >= static_cast<size_t>(img.width) * static_cast<size_t>(img.height) *
                                        static_cast<size_t>(img.component)) {
                t.width = img.width;
                t.height = img.height;
                const size_t px = static_cast<size_t>(img.width) * static_cast<size_t>(img.height);
                t.rgba.resize(px * 4);
                // Pixels are widened to four bytes. For an RGB image, pixel 1 comes from bytes 3
                // to 5 and goes to bytes 4 to 6, with byte 7 set to 255 for opaque.
                for (size_t i = 0; i < px; ++i)
                    for (size_t c = 0; c < 4; ++c)
                        t.rgba[i * 4 + c] = c < static_cast<size_t>(img.component)
                                                ? img.image[i * static_cast<size_t>(img.component) + c]
                                                : 255;
            }
            m.textures.push_back(std::move(t));
        }
        for (const tinygltf::Material& mat : g.materials) {
            ModelMaterial out;
            out.name = mat.name;
            const auto& f = mat.pbrMetallicRoughness.baseColorFactor;
            if (f.size() == 4)
                out.baseColor = {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]),
                                 static_cast<float>(f[3])};
            texture(mat.pbrMetallicRoughness.baseColorTexture.index, out.texture);
            // An image that couldn't be used left an empty texture, and the material must not
            // point to it.
            if (out.texture >= 0 && m.textures[static_cast<size_t>(out.texture)].rgba.empty()) out.texture = -1;
            out.alpha = mat.alphaMode == "MASK"    ? ModelMaterial::Alpha::Mask
                        : mat.alphaMode == "BLEND" ? ModelMaterial::Alpha::Blend
                                                   : ModelMaterial::Alpha::Opaque;
            out.alphaCutoff = static_cast<float>(mat.alphaCutoff);
            out.doubleSided = mat.doubleSided;
            m.materials.push_back(std::move(out));
        }
        for (const tinygltf::Mesh& mesh : g.meshes) {
            ModelMesh out;
            out.name = mesh.name;
            for (const tinygltf::Primitive& p : mesh.primitives) {
                ModelPrimitive prim;
                if (!primitive(p, prim, mesh.name)) return false;
                out.primitives.push_back(std::move(prim));
            }
            m.meshes.push_back(std::move(out));
        }
        for (const tinygltf::Skin& s : g.skins) {
            ModelSkin out;
            if (!skin(s, out)) return false;
            m.skins.push_back(std::move(out));
        }
        m.nodes.resize(g.nodes.size());
        for (size_t i = 0; i < g.nodes.size(); ++i) node(g.nodes[i], m.nodes[i]);
        // Children are linked in a second pass, as a child may come before or after its parent in
        // the file. A child that already has a parent is refused, which also catches the same
        // child listed twice.
        for (size_t i = 0; i < g.nodes.size(); ++i)
            for (int c : g.nodes[i].children) {
                if (c < 0 || c >= static_cast<int>(g.nodes.size()) || m.nodes[static_cast<size_t>(c)].parent >= 0 ||
                    c == static_cast<int>(i))
                    return fail("the node tree is not a tree (node \"" + g.nodes[i].name + "\")");
                m.nodes[static_cast<size_t>(c)].parent = static_cast<int>(i);
                m.nodes[i].children.push_back(c);
            }
        // parents before children; a cycle leaves nodes out and is refused
        std::vector<int> stack;
        // Starts from the nodes without a parent. A node is added to the order when it is popped,
        // and only then are its children pushed, so parents come first.
        for (size_t i = 0; i < m.nodes.size(); ++i)
            if (m.nodes[i].parent < 0) stack.push_back(static_cast<int>(i));
        while (!stack.empty()) {
            int n = stack.back();
            stack.pop_back();
            m.order.push_back(n);
            for (int c : m.nodes[static_cast<size_t>(n)].children) stack.push_back(c);
        }
        // Nodes on a cycle all have parents, so no root leads to them. If 0 and 1 are each other's
        // child, the stack starts empty and the order holds 0 of 2 nodes.
        if (m.order.size() != m.nodes.size()) return fail("the node tree has a cycle");
        // Vertices store positions in the skin's joint list, so each must lie within the skin of
        // every node that pairs it with the mesh. Slots without weight have no effect and may hold
        // other numbers.
        for (const ModelNode& n : m.nodes)
            if (n.skin >= 0 && n.mesh >= 0)
                for (const ModelPrimitive& p : m.meshes[static_cast<size_t>(n.mesh)].primitives)
                    for (const ModelVertex& v : p.vertices)
                        for (int k = 0; k < 4; ++k)
                            if (v.weights[k] > 0 && v.joints[k] >= m.skins[static_cast<size_t>(n.skin)].joints.size())
                                return fail("mesh \"" + m.meshes[static_cast<size_t>(n.mesh)].name +
                                            "\": a joint its skin does not have");
        for (const tinygltf::Animation& a : g.animations) {
            ModelClip c;
            if (!clip(a, c)) return false;
            m.clips.push_back(std::move(c));
        }
        return true;
    }
};

// The bounds of the rest pose: every mesh's vertices placed by its node (skinned ones as bound).
void restBounds(ModelData& m) {
    // World matrices are built in m.order, so the parent's matrix is ready when a child multiplies
    // by it. Running through the nodes by index could pick up one not yet computed.
    std::vector<Mat4> world(m.nodes.size());
    for (int n : m.order) {
        const ModelNode& node = m.nodes[static_cast<size_t>(n)];
        world[static_cast<size_t>(n)] =
            node.parent >= 0 ? world[static_cast<size_t>(node.parent)] * node.rest.matrix() : node.rest.matrix();
    }
    bool any = false;
    Vec3 lo{0, 0, 0}, hi{0, 0, 0};
    for (size_t n = 0; n < m.nodes.size(); ++n) {
        const ModelNode& node = m.nodes[n];
        if (node.mesh < 0) continue;
        // A skinned vertex is placed by its joints and not by the node that carries the mesh, so
        // its position is taken as it stands.
        const Mat4 place = node.skin >= 0 ? Mat4::identity() : world[n];
        for (const ModelPrimitive& p : m.meshes[static_cast<size_t>(node.mesh)].primitives)
            for (const ModelVertex& v : p.vertices) {
                Vec3 q = place.transformPoint({v.position[0], v.position[1], v.position[2]});
                // The first vertex sets both corners. Starting from zero would stretch the box to
                // the origin for a model that lies away from it; a model without vertices gets
                // zero for both.
                if (!any) lo = hi = q, any = true;
                lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
                hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
            }
    }
    m.boundsMin = lo;
    m.boundsMax = hi;
}

// Turns the loader's outcome into a result or a message that starts with the model's name.
bool finish(bool ok, const tinygltf::Model& g, const std::string& name, const std::string& err, ModelData& out,
            std::string& error) {
    if (!ok) {
        error = name + ": " + (err.empty() ? std::string("not a binary glTF file") : err);
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        return false;
    }
    // The model is built aside and moved to the caller only when complete, so a failed read leaves
    // out as it was.
    ModelData m;
    m.source = name;
    std::string why;
    Reader r{g, why};
    if (!r.read(m)) {
        error = name + ": " + why;
        return false;
    }
    // Needs the node order that a successful read() leaves behind.
    restBounds(m);
    out = std::move(m);
    return true;
}

}  // namespace

// Searches from the front, so the first of several nodes with the same name is found; -1 means
// none.
int ModelData::findNode(std::string_view name) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

// Works as findNode() does, with the first clip of that name winning and -1 for none.
int ModelData::findClip(std::string_view name) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

// Counts each mesh once, however many nodes place it.
long ModelData::triangles() const {
    long n = 0;
    for (const ModelMesh& m : meshes)
        for (const ModelPrimitive& p : m.primitives) n += static_cast<long>(p.indices.size() / 3);
    return n;
}

// Parses the bytes with tinygltf and hands the outcome to finish(). On false, error holds the
// reason and out is unchanged.
bool readModelBytes(const std::vector<uint8_t>& bytes, const std::string& name, ModelData& out, std::string& error) {
    if (bytes.size() < 20) {
        error = name + ": not a binary glTF file (too short)";
        return false;
    }
    tinygltf::TinyGLTF loader;
    tinygltf::Model g;
    std::string err, warn;
    // external files are not followed: a model is one self-contained file
    tinygltf::FsCallbacks fs = {};
    fs.FileExists = [](const std::string&, void*) { return false; };
    fs.ExpandFilePath = [](const std::string& p, void*) { return p; };
    fs.ReadWholeFile = [](std::vector<unsigned char>*, std::string* e, const std::string& p, void*) {
        if (e) *e += "the model refers to an outside file (" + p + "); embed it in the .glb";
        return false;
    };
    fs.WriteWholeFile = [](std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
        return false;
    };
    // The callbacks must be set before loading, since the loader asks them whenever the model
    // names an outside file.
    loader.SetFsCallbacks(fs);
    const bool ok =
        loader.LoadBinaryFromMemory(&g, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()), "");
    return finish(ok, g, name, err, out, error);
}

// The path doubles as the model's name in messages and in ModelData::source.
bool readModelFile(const std::string& path, ModelData& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    // The extra brackets round the first iterator keep this line from being read as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return readModelBytes(bytes, path, out, error);
}

}  // namespace platform
