#include "platform/desktop/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/camera/Camera.h"
#include "platform/core/Environment.h"
#include "platform/core/Renderer.h"
#include "platform/desktop/Effects.h"
#include "platform/desktop/GL.h"
#include "platform/desktop/Layout.h"
#include "platform/desktop/Matrix.h"
#include "platform/desktop/ModelPose.h"
#include "platform/desktop/Primitives.h"
#include "platform/kit/Kit.h"
#include "platform/physics/Physics.h"

namespace platform::desktop {

View View::of(World& world) {
    View v;
    Camera* cam = Camera::current(world);
    if (cam) {
        const Transform& t = cam->transform();
        v.eye = t.position();
        v.rotation = t.rotation();
        v.fieldOfView = cam->fieldOfView;
        v.nearClip = std::max(0.01f, cam->nearClip);
        v.farClip = std::max(v.nearClip + 1, cam->farClip);
        v.hasCamera = true;
    }
    if (auto* kit = world.findService<ShootingKit>(); kit && kit->scopeZoomed()) {
        if (Rifle* r = kit->rifle()) {
            v.fieldOfView = r->zoomFieldOfView;
            v.scoped = true;
        }
    }
    v.fieldOfView = std::clamp(v.fieldOfView, 1.0f, 170.0f);
    return v;
}

namespace {

const char* kObjectVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec3 iN0;
layout(location = 9) in vec3 iN1;
layout(location = 10) in vec3 iN2;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 w = m * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(iN0, iN1, iN2) * aNormal;
    vColor = vec4(aColor, 1.0) * iColor;
    gl_Position = uViewProj * w;
}
)";

const char* kObjectFS = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uEye;
out vec4 outColor;
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float sun = max(dot(n, -uSunDir), 0.0);
    vec3 ambient = uAmbient * (0.75 + 0.25 * n.y);
    vec3 c = vColor.rgb * (ambient + uSunColor * sun);
    float fog = 1.0 - exp(-uFogDensity * length(vWorld - uEye));
    outColor = vec4(mix(c, uFogColor, clamp(fog, 0.0, 1.0)), vColor.a);
}
)";

const char* kSkyVS = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn only where nothing else is
}
)";

const char* kSkyFS = R"(#version 330 core
in vec2 vNdc;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec2 uTan;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uFogColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 outColor;
void main() {
    vec3 d = normalize(uForward + uRight * vNdc.x * uTan.x + uUp * vNdc.y * uTan.y);
    vec3 c;
    float up = clamp(d.y * 1.4, 0.0, 1.0);
    if (d.y >= 0.0) c = mix(uHorizon, uTop, up * (2.0 - up));
    else c = mix(uHorizon, uFogColor, clamp(-d.y * 6.0, 0.0, 1.0));
    // the sun: a bright disc in a wide glow (powers by squaring: cheap on a software renderer)
    float s = max(dot(d, -uSunDir), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s12 = s8 * s4;
    c += uSunColor * (smoothstep(0.9993, 0.9997, s) * 2.0 + s12 * 0.12);
    outColor = vec4(c, 1.0);
}
)";

GLuint compile(GLenum kind, const char* src, std::string& error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const char* vs, const char* fs, std::string& error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("program: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

struct Instance {
    float model[16];
    float color[4];
    float normal[9];  // the inverse transpose of the model's 3x3, by columns
};

// Normals under a model matrix with any scale: the inverse transpose of its upper 3x3, which is
// its cofactor matrix over its determinant. Made once per instance here rather than per vertex
// on the GPU (a software renderer shades vertices on one thread).
void normalMatrix(const Mat4& m, float out[9]) {
    const float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
    const float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
    const float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
    const float cof[3][3] = {{e * i - f * h, f * g - d * i, d * h - e * g},
                             {c * h - b * i, a * i - c * g, b * g - a * h},
                             {b * f - c * e, c * d - a * f, a * e - b * d}};
    float det = a * cof[0][0] + b * cof[0][1] + c * cof[0][2];
    if (std::fabs(det) < 1e-12f) det = 1e-12f;
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) out[col * 3 + row] = cof[row][col] / det;
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;

    void upload(const MeshData& m, GLuint instanceBuffer) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ebo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)), m.vertices.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, px)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, nx)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                     m.indices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        for (GLuint i = 0; i < 5; ++i) {
            glEnableVertexAttribArray(3 + i);
            glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(static_cast<uintptr_t>(i * 4 * sizeof(float))));
            glVertexAttribDivisor(3 + i, 1);
        }
        for (GLuint i = 0; i < 3; ++i) {
            glEnableVertexAttribArray(8 + i);
            glVertexAttribPointer(8 + i, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(offsetof(Instance, normal) + i * 3 * sizeof(float)));
            glVertexAttribDivisor(8 + i, 1);
        }
        glBindVertexArray(0);
        indexCount = static_cast<GLsizei>(m.indices.size());
    }
    void release() {
        if (vao) glDeleteVertexArrays(1, &vao);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (ebo) glDeleteBuffers(1, &ebo);
        vao = vbo = ebo = 0;
    }
};

// Keys of the instanced batches: the primitives by shape, capsules by their proportions.
enum MeshKey : int { kBox, kSphere, kCylinder, kCone, kPlane, kCapsuleBase = 100 };

struct TerrainEntry {
    Ref<Component> collider;
    int resolution = 0;
    Vec3 size, center;
    Color color;
    size_t gridSize = 0;
    double checksum = 0;
    GpuMesh mesh;
    bool seen = false;
};

double checksumOf(const std::vector<float>& g) {
    double s = 0;
    for (size_t i = 0; i < g.size(); i += 7) s += g[i] * static_cast<double>(i % 13 + 1);
    return s;
}

void setColor(float out[4], const Color& c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

}  // namespace

struct SceneRenderer::Impl {
    GLuint objectProgram = 0, skyProgram = 0, skyVao = 0, instanceBuffer = 0;
    GLint uViewProj = -1, uSunDir = -1, uSunColor = -1, uAmbient = -1, uFogColor = -1, uFogDensity = -1, uEye = -1;
    GLint sRight = -1, sUp = -1, sForward = -1, sTan = -1, sTop = -1, sHorizon = -1, sFog = -1, sSunDir = -1,
          sSunColor = -1;
    std::map<int, GpuMesh> meshes;
    std::unordered_map<const Component*, TerrainEntry> terrains;
    std::unordered_map<const Mesh*, ModelExtent> extents;
    Animator animator;
    RenderStats stats;
    Effects effects;
    RifleKick kick;  // the recoil on the rifle the player sees

    // this frame's draws
    std::map<int, std::vector<Instance>> opaque;
    struct Translucent {
        int mesh;
        Instance instance;
        float distance;
    };
    std::vector<Translucent> translucent;
    std::vector<std::pair<GpuMesh*, Instance>> grounds;
    float dt = 0;
    Vec3 eye;

    ~Impl() {
        for (auto& [k, m] : meshes) m.release();
        for (auto& [k, t] : terrains) t.mesh.release();
        if (instanceBuffer) glDeleteBuffers(1, &instanceBuffer);
        if (skyVao) glDeleteVertexArrays(1, &skyVao);
        if (objectProgram) glDeleteProgram(objectProgram);
        if (skyProgram) glDeleteProgram(skyProgram);
    }

    int capsuleKey(const Vec3& size) {
        float d = std::max(1e-3f, std::fabs(size.x)), h = std::fabs(size.y);
        int q = std::clamp(static_cast<int>(std::lround(h / d * 4)), 4, 64);  // quarters of the diameter
        int key = kCapsuleBase + q;
        if (!meshes.count(key)) meshes[key].upload(makeCapsule(static_cast<float>(q) / 4.0f), instanceBuffer);
        return key;
    }

    int keyOf(int shape, const Vec3& size) {
        switch (static_cast<Shape>(shape)) {
            case Shape::Box: return kBox;
            case Shape::Sphere: return kSphere;
            case Shape::Capsule: return capsuleKey(size);
            case Shape::Cylinder: return kCylinder;
            case Shape::Cone: return kCone;
            case Shape::Plane:
            case Shape::Water: return kPlane;
            default: return -1;
        }
    }

    void add(int mesh, const Mat4& model, const Color& color) {
        Instance in;
        std::copy(model.m, model.m + 16, in.model);
        setColor(in.color, color);
        normalMatrix(model, in.normal);
        if (color.a < 0.999f) {
            Vec3 p = model.transformPoint({0, 0, 0});
            translucent.push_back({mesh, in, Vec3::distance(p, eye)});
        } else {
            opaque[mesh].push_back(in);
        }
    }

    const StateMachine* machineOf(const SceneObject& o) {
        for (const SceneObject* p = &o; p; p = p->parent())
            if (auto* sm = p->getComponent<StateMachine>()) return sm;
        return nullptr;
    }

    void addModel(SceneObject& o, const Renderer& r, const Mat4& world) {
        const Mesh& mesh = *r.mesh;
        auto ext = extents.find(&mesh);
        if (ext == extents.end()) ext = extents.emplace(&mesh, extentOf(mesh)).first;
        PoseState& pose = animator.stateFor(o);
        if (const StateMachine* sm = machineOf(o)) {
            Motion m;
            m.walk = sm->getBool("Walk");
            m.run = sm->getBool("Run");
            m.die = sm->getBool("Die");
            m.attack = sm->getBool("Attack");
            m.frozen = !sm->enabled();
            advancePose(pose, m, dt);
        }
        const Mat4 base = world * Mat4::translation(r.offset) * Mat4::scaling(r.size) * modelMotion(pose, ext->second);
        // A renderer given a colour of its own (not the default grey) dresses the model's body in
        // it: the parts outside any group. Heads, limbs and tails keep the model's colours.
        const bool dressed = !(r.color == Color{0.8f, 0.8f, 0.8f, 1});
        for (const Mesh::Part& part : mesh.parts()) {
            int key = keyOf(part.shape, part.size);
            if (key < 0) continue;
            const Color c = dressed && part.group.empty() ? r.color : part.color;
            add(key, base * partMotion(part, pose) * partPlacement(part), c);
        }
    }

    void addTerrain(SceneObject& o, const Renderer& r, const Mat4& world) {
        auto* tc = o.getComponent<TerrainCollider>();
        if (!tc) return;
        const std::vector<float>& grid = tc->grid();
        TerrainEntry& e = terrains[tc];
        double sum = checksumOf(grid);
        if (!e.mesh.vao || e.collider.get() != tc || e.resolution != tc->resolution || !(e.size == tc->size) ||
            !(e.center == tc->center) || !(e.color == r.color) || e.gridSize != grid.size() || e.checksum != sum) {
            e.mesh.release();
            e.collider = Ref<Component>(tc);
            e.resolution = tc->resolution;
            e.size = tc->size;
            e.center = tc->center;
            e.color = r.color;
            e.gridSize = grid.size();
            e.checksum = sum;
            int res = static_cast<int>(std::lround(std::sqrt(static_cast<double>(grid.size()))));
            e.mesh.upload(makeTerrain(grid, res, tc->size, tc->center, r.color), instanceBuffer);
        }
        e.seen = true;
        Instance in;
        std::copy(world.m, world.m + 16, in.model);
        setColor(in.color, {1, 1, 1, 1});
        normalMatrix(world, in.normal);
        grounds.push_back({&e.mesh, in});
    }

    void collect(SceneObject& o, const Mat4& parent) {
        if (!o.activeInHierarchy()) return;
        const Transform& t = o.transform();
        Mat4 world = parent * Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
        if (&o == kick.model) world = world * kick.matrix;
        for (auto& c : o.components()) {
            auto* r = dynamic_cast<Renderer*>(c.get());
            if (!r || !r->enabled()) continue;
            switch (r->shape) {
                case Shape::Mesh:
                    if (r->mesh) addModel(o, *r, world);
                    break;
                case Shape::Terrain: addTerrain(o, *r, world); break;
                case Shape::Water: {
                    Color c2 = r->color;
                    if (c2.a >= 0.999f) c2.a = 0.7f;
                    Mat4 m = world * Mat4::translation(r->offset + Vec3{0, r->size.y * 0.5f, 0}) *
                             Mat4::scaling({r->size.x, 1, r->size.z});
                    add(kPlane, m, c2);
                    break;
                }
                case Shape::Plane:
                    add(kPlane, world * Mat4::translation(r->offset) * Mat4::scaling({r->size.x, 1, r->size.z}), r->color);
                    break;
                default: {
                    int key = keyOf(static_cast<int>(r->shape), r->size);
                    if (key >= 0) add(key, world * Mat4::translation(r->offset) * Mat4::scaling(r->size), r->color);
                }
            }
        }
        for (auto& ch : o.children()) collect(*ch, world);
    }

    void drawBatch(GpuMesh& mesh, const Instance* data, size_t count) {
        if (!count || !mesh.vao) return;
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Instance)), data, GL_STREAM_DRAW);
        glBindVertexArray(mesh.vao);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
        stats.drawCalls++;
        stats.instances += static_cast<int>(count);
        stats.triangles += static_cast<long>(mesh.indexCount / 3) * static_cast<long>(count);
    }
};

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}
SceneRenderer::~SceneRenderer() = default;

const RenderStats& SceneRenderer::stats() const { return impl_->stats; }

bool SceneRenderer::init(std::string& error) {
    Impl& d = *impl_;
    d.objectProgram = link(kObjectVS, kObjectFS, error);
    if (!d.objectProgram) return false;
    d.skyProgram = link(kSkyVS, kSkyFS, error);
    if (!d.skyProgram) return false;
    auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    d.uViewProj = u(d.objectProgram, "uViewProj");
    d.uSunDir = u(d.objectProgram, "uSunDir");
    d.uSunColor = u(d.objectProgram, "uSunColor");
    d.uAmbient = u(d.objectProgram, "uAmbient");
    d.uFogColor = u(d.objectProgram, "uFogColor");
    d.uFogDensity = u(d.objectProgram, "uFogDensity");
    d.uEye = u(d.objectProgram, "uEye");
    d.sRight = u(d.skyProgram, "uRight");
    d.sUp = u(d.skyProgram, "uUp");
    d.sForward = u(d.skyProgram, "uForward");
    d.sTan = u(d.skyProgram, "uTan");
    d.sTop = u(d.skyProgram, "uTop");
    d.sHorizon = u(d.skyProgram, "uHorizon");
    d.sFog = u(d.skyProgram, "uFogColor");
    d.sSunDir = u(d.skyProgram, "uSunDir");
    d.sSunColor = u(d.skyProgram, "uSunColor");
    glGenVertexArrays(1, &d.skyVao);
    glGenBuffers(1, &d.instanceBuffer);
    d.meshes[kBox].upload(makeBox(), d.instanceBuffer);
    d.meshes[kSphere].upload(makeSphere(), d.instanceBuffer);
    d.meshes[kCylinder].upload(makeCylinder(), d.instanceBuffer);
    d.meshes[kCone].upload(makeCone(), d.instanceBuffer);
    d.meshes[kPlane].upload(makePlane(), d.instanceBuffer);
    return true;
}

void SceneRenderer::draw(World& world, const View& view, int width, int height, float dt) {
    Impl& d = *impl_;
    d.stats = {};
    d.dt = dt;
    d.eye = view.eye;
    d.opaque.clear();
    d.translucent.clear();
    d.grounds.clear();

    Environment fallback;
    const Environment* env = Environment::current(world);
    if (!env) env = &fallback;
    Vec3 sun = env->sunDirection.normalized();
    if (sun.sqrLength() == 0) sun = Vec3{0, -1, 0};

    // ---- gather ----
    d.kick = rifleKick(world);
    for (auto* roots : {&world.persistentRoots(), &world.sceneRoots()})
        for (auto& r : *roots) d.collect(*r, Mat4::identity());
    d.animator.sweep();
    for (auto it = d.terrains.begin(); it != d.terrains.end();) {
        if (!it->second.seen) {
            it->second.mesh.release();
            it = d.terrains.erase(it);
        } else {
            it->second.seen = false;
            ++it;
        }
    }

    // ---- the frame ----
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    if (view.scoped) {
        // Through the scope only the lens shows the world: draw no more than its square.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const int r = static_cast<int>(std::ceil(scopeLensRadius(width, height))) + 2;
        glScissor(width / 2 - r, height / 2 - r, 2 * r, 2 * r);
        glEnable(GL_SCISSOR_TEST);
    } else {
        glClearColor(env->fogColor.r, env->fogColor.g, env->fogColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    const float tanY = std::tan(view.fieldOfView * 0.5f * 3.14159265f / 180.0f);
    const Vec3 right = view.rotation * Vec3::right(), up = view.rotation * Vec3::up(), fwd = view.rotation * Vec3::forward();

    // ---- objects ----
    const Mat4 viewProj = Mat4::perspective(view.fieldOfView, aspect, view.nearClip, view.farClip) *
                          Mat4::view(view.eye, view.rotation);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The world is left-handed, so faces wound outward appear clockwise on the screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glUseProgram(d.objectProgram);
    glUniformMatrix4fv(d.uViewProj, 1, GL_FALSE, viewProj.m);
    glUniform3f(d.uSunDir, sun.x, sun.y, sun.z);
    glUniform3f(d.uSunColor, env->sunColor.r, env->sunColor.g, env->sunColor.b);
    glUniform3f(d.uAmbient, env->ambientColor.r, env->ambientColor.g, env->ambientColor.b);
    glUniform3f(d.uFogColor, env->fogColor.r, env->fogColor.g, env->fogColor.b);
    glUniform1f(d.uFogDensity, std::max(0.0f, env->fogDensity));
    glUniform3f(d.uEye, view.eye.x, view.eye.y, view.eye.z);

    for (auto& [mesh, inst] : d.grounds) d.drawBatch(*mesh, &inst, 1);
    for (auto& [key, list] : d.opaque) d.drawBatch(d.meshes[key], list.data(), list.size());

    // the sky last of the solid things, on the far plane: only what nothing covers is shaded
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUseProgram(d.skyProgram);
    glUniform3f(d.sRight, right.x, right.y, right.z);
    glUniform3f(d.sUp, up.x, up.y, up.z);
    glUniform3f(d.sForward, fwd.x, fwd.y, fwd.z);
    glUniform2f(d.sTan, tanY * aspect, tanY);
    glUniform3f(d.sTop, env->skyTop.r, env->skyTop.g, env->skyTop.b);
    glUniform3f(d.sHorizon, env->skyHorizon.r, env->skyHorizon.g, env->skyHorizon.b);
    glUniform3f(d.sFog, env->fogColor.r, env->fogColor.g, env->fogColor.b);
    glUniform3f(d.sSunDir, sun.x, sun.y, sun.z);
    glUniform3f(d.sSunColor, env->sunColor.r, env->sunColor.g, env->sunColor.b);
    glBindVertexArray(d.skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    d.stats.drawCalls++;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);

    // translucent last, far to near, over what is behind them, without hiding each other
    if (!d.translucent.empty()) {
        std::sort(d.translucent.begin(), d.translucent.end(),
                  [](const auto& a, const auto& b) { return a.distance > b.distance; });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glUseProgram(d.objectProgram);
        for (auto& t : d.translucent) d.drawBatch(d.meshes[t.mesh], &t.instance, 1);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    d.effects.draw(world, view, viewProj, width, height);  // flash, smoke, dust, the bullet's trace
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(0);
}

}  // namespace platform::desktop
