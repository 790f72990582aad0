#include "platform/desktop/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/camera/Camera.h"
#include "platform/core/Environment.h"
#include "platform/core/GroundCover.h"
#include "platform/core/Hash.h"
#include "platform/core/Renderer.h"
#include "platform/desktop/Culling.h"
#include "platform/desktop/Effects.h"
#include "platform/desktop/GL.h"
#include "platform/desktop/GpuModel.h"
#include "platform/desktop/Impostor.h"
#include "platform/desktop/Layout.h"
#include "platform/desktop/Matrix.h"
#include "platform/desktop/ModelPose.h"
#include "platform/desktop/Primitives.h"
#include "platform/desktop/ShaderProgram.h"
#include "platform/desktop/Shaders.h"
#include "platform/desktop/ShadowMap.h"
#include "platform/desktop/Sky.h"
#include "platform/desktop/Terrain.h"
#include "platform/desktop/Vegetation.h"
#include "platform/kit/Kit.h"
#include "platform/model/HitboxRig.h"
#include "platform/model/ModelAnimator.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Vehicle.h"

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

constexpr float kPi = 3.14159265358979f;
// Ground speed over which a model without a state machine plays its walk (metres a second).
constexpr float kWalkingSpeed = 0.3f;
// How far the woods of a ground's cover are drawn: across the whole ground, into the fog.
constexpr float kWoodsDistance = 600;

float toLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }  // sRGB
Color linear(const Color& c) { return {toLinear(c.r), toLinear(c.g), toLinear(c.b), c.a}; }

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

Instance instanceOf(const Mat4& model, const Color& linearColor) {
    Instance in;
    std::copy(model.m, model.m + 16, in.model);
    in.color[0] = linearColor.r;
    in.color[1] = linearColor.g;
    in.color[2] = linearColor.b;
    in.color[3] = linearColor.a;
    normalMatrix(model, in.normal);
    return in;
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    Vec3 lo{0, 0, 0}, hi{0, 0, 0};  // its box, for culling what it is placed as

    void upload(const MeshData& m, GLuint instanceBuffer) {
        if (!m.vertices.empty()) {
            lo = hi = {m.vertices[0].px, m.vertices[0].py, m.vertices[0].pz};
            for (const Vertex& v : m.vertices) {
                lo = {std::min(lo.x, v.px), std::min(lo.y, v.py), std::min(lo.z, v.pz)};
                hi = {std::max(hi.x, v.px), std::max(hi.y, v.py), std::max(hi.z, v.pz)};
            }
        }
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ebo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)), m.vertices.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), glOffset(offsetof(Vertex, px)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), glOffset(offsetof(Vertex, nx)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), glOffset(offsetof(Vertex, r)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                     m.indices.data(), GL_STATIC_DRAW);
        bindInstanceAttributes(instanceBuffer);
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

// Keys of the instanced batches: the primitives by shape, capsules by their proportions, the
// renderer's own plants.
enum MeshKey : int { kBox, kSphere, kCylinder, kCone, kPlane, kTuft, kBush, kCapsuleBase = 100 };

// States kept per drawn object, keyed by its handle anchor, dropped once the object is gone or
// no longer drawn.
template <class T>
class PerObject {
public:
    T& of(SceneObject& object) {
        const detail::Anchor* key = object.anchor();
        auto it = states_.find(key);
        if (it == states_.end() || it->second.object.get() != &object || it->second.order != object.order()) {
            Entry e;
            e.object = Ref<SceneObject>(&object);
            e.order = object.order();
            it = states_.insert_or_assign(key, std::move(e)).first;
        }
        it->second.seen = true;
        return it->second.state;
    }
    void sweep() {
        for (auto it = states_.begin(); it != states_.end();) {
            if (!it->second.seen || !it->second.object) {
                it = states_.erase(it);
            } else {
                it->second.seen = false;
                ++it;
            }
        }
    }

private:
    struct Entry {
        Ref<SceneObject> object;
        uint64_t order = 0;
        T state;
        bool seen = false;
    };
    std::unordered_map<const detail::Anchor*, Entry> states_;
};

struct ModelState {
    ModelAnimator animator;
    Vec3 last;
    bool hasLast = false;
    float speed = 0;      // metres a second over the ground, smoothed
    float wheelTurn = 0;  // radians the wheels have rolled
    float yaw = 0;        // degrees the object faced last frame (a vehicle nobody steers)
    bool hasYaw = false;
    float steer = 0;     // -1..1, from its turning, smoothed
    uint64_t shots = 0;  // the kit's shot count last seen (the rifle's "Fire")
    float sinceShot = 1e9f;
    Pose pose;
    std::vector<Mat4> nodes, joints;
};

// Primitives of one shape: their instances and each one's sphere in the world.
struct PrimitiveBatch {
    std::vector<Instance> instances;
    std::vector<Sphere> bounds;
};

struct ModelBatch {
    const GpuModel* model = nullptr;
    const GpuPrimitive* primitive = nullptr;
    std::vector<Instance> instances;
    std::vector<Sphere> bounds;  // one per instance, in the world
    bool castShadows = true;
    bool plant = false;  // grass and undergrowth cards: the vertex-lit program
};

struct SkinnedDraw {
    const GpuModel* model = nullptr;
    const GpuPrimitive* primitive = nullptr;
    Instance instance;
    size_t joints = 0;  // offset into the frame's joint matrices
    size_t jointCount = 0;
    bool castShadows = true;
    Sphere bounds;
};

struct TerrainDraw {
    TerrainMesh* mesh;
    Mat4 world;
    GroundLook look;
    float base, height;
};

struct WaterDraw {
    Mat4 world;
    Color color;  // linear
    float distance;
};

const StateMachine* machineOf(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (auto* sm = p->getComponent<StateMachine>()) return sm;
    return nullptr;
}

template <class T>
const T* aboveOrOn(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (auto* c = p->getComponent<T>()) return c;
    return nullptr;
}

// The rig that moves the body colliders of the animal this model draws: on a sibling of its
// object (the animal's "Hitboxes"), naming the same model.
const RigColliders* rigOf(const SceneObject& o, const Model* model) {
    const SceneObject* parent = o.parent();
    if (!parent || !model) return nullptr;
    for (size_t i = 0; i < parent->childCount(); ++i)
        if (const auto* rc = parent->child(i)->getComponent<RigColliders>();
            rc && rc->model == model && rc->isActiveAndEnabled())
            return rc;
    return nullptr;
}

const SceneObject& topOf(const SceneObject& o) {
    const SceneObject* p = &o;
    while (p->parent()) p = p->parent();
    return *p;
}

}  // namespace

struct SceneRenderer::Impl {
    RenderQuality quality;
    ShaderProgram object, objectMasked, plant, skinned, nearObject, nearSkinned, depth, depthMasked, depthSkinned, blit;
    SkyRenderer sky;
    TerrainRenderer ground;
    ShadowMap shadows;
    GLuint instanceBuffer = 0, blitVao = 0, whiteTexture = 0;
    // The ground's shadow lookups compare one texel, not four: the ground is most of the frame's
    // pixels, and an edge a few centimetres wide in steps does not show on grass and earth as it
    // would across the car's body (the models keep the filtered lookup).
    GLuint groundShadowSampler = 0;
    std::unique_ptr<ModelLibrary> library;
    std::map<int, GpuMesh> meshes;
    std::unordered_map<const Mesh*, ModelExtent> extents;
    Animator animator;  // the fallback's procedural motion
    PerObject<ModelState> modelStates;
    std::vector<PlantField> grassFields, bushFields, undergrowthFields, stoneFields, landmarkFields, treeFields;
    RenderStats stats;
    Effects effects;
    RifleKick kick;  // the recoil on the rifle the player sees (the primitive's; a model has its "Fire")
    double clock = 0;
    static constexpr float kFarPixels = 32;
    // A tree of the woods whose sphere is under this many pixels across the view's focal length
    // is its crossed cards; over the next quarter the cards dither in over the model.
    static constexpr float kImpostorPixels = 40;
    std::unordered_map<const GpuModel*, std::unique_ptr<GpuModel>> impostors;
    float lodFocal = 600;  // pixels a unit at unit distance: half the view's height over tan(fov / 2)
    unsigned shadowFrame = 0;
    float shadowSplit = -1, shadowFar = -1;
    Vec3 shadowSun{0, 0, 0};

    // the offscreen target (multisampled and/or at a reduced resolution)
    GLuint targetFbo = 0, targetColor = 0, targetDepth = 0, resolveFbo = 0, resolveTexture = 0;
    int targetW = 0, targetH = 0, targetSamples = 0;

    // this frame's draws
    World* scene = nullptr;
    std::map<int, PrimitiveBatch> opaque, opaqueShadowless;
    // instanced models by primitive and by whether they cast shadows (a tree of the ring does,
    // the same tree in the far woods does not; 1) and are plants of the ground's cover (2)
    std::map<std::pair<const GpuPrimitive*, int>, ModelBatch> modelBatches;
    std::vector<SkinnedDraw> skinnedDraws;
    std::vector<Mat4> jointPool;
    std::vector<ModelBatch> firstPersonRigid;
    std::vector<SkinnedDraw> firstPersonSkinned;
    struct Translucent {
        int mesh;
        Instance instance;
        float distance;
    };
    std::vector<Translucent> translucent;
    std::vector<TerrainDraw> terrains;
    std::vector<char> farSquare;  // this frame's terrain: which of its squares are at their far level
    std::vector<WaterDraw> waters;
    std::vector<WaterArea> waterAreas;
    // The boxes the ground cover keeps out of this frame (a clearing's centre, its axes over
    // the ground scaled to half its size's inverse): a plant is inside when both of its
    // coordinates along them are within 1.
    struct Clearing {
        Vec3 centre, across, along;
    };
    std::vector<Clearing> clearings;
    bool cleared(const Vec3& p) const {
        for (const Clearing& c : clearings) {
            const Vec3 d{p.x - c.centre.x, 0, p.z - c.centre.z};
            if (std::fabs(Vec3::dot(d, c.across)) <= 1 && std::fabs(Vec3::dot(d, c.along)) <= 1) return true;
        }
        return false;
    }
    struct CoverDraw {
        const TerrainCollider* terrain;
        const GroundCover* cover;
    };
    std::vector<CoverDraw> covers;
    float dt = 0;
    Vec3 eye;
    Quat eyeRotation;
    const SceneObject* cameraTop = nullptr;
    bool scoped = false;

    ~Impl() {
        impostors.clear();
        library.reset();
        for (auto& [k, m] : meshes) m.release();
        releaseTarget();
        if (instanceBuffer) glDeleteBuffers(1, &instanceBuffer);
        if (blitVao) glDeleteVertexArrays(1, &blitVao);
        if (whiteTexture) glDeleteTextures(1, &whiteTexture);
        if (groundShadowSampler) glDeleteSamplers(1, &groundShadowSampler);
    }

    void releaseTarget() {
        if (targetFbo) glDeleteFramebuffers(1, &targetFbo);
        if (targetColor) glDeleteRenderbuffers(1, &targetColor);
        if (targetDepth) glDeleteRenderbuffers(1, &targetDepth);
        if (resolveFbo) glDeleteFramebuffers(1, &resolveFbo);
        if (resolveTexture) glDeleteTextures(1, &resolveTexture);
        targetFbo = targetColor = targetDepth = resolveFbo = resolveTexture = 0;
        targetW = targetH = targetSamples = 0;
    }

    // The framebuffer the view is drawn into: 0 (the window's) at full resolution without
    // samples, else an offscreen one of the scaled size.
    GLuint target(int width, int height, int& w, int& h) {
        const int samples = quality.msaa > 1 ? quality.msaa : 0;
        const float scale = std::clamp(quality.resolutionScale, 0.25f, 1.0f);
        w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
        h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
        if (samples == 0 && w == width && h == height) {
            releaseTarget();
            return 0;
        }
        if (targetFbo && targetW == w && targetH == h && targetSamples == samples) return targetFbo;
        releaseTarget();
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        const int s = std::min(samples, static_cast<int>(maxSamples));
        glGenFramebuffers(1, &targetFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, targetFbo);
        glGenRenderbuffers(1, &targetColor);
        glBindRenderbuffer(GL_RENDERBUFFER, targetColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targetColor);
        glGenRenderbuffers(1, &targetDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, targetDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targetDepth);
        bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (ok && s > 0) {
            glGenTextures(1, &resolveTexture);
            glBindTexture(GL_TEXTURE_2D, resolveTexture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glGenFramebuffers(1, &resolveFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTexture, 0);
            ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok) {
            // no offscreen drawing on this driver: straight into the window, as the low preset does
            releaseTarget();
            quality.msaa = 0;
            quality.resolutionScale = 1;
            w = width;
            h = height;
            return 0;
        }
        targetW = w;
        targetH = h;
        targetSamples = s;
        return targetFbo;
    }

    // The drawn view onto the window: resolved, then scaled up where it was drawn smaller.
    void present(int width, int height) {
        if (!targetFbo) return;
        glDisable(GL_SCISSOR_TEST);
        GLuint from = targetFbo;
        if (targetSamples > 0) {
            const bool direct = targetW == width && targetH == height && glApi() == GlApi::Core33;
            glBindFramebuffer(GL_READ_FRAMEBUFFER, targetFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, direct ? 0 : resolveFbo);
            glBlitFramebuffer(0, 0, targetW, targetH, 0, 0, targetW, targetH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            if (direct) {
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                return;
            }
            from = resolveFbo;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        const GLenum filter = targetW == width && targetH == height ? GL_NEAREST : GL_LINEAR;
        if (lensSquare[2] > 0) {
            // through the scope only the lens's square holds the world: the rest of the window
            // is black, cleared rather than scaled up
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            const int x0 = std::clamp(lensSquare[0], 0, targetW), y0 = std::clamp(lensSquare[1], 0, targetH);
            const int x1 = std::clamp(lensSquare[0] + lensSquare[2], 0, targetW),
                      y1 = std::clamp(lensSquare[1] + lensSquare[3], 0, targetH);
            const double sx = static_cast<double>(width) / targetW, sy = static_cast<double>(height) / targetH;
            glBlitFramebuffer(x0, y0, x1, y1, static_cast<GLint>(std::lround(x0 * sx)),
                              static_cast<GLint>(std::lround(y0 * sy)), static_cast<GLint>(std::lround(x1 * sx)),
                              static_cast<GLint>(std::lround(y1 * sy)), GL_COLOR_BUFFER_BIT, filter);
        } else {
            glBlitFramebuffer(0, 0, targetW, targetH, 0, 0, width, height, GL_COLOR_BUFFER_BIT, filter);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    int lensSquare[4] = {0, 0, 0, 0};  // the scope's lens in the drawn view (x, y, w, h); w 0: the whole view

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

    void add(int mesh, const Mat4& model, const Color& screenColor, bool castShadows = true) {
        const Instance in = instanceOf(model, linear(screenColor));
        if (screenColor.a < 0.999f) {
            Vec3 p = model.transformPoint({0, 0, 0});
            translucent.push_back({mesh, in, Vec3::distance(p, eye)});
        } else {
            addPrimitiveInstance((castShadows ? opaque : opaqueShadowless)[mesh], mesh, model, in);
        }
    }

    void addPrimitiveInstance(PrimitiveBatch& b, int mesh, const Mat4& model, const Instance& in) {
        const GpuMesh& gm = meshes[mesh];
        b.instances.push_back(in);
        b.bounds.push_back(boundingSphere(model, gm.lo, gm.hi));
    }

    // ------------------------------------------------------------ the fallback: parts

    void addParts(SceneObject& o, const Renderer& r, const Mat4& world) {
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
            add(key, base * partMotion(part, pose) * partPlacement(part), c, r.castShadows);
        }
    }

    void addPrimitive(SceneObject& o, const Renderer& r, const Mat4& world) {
        switch (r.shape) {
            case Shape::Mesh:
                if (r.mesh) addParts(o, r, world);
                break;
            case Shape::Terrain: addTerrain(o, r, world); break;
            case Shape::Water: {
                Color c2 = r.color;
                if (c2.a >= 0.999f) c2.a = 0.7f;
                Mat4 m = world * Mat4::translation(r.offset + Vec3{0, r.size.y * 0.5f, 0}) *
                         Mat4::scaling({r.size.x, 1, r.size.z});
                const Vec3 p = m.transformPoint({0, 0, 0});
                waters.push_back({m, linear(c2), Vec3::distance(p, eye)});
                const Vec3 a = m.transformPoint({-0.5f, 0, -0.5f}), b = m.transformPoint({0.5f, 0, 0.5f});
                waterAreas.push_back({std::min(a.x, b.x), std::min(a.z, b.z), std::max(a.x, b.x), std::max(a.z, b.z)});
                break;
            }
            case Shape::Plane:
                add(kPlane, world * Mat4::translation(r.offset) * Mat4::scaling({r.size.x, 1, r.size.z}), r.color,
                    r.castShadows);
                break;
            default: {
                int key = keyOf(static_cast<int>(r.shape), r.size);
                if (key >= 0)
                    add(key, world * Mat4::translation(r.offset) * Mat4::scaling(r.size), r.color, r.castShadows);
            }
        }
    }

    void addTerrain(SceneObject& o, const Renderer& r, const Mat4& world) {
        auto* tc = o.getComponent<TerrainCollider>();
        if (!tc) return;
        const GroundCover* cover = o.getComponent<GroundCover>();
        if (cover && !cover->enabled()) cover = nullptr;
        TerrainMesh* mesh = ground.meshFor(*tc);
        const float base = o.transform().position().y + tc->center.y;
        terrains.push_back({mesh, world, groundLook(cover, r.color), base, tc->size.y});
        if (cover) covers.push_back({tc, cover});
    }

    // ------------------------------------------------------------ models

    // The clip's pose, the nodes the game drives (wheels, the body), and the matrices to draw.
    void animate(SceneObject& o, const Renderer& r, const GpuModel& gm, ModelState& st) {
        const ModelData& md = gm.data();
        // ground speed from the object's own motion: it serves agents, birds and walkers alike
        const Vec3 at = o.transform().position();
        if (st.hasLast && dt > 0) {
            const Vec3 d = at - st.last;
            const float v = std::sqrt(d.x * d.x + d.z * d.z) / dt;
            st.speed += (std::min(v, 60.0f) - st.speed) * std::min(1.0f, dt * 8);
        }
        st.last = at;
        st.hasLast = true;
        if (!md.clips.empty()) {
            AnimationInput in;
            if (r.firstPerson) {
                // the rifle's bolt after each shot: "Fire" from its start, then the rest pose
                const uint64_t shots = ShootingKit::of(*scene).shotsFired;
                if (shots != st.shots) {
                    st.shots = shots;
                    st.sinceShot = 0;
                } else {
                    st.sinceShot += dt;
                }
                const int fire = md.findClip("Fire");
                if (fire >= 0 && st.sinceShot < md.clips[static_cast<size_t>(fire)].duration) {
                    sampleClip(md, md.clips[static_cast<size_t>(fire)], st.sinceShot, st.pose);
                } else {
                    restPose(md, st.pose);
                }
            } else {
                if (const StateMachine* sm = machineOf(o)) {
                    in.walk = sm->getBool("Walk");
                    in.run = sm->getBool("Run");
                    in.die = sm->getBool("Die");
                    in.attack = sm->getBool("Attack");
                    in.frozen = !sm->enabled();
                    in.groundSpeed = st.speed;
                } else if (const ClipPlayer* cp = aboveOrOn<ClipPlayer>(o); cp && cp->enabled()) {
                    in.driven = false;
                    in.fixedClip = cp->fadingTo().empty() ? cp->current() : cp->fadingTo();
                } else if (r.clip.empty() && md.findClip("Walk") >= 0) {
                    // nobody drives it, yet it goes about (a passenger to its hiding place, a
                    // poacher to the camp): it walks while it moves over the ground, else idles
                    in.walk = st.speed > kWalkingSpeed;
                    in.groundSpeed = st.speed;
                } else {
                    in.driven = false;
                    in.fixedClip = r.clip;
                }
                // an animal whose body colliders ride on the model's rig plays in step with it
                if (const RigColliders* rig = rigOf(o, r.model); rig && rig->model->rig() && rig->hasStarted())
                    st.animator.follow(rig->animator(), *rig->model->rig(), md);
                else st.animator.update(md, r.model, in, dt);
                st.animator.pose(md, st.pose);
            }
        } else {
            restPose(md, st.pose);
        }
        driveNodes(o, md, st);
        nodeMatrices(md, st.pose, st.nodes);
    }

    // Vehicles: the wheels roll with the ground speed and the front ones steer; the body leans
    // into the turn.
    void driveNodes(SceneObject& o, const ModelData& md, ModelState& st) {
        static const char* kWheels[] = {"wheel_fl", "wheel_fr", "wheel_rl", "wheel_rr"};
        const int first = md.findNode(kWheels[0]);
        if (first < 0) return;
        float steer = 0, forward = 1;
        const Vec3 f = o.transform().forward();
        const float yaw = std::atan2(f.x, f.z) * 180 / kPi;
        if (const Vehicle* v = aboveOrOn<Vehicle>(o)) {
            steer = std::clamp(v->steer, -1.0f, 1.0f);
            forward = v->speed() < 0 ? -1.0f : 1.0f;
        } else if (st.hasYaw && dt > 0) {
            // moved along a path: the wheels steer as it turns, full lock at 40 degrees a second
            const float rate = std::remainder(yaw - st.yaw, 360.0f) / dt;
            st.steer += (std::clamp(rate / 40.0f, -1.0f, 1.0f) - st.steer) * std::min(1.0f, dt * 6);
            steer = st.steer;
        }
        st.yaw = yaw;
        st.hasYaw = true;
        st.wheelTurn = std::fmod(st.wheelTurn + forward * st.speed * dt / 0.36f, 2 * kPi);
        for (int w = 0; w < 4; ++w) {
            const int n = md.findNode(kWheels[w]);
            if (n < 0) continue;
            NodePose& p = st.pose.nodes[static_cast<size_t>(n)];
            Quat q = Quat::angleAxis(st.wheelTurn * 180 / kPi, Vec3::right());
            if (w < 2) q = Quat::angleAxis(steer * 30, Vec3::up()) * q;
            p.rotation = md.nodes[static_cast<size_t>(n)].rest.rotation * q;
        }
        if (const int body = md.findNode("body"); body >= 0) {
            const float lean = -steer * std::min(st.speed / 12.0f, 1.0f) * 3.0f;
            st.pose.nodes[static_cast<size_t>(body)].rotation =
                md.nodes[static_cast<size_t>(body)].rest.rotation * Quat::angleAxis(lean, Vec3::forward());
        }
    }

    bool addModel(SceneObject& o, const Renderer& r, const Mat4& objectWorld) {
        GpuModel* gm = library->get(*r.model, *scene);
        if (!gm) return false;
        const ModelData& md = gm->data();
        Mat4 world = objectWorld;
        if (r.firstPerson) {
            // before the eyes of the hunter's own camera, else nowhere (the car's view, the
            // bullet's) and never through the scope
            if (!cameraTop || &topOf(o) != cameraTop || scoped) return true;
            world = Mat4::trs(eye, eyeRotation, {1, 1, 1});
        }
        // a model stands at its object's origin: `offset` and `size` shape the primitive, and
        // place only a first-person model from the eye
        const Mat4 base = r.firstPerson ? world * Mat4::translation(r.offset) : world;
        // A renderer's own colour dresses a model (a herd's coats), except the one before the
        // eyes: its colour is the stand-in box's, and the rifle's wood and steel are its own.
        const bool dressed = !r.firstPerson && !(r.color == Color{0.8f, 0.8f, 0.8f, 1});
        const Color tint = dressed ? linear(r.color) : Color{1, 1, 1, 1};
        const bool animated = !md.clips.empty() || md.skinned() || md.findNode("wheel_fl") >= 0 || r.firstPerson;
        const std::vector<Mat4>* nodes = &gm->restNodes();
        ModelState* st = nullptr;
        if (animated) {
            st = &modelStates.of(o);
            animate(o, r, *gm, *st);
            nodes = &st->nodes;
        }
        // What the view and each cascade cannot see is left out: the model's rest box, widened
        // for a moving one (a stride, a fall onto its side, a lunge reach past it).
        Sphere bounds = boundingSphere(base, md.boundsMin, md.boundsMax);
        // small on the screen (its sphere under kFarPixels across the view's focal length),
        // a model is drawn at its coarse level; through the scope it is near again
        const bool far = !r.firstPerson && bounds.radius * lodFocal < kFarPixels * Vec3::distance(bounds.centre, eye);
        if (bounds.radius <= 0) bounds.radius = 1e30f;
        else if (animated) bounds.radius *= 1.5f;
        stats.models++;
        // A still model the woods already draw as cards (a tree of the scene's own, standing among
        // them) takes its cards as they do when it is small on the screen and beyond the reach
        // of the shadows (cards cast none)
        if (!animated && !r.firstPerson && bounds.radius > 0) {
            const float dist = Vec3::distance(bounds.centre, eye);
            const float pixels = bounds.radius * lodFocal / std::max(dist, 1e-3f);
            auto it = impostors.find(gm);
            if (pixels < kImpostorPixels * 1.25f && it != impostors.end() && it->second &&
                (!r.castShadows || dist > quality.shadowDistance)) {
                if (addImpostorCard(*it->second, base, tint, pixels, bounds)) return true;
            }
        }
        if (r.firstPerson)
            if (const int m = md.findNode("muzzle"); m >= 0)
                effects.muzzleDrawnAt((base * (*nodes)[static_cast<size_t>(m)]).transformPoint({}));
        for (size_t n = 0; n < md.nodes.size(); ++n) {
            const ModelNode& node = md.nodes[n];
            if (node.mesh < 0) continue;
            const size_t mesh = static_cast<size_t>(node.mesh);
            const size_t primCount = gm->meshes()[mesh].size();
            auto level = [&](size_t i) -> const GpuPrimitive& {
                return far ? gm->far(mesh, i) : gm->meshes()[mesh][i];
            };
            if (node.skin >= 0 && st) {
                const size_t offset = jointPool.size();
                jointMatrices(md.skins[static_cast<size_t>(node.skin)], *nodes, st->joints);
                jointPool.insert(jointPool.end(), st->joints.begin(), st->joints.end());
                for (size_t i = 0; i < primCount; ++i) {
                    const GpuPrimitive& p = level(i);
                    SkinnedDraw d{gm, &p, instanceOf(base, tint), offset, st->joints.size(), r.castShadows, bounds};
                    (r.firstPerson ? firstPersonSkinned : skinnedDraws).push_back(d);
                }
                continue;
            }
            const Mat4 m = base * (*nodes)[n];
            for (size_t i = 0; i < primCount; ++i) {
                const GpuPrimitive& p = level(i);
                if (r.firstPerson) {
                    ModelBatch b{gm, &p, {instanceOf(m, tint)}, {bounds}, false};
                    firstPersonRigid.push_back(std::move(b));
                    continue;
                }
                ModelBatch& b = modelBatches[{&p, r.castShadows ? 1 : 0}];
                b.model = gm;
                b.primitive = &p;
                b.castShadows = r.castShadows;
                b.instances.push_back(instanceOf(m, tint));
                b.bounds.push_back(bounds);
            }
        }
        return true;
    }

    void collect(SceneObject& o, const Mat4& parent) {
        if (!o.activeInHierarchy()) return;
        const Transform& t = o.transform();
        Mat4 world = parent * Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
        if (&o == kick.model) world = world * kick.matrix;
        for (auto& c : o.components()) {
            if (auto* k = dynamic_cast<CoverClearing*>(c.get()); k && k->enabled()) {
                const Vec3 centre = world.transformPoint(k->center);
                Vec3 x = world.transformPoint(k->center + Vec3{0.5f * k->width, 0, 0}) - centre;
                Vec3 z = world.transformPoint(k->center + Vec3{0, 0, 0.5f * k->length}) - centre;
                x.y = z.y = 0;
                if (x.sqrLength() > 1e-8f && z.sqrLength() > 1e-8f)
                    clearings.push_back({centre, x * (1 / x.sqrLength()), z * (1 / z.sqrLength())});
                continue;
            }
            auto* r = dynamic_cast<Renderer*>(c.get());
            if (!r || !r->enabled()) continue;
            if (r->model && r->shape != Shape::Terrain) {
                if (addModel(o, *r, world)) continue;
                stats.fallbacks++;
            }
            addPrimitive(o, *r, world);
        }
        for (auto& ch : o.children()) collect(*ch, world);
    }

    // ------------------------------------------------------------ far trees' cards

    // The model's cards, their atlas drawn now if this is the first time they are asked for.
    // The pictures hold the model's colours under a sky's light without the sun (lighter on
    // top, darker below, as the model's own faces are): the cards are lit again where they stand.
    // A far tree's crossed cards, faded in by `pixels` (its sphere across the view's focal length)
    // over the model's last stretch; true once they stand in for the model wholly.
    bool addImpostorCard(GpuModel& cards, const Mat4& m, const Color& tint, float pixels, const Sphere& bounds) {
        const float presence = std::clamp((kImpostorPixels * 1.25f - pixels) / (kImpostorPixels * 0.25f), 0.0f, 1.0f);
        const GpuPrimitive& prim = cards.meshes()[0][0];
        ModelBatch& b = modelBatches[{&prim, 2}];
        b.model = &cards;
        b.primitive = &prim;
        b.castShadows = false;
        b.plant = true;
        b.instances.push_back(instanceOf(m, {tint.r, tint.g, tint.b, presence}));
        b.bounds.push_back(bounds);
        return presence >= 1;
    }

    GpuModel* impostorOf(const GpuModel& gm) {
        auto it = impostors.find(&gm);
        if (it != impostors.end()) return it->second.get();
        constexpr int kCellW = 128, kCellH = 256;
        const ModelData& md = gm.data();
        const ImpostorLayout layout = impostorLayout(md.boundsMin, md.boundsMax);
        GLuint fbo = 0, color = 0, depthBuffer = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 2 * kCellW, kCellH);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glGenRenderbuffers(1, &depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, 2 * kCellW, kCellH);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
        std::unique_ptr<GpuModel> cards;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            glDisable(GL_SCISSOR_TEST);
            glDisable(GL_BLEND);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LESS);
            glDepthMask(GL_TRUE);
            glViewport(0, 0, 2 * kCellW, kCellH);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            for (int side = 0; side < 2; ++side) {
                glViewport(side * kCellW, 0, kCellW, kCellH);
                const Mat4 vp = impostorView(layout, side);
                for (ShaderProgram* prog : {&object, &objectMasked}) {
                    prog->use();
                    glUniformMatrix4fv(prog->uniform("uViewProj"), 1, GL_FALSE, vp.m);
                    glUniform3f(prog->uniform("uSunDir"), 0, -1, 0);
                    glUniform3f(prog->uniform("uSunColor"), 0, 0, 0);
                    glUniform3f(prog->uniform("uSkyAmbient"), 0.85f, 0.85f, 0.85f);
                    glUniform3f(prog->uniform("uGroundAmbient"), 0.5f, 0.5f, 0.5f);
                    glUniform1f(prog->uniform("uFogDensity"), 0);
                    glUniform1i(prog->uniform("uCascades"), 0);
                    glUniform1i(prog->uniform("uShadowMap"), 1);
                    glUniform1i(prog->uniform("uTexture"), 0);
                    for (size_t n = 0; n < md.nodes.size(); ++n) {
                        if (md.nodes[n].mesh < 0) continue;
                        for (const GpuPrimitive& p : gm.meshes()[static_cast<size_t>(md.nodes[n].mesh)]) {
                            if (masked(gm, p) != (prog == &objectMasked)) continue;
                            bindMaterial(*prog, gm, p);
                            glDisable(GL_CULL_FACE);  // seen from any side, as the card is
                            const Instance in = instanceOf(gm.restNodes()[n], {1, 1, 1, 1});
                            upload(&in, 1);
                            glBindVertexArray(p.vao);
                            glDrawElementsInstanced(GL_TRIANGLES, p.indexCount, GL_UNSIGNED_INT, nullptr, 1);
                        }
                    }
                }
            }
            ModelData cardData = impostorCards(layout);
            ModelTexture atlas;
            atlas.width = 2 * kCellW;
            atlas.height = kCellH;
            atlas.rgba.resize(static_cast<size_t>(atlas.width) * static_cast<size_t>(atlas.height) * 4);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, atlas.width, atlas.height, GL_RGBA, GL_UNSIGNED_BYTE, atlas.rgba.data());
            fillTransparent(atlas.rgba);
            cardData.textures.push_back(std::move(atlas));
            cards = std::make_unique<GpuModel>();
            cards->upload(cardData, instanceBuffer);
        }
        glBindVertexArray(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &color);
        glDeleteRenderbuffers(1, &depthBuffer);
        // null when this driver cannot draw offscreen: the model is drawn at every distance
        return (impostors[&gm] = std::move(cards)).get();
    }

    // ------------------------------------------------------------ vegetation

    PlantField& fieldFor(std::vector<PlantField>& fields, const TerrainCollider& tc, uint64_t key) {
        for (PlantField& f : fields)
            if (f.terrain.get() == &tc) {
                if (f.key != key) f.terrain = nullptr;
                else return f;
            }
        fields.erase(std::remove_if(fields.begin(), fields.end(), [](const PlantField& f) { return !f.terrain; }),
                     fields.end());
        fields.emplace_back();
        fields.back().terrain = Ref<Component>(const_cast<TerrainCollider*>(&tc));
        fields.back().key = ~key;  // made below
        return fields.back();
    }

    void addVegetation(const Vec3& forward, float cosHalf) {
        for (const CoverDraw& cd : covers) {
            const GroundCover& gc = *cd.cover;
            uint64_t key = hash::word(hash::kSeed, cd.terrain->gridDigest());
            for (float f : {gc.grassDensity, gc.bushDensity, gc.bushClearRadius, gc.undergrowthDensity, gc.stoneDensity,
                            gc.landmarkDensity, gc.landmarkClearRadius, gc.treeDensity, gc.treeClearRadius}) {
                uint32_t bits;
                std::memcpy(&bits, &f, 4);
                key = hash::word(key, bits);
            }
            for (const WaterArea& w : waterAreas)
                key = hash::word(key, static_cast<uint64_t>(std::lround(w.x0 * 10 + w.z1 * 1000)));
            PlantField& grass = fieldFor(grassFields, *cd.terrain, key);
            if (grass.key != key) {
                grass.scatter(*cd.terrain, gc.grassDensity, 0, 0.3f, waterAreas, 17, 0.7f, 1.35f);
                grass.key = key;
            }
            PlantField& bushes = fieldFor(bushFields, *cd.terrain, key);
            if (bushes.key != key) {
                bushes.scatter(*cd.terrain, gc.bushDensity, gc.bushClearRadius, 0.35f, waterAreas, 29, 0.6f, 1.6f);
                bushes.key = key;
            }
            // the dressing, each layer with a seed of its own so no two land on one spot
            auto dressing = [&](std::vector<PlantField>& fields, const Model* model, float perSquareMetre, float clear,
                                float maxSlope, uint32_t seed, float minScale, float maxScale) -> PlantField* {
                if (!model || perSquareMetre <= 0) return nullptr;
                PlantField& f = fieldFor(fields, *cd.terrain, key);
                if (f.key != key) {
                    f.scatter(*cd.terrain, perSquareMetre, clear, maxSlope, waterAreas, seed, minScale, maxScale);
                    f.key = key;
                }
                return &f;
            };
            const PlantField* undergrowth =
                dressing(undergrowthFields, gc.undergrowth, gc.undergrowthDensity, 0, 0.3f, 41, 0.7f, 1.4f);
            const PlantField* stones = dressing(stoneFields, gc.stone, gc.stoneDensity, 0, 0.5f, 53, 0.3f, 0.8f);
            const PlantField* landmarks = dressing(landmarkFields, gc.landmark, gc.landmarkDensity,
                                                   gc.landmarkClearRadius, 0.35f, 67, 0.7f, 1.5f);
            const PlantField* trees =
                dressing(treeFields, gc.tree, gc.treeDensity, gc.treeClearRadius, 0.3f, 79, 0.8f, 1.3f);
            const Color tint = linear(gc.grassTint);
            auto place = [&](const Model* model, int fallback, const PlantField& field, float distance, float density,
                             bool castShadows = false, const Model* alternate = nullptr, bool cards = false,
                             bool woods = false) {
                GpuModel* first = model ? library->get(*model, *scene) : nullptr;
                GpuModel* second = alternate ? library->get(*alternate, *scene) : nullptr;
                const float fadeFrom = distance * 0.75f;
                field.gather(eye, forward, cosHalf, distance, density, [&](const Plant& p, float dist) {
                    if (!clearings.empty() && cleared(p.position)) return;
                    // two kinds mixed by the plant's own rank
                    GpuModel* gm = second && p.rank < 0.5f ? second : first;
                    if (!gm && fallback < 0) return;
                    const float fade = dist < fadeFrom ? 1 : 1 - (dist - fadeFrom) / (distance - fadeFrom);
                    const float s = p.scale * fade;
                    const Mat4 m = Mat4::trs(p.position, Quat::angleAxis(p.yaw * 180 / kPi, Vec3::up()), {s, s, s});
                    Color c = gm ? Color{1, 1, 1, 1} : tint;
                    const float k = 1 + 0.18f * p.tint;
                    c = {c.r * k, c.g * k, c.b * k, 1};
                    stats.plants++;
                    if (gm) {
                        const ModelData& md = gm->data();
                        const Sphere bounds = boundingSphere(m, md.boundsMin, md.boundsMax);
                        // small on the screen: its coarse level. The woods stand in the haze beyond
                        // the hunting ground, where a tree's shape is all that reads: they take it
                        // at twice the size a model does.
                        const float pixels = bounds.radius * lodFocal / std::max(dist, 1e-3f);
                        const bool far = pixels < (woods ? 2.0f : 1.0f) * kFarPixels;
                        // a tree far off: its cards, dithered in over the model's last stretch
                        if (woods && pixels < kImpostorPixels * 1.25f)
                            if (GpuModel* imp = impostorOf(*gm); imp && addImpostorCard(*imp, m, c, pixels, bounds))
                                return;
                        for (size_t n = 0; n < md.nodes.size(); ++n) {
                            if (md.nodes[n].mesh < 0) continue;
                            const size_t mesh = static_cast<size_t>(md.nodes[n].mesh);
                            for (size_t i = 0; i < gm->meshes()[mesh].size(); ++i) {
                                const GpuPrimitive& prim = far ? gm->far(mesh, i) : gm->meshes()[mesh][i];
                                const bool vertexLit = cards && masked(*gm, prim);
                                ModelBatch& b = modelBatches[{&prim, (castShadows ? 1 : 0) | (vertexLit ? 2 : 0)}];
                                b.model = gm;
                                b.primitive = &prim;
                                b.castShadows = castShadows;
                                b.plant = vertexLit;
                                b.instances.push_back(instanceOf(m * gm->restNodes()[n], c));
                                b.bounds.push_back(bounds);
                            }
                        }
                    } else {
                        addPrimitiveInstance(opaqueShadowless[fallback], fallback, m, instanceOf(m, c));
                    }
                });
            };
            place(gc.grass, kTuft, grass, quality.grassDistance, quality.vegetationDensity, false, nullptr, true);
            place(gc.bush, kBush, bushes, std::max(quality.grassDistance * 3, 120.0f), quality.vegetationDensity);
            const float reach = std::max(quality.grassDistance * 3, 120.0f);
            if (undergrowth)
                place(gc.undergrowth, -1, *undergrowth, reach * 0.6f, quality.vegetationDensity, false, nullptr, true);
            // stones are knee-high at most: their shadows are a few texels the near cascade
            // pays a whole depth pass of them for
            if (stones) place(gc.stone, -1, *stones, reach, 1, false);
            if (landmarks) place(gc.landmark, -1, *landmarks, reach * 2.5f, 1, true);
            // the woods stand beyond the shadows' reach from the hunting ground: they cast none
            if (trees) place(gc.tree, -1, *trees, kWoodsDistance, 1, false, gc.treeAlt, false, true);
        }
    }

    // ------------------------------------------------------------ drawing

    void upload(const Instance* data, size_t count) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Instance)), data, GL_STREAM_DRAW);
    }

    void drawElements(GLuint vao, GLsizei indexCount, const Instance* data, size_t count) {
        if (!count || !vao) return;
        upload(data, count);
        glBindVertexArray(vao);
        glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
        stats.drawCalls++;
        stats.instances += static_cast<int>(count);
        stats.triangles += static_cast<long>(indexCount / 3) * static_cast<long>(count);
    }

    // The instances of a batch whose spheres `view` sees, in `visible`; null when none is.
    // With `nearFirst`, nearest the eye first: what is drawn first hides what is behind it
    // from the pixel shader (the depth test runs before it).
    std::vector<Instance> visible;
    std::vector<std::pair<float, size_t>> order;
    const Instance* seen(const ModelBatch& b, const Frustum& view, size_t& count, bool nearFirst = false) {
        return seen(b.instances, b.bounds, view, count, nearFirst);
    }
    const Instance* seen(const std::vector<Instance>& instances, const std::vector<Sphere>& bounds, const Frustum& view,
                         size_t& count, bool nearFirst = false) {
        visible.clear();
        order.clear();
        for (size_t i = 0; i < instances.size(); ++i)
            if (i >= bounds.size() || view.sees(bounds[i])) {
                if (!nearFirst) {
                    visible.push_back(instances[i]);
                    continue;
                }
                const float* m = instances[i].model;
                const float dx = m[12] - eye.x, dy = m[13] - eye.y, dz = m[14] - eye.z;
                order.emplace_back(dx * dx + dy * dy + dz * dz, i);
            }
        if (nearFirst) {
            std::sort(order.begin(), order.end());
            for (const auto& [d2, i] : order) visible.push_back(instances[i]);
        }
        count = visible.size();
        return count ? visible.data() : nullptr;
    }

    const ModelMaterial* materialOf(const GpuModel& gm, const GpuPrimitive& p) {
        const auto& mats = gm.data().materials;
        return p.material >= 0 && p.material < static_cast<int>(mats.size()) ? &mats[static_cast<size_t>(p.material)]
                                                                             : nullptr;
    }

    // A model primitive's material on the program in use.
    void bindMaterial(ShaderProgram& prog, const GpuModel& gm, const GpuPrimitive& p) {
        const ModelMaterial* m = materialOf(gm, p);
        const Color c = m ? m->baseColor : Color{1, 1, 1, 1};
        glUniform4f(prog.uniform("uBaseColor"), c.r, c.g, c.b, c.a);
        const GLuint tex = m ? gm.texture(m->texture) : 0;
        glUniform1i(prog.uniform("uTextured"), tex ? 1 : 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex ? tex : whiteTexture);
        glUniform1f(prog.uniform("uAlphaCutoff"), m && m->alpha == ModelMaterial::Alpha::Mask ? m->alphaCutoff : 0.0f);
        if (m && m->doubleSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
    }

    bool masked(const GpuModel& gm, const GpuPrimitive& p) {
        const ModelMaterial* m = materialOf(gm, p);
        return m && m->alpha == ModelMaterial::Alpha::Mask;
    }

    void setJoints(ShaderProgram& prog, const SkinnedDraw& d) {
        glUniformMatrix4fv(prog.uniform("uJoints"), static_cast<GLsizei>(std::min<size_t>(d.jointCount, kMaxJoints)),
                           GL_FALSE, jointPool[d.joints].m);
    }

    void setLighting(ShaderProgram& p, const Environment& env, const Vec3& sun, bool withShadows) {
        const Color sc = linear(env.sunColor), amb = linear(env.ambientColor), fog = linear(env.fogColor);
        const Color top = linear(env.skyTop);
        glUniform3f(p.uniform("uSunDir"), sun.x, sun.y, sun.z);
        // the sun's strength falls as it nears the horizon
        const float high = std::clamp(-sun.y * 3, 0.0f, 1.0f);
        glUniform3f(p.uniform("uSunColor"), sc.r * high, sc.g * high, sc.b * high);
        glUniform3f(p.uniform("uSkyAmbient"), amb.r * 1.1f + top.r * 0.08f, amb.g * 1.1f + top.g * 0.08f,
                    amb.b * 1.1f + top.b * 0.08f);
        glUniform3f(p.uniform("uGroundAmbient"), amb.r * 0.55f, amb.g * 0.5f, amb.b * 0.45f);
        glUniform3f(p.uniform("uFogColor"), fog.r, fog.g, fog.b);
        glUniform1f(p.uniform("uFogDensity"), std::max(0.0f, env.fogDensity));
        glUniform3f(p.uniform("uEye"), eye.x, eye.y, eye.z);
        const int cascades = withShadows ? shadows.cascades() : 0;
        glUniform1i(p.uniform("uCascades"), cascades);
        glUniform1i(p.uniform("uShadowMap"), 1);
        glUniform1i(p.uniform("uTexture"), 0);
        glUniform1i(p.uniform("uDetail"), 0);
        if (cascades) {
            const Mat4 m0 = shadows.lookup(0), m1 = shadows.lookup(cascades > 1 ? 1 : 0);
            glUniformMatrix4fv(p.uniform("uShadowMat0"), 1, GL_FALSE, m0.m);
            glUniformMatrix4fv(p.uniform("uShadowMat1"), 1, GL_FALSE, m1.m);
            glUniform2f(p.uniform("uShadowOffset"), shadows.texelMetres(0) * 1.5f,
                        shadows.texelMetres(cascades > 1 ? 1 : 0) * 1.5f);
            glUniform1f(p.uniform("uCascadeSplit"), shadows.split());
            glUniform1f(p.uniform("uShadowFar"), shadows.farDistance());
            glUniform1i(p.uniform("uShadowTaps"), quality.shadowMapSize >= 2048 ? 4 : 1);
            glUniform2f(p.uniform("uShadowTexel"), 1.0f / static_cast<float>(shadows.size() * cascades),
                        1.0f / static_cast<float>(shadows.size()));
        }
    }

    static constexpr float kCoarseCasterTexel = 0.08f;  ///< metres

    void drawShadows(const Vec3& sun, float aspect, float fov) {
        stats.shadowCascades = 0;
        if (!shadows.configure(quality.shadowMapSize, quality.shadowCascades) || !shadows.cascades() || sun.y > -0.05f)
            return;
        ShadowView sv{eye, eyeRotation, fov, aspect, 0.1f};
        const float far = quality.shadowDistance, split = scoped ? far * 0.4f : far * 0.2f;
        // The far cascade is drawn every other frame (its texels are metres wide: a frame's
        // lag does not show), at once when the slices or the sun change. Its lookups keep the
        // fit its depth was drawn with; the shader takes what falls outside it as lit.
        unsigned which = 1;
        const bool changed = split != shadowSplit || far != shadowFar || !(sun == shadowSun);
        if (shadows.cascades() > 1 && (changed || !shadows.drawn(1) || ++shadowFrame % 2 == 0)) which |= 2;
        if (changed) which = 3;
        shadowSplit = split;
        shadowFar = far;
        shadowSun = sun;
        shadows.fit(sv, sun, far, split, which);
        stats.shadowCascades = shadows.cascades();
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        glDisable(GL_CULL_FACE);  // thin things (ears, leaves) throw shadows from both sides
        for (int c = 0; c < shadows.cascades(); ++c) {
            if (!(which & (1u << c))) continue;
            shadows.begin(c);
            glEnable(GL_SCISSOR_TEST);
            glScissor(c * shadows.size(), 0, shadows.size(), shadows.size());
            glClear(GL_DEPTH_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
            shadows.markDrawn(c);
            const Mat4& vp = shadows.lightViewProj(c);
            const Frustum box = Frustum::of(vp);
            size_t n = 0;
            // a cascade whose texels are a hand wide or more (the far one; the only one at a
            // small map): coarse levels throw the same shadow for fewer triangles
            const bool coarse = c > 0 || shadows.texelMetres(c) >= kCoarseCasterTexel;
            auto caster = [&](const GpuPrimitive* p) { return coarse && p->coarse ? p->coarse : p; };
            depth.use();
            glUniformMatrix4fv(depth.uniform("uViewProj"), 1, GL_FALSE, vp.m);
            for (auto& [key, b] : opaque)
                if (const Instance* in = seen(b.instances, b.bounds, box, n))
                    drawElements(meshes[key].vao, meshes[key].indexCount, in, n);
            for (auto& [key, b] : modelBatches)
                if (b.castShadows && !masked(*b.model, *b.primitive))
                    if (const Instance* in = seen(b, box, n))
                        drawElements(caster(b.primitive)->vao, caster(b.primitive)->indexCount, in, n);
            depthMasked.use();
            glUniformMatrix4fv(depthMasked.uniform("uViewProj"), 1, GL_FALSE, vp.m);
            glUniform1i(depthMasked.uniform("uTexture"), 0);
            for (auto& [key, b] : modelBatches)
                if (b.castShadows && masked(*b.model, *b.primitive))
                    if (const Instance* in = seen(b, box, n)) {
                        bindMaterial(depthMasked, *b.model, *b.primitive);
                        drawElements(caster(b.primitive)->vao, caster(b.primitive)->indexCount, in, n);
                    }
            depthSkinned.use();
            glUniformMatrix4fv(depthSkinned.uniform("uViewProj"), 1, GL_FALSE, vp.m);
            for (const SkinnedDraw& d : skinnedDraws)
                if (d.castShadows && box.sees(d.bounds)) {
                    setJoints(depthSkinned, d);
                    drawElements(caster(d.primitive)->vao, caster(d.primitive)->indexCount, &d.instance, 1);
                }
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // The solid models (`cutouts` false: with the skinned ones, nearest first) or the
    // alpha-tested ones (`cutouts` true: foliage, the cover's plants).
    void drawModels(const Mat4& viewProj, const Environment& env, const Vec3& sun, bool withShadows,
                    std::vector<ModelBatch>* rigidList, std::vector<SkinnedDraw>& skinnedList, bool cutouts) {
        const Frustum view = Frustum::of(viewProj);
        // the first-person weapon (the rigid list) has programs of its own, with a sheen
        ShaderProgram& skinnedProgram = rigidList ? nearSkinned : skinned;
        std::vector<ShaderProgram*> programs;
        if (cutouts) programs = {&objectMasked, &plant};
        else programs = {rigidList ? &nearObject : &object};
        for (ShaderProgram* prog : programs) {
            prog->use();
            glUniformMatrix4fv(prog->uniform("uViewProj"), 1, GL_FALSE, viewProj.m);
            setLighting(*prog, env, sun, withShadows);
            const bool wantPlant = prog == &plant;
            auto each = [&](ModelBatch& b) {
                if (masked(*b.model, *b.primitive) != cutouts || b.plant != wantPlant) return;
                size_t n = 0;
                const Instance* in = seen(b, view, n, !cutouts);
                if (!in) return;
                bindMaterial(*prog, *b.model, *b.primitive);
                drawElements(b.primitive->vao, b.primitive->indexCount, in, n);
            };
            if (rigidList) {
                for (ModelBatch& b : *rigidList) each(b);
            } else {
                for (auto& [key, b] : modelBatches) each(b);
            }
        }
        if (!cutouts && !skinnedList.empty()) {
            ShaderProgram& sp = skinnedProgram;
            sp.use();
            glUniformMatrix4fv(sp.uniform("uViewProj"), 1, GL_FALSE, viewProj.m);
            setLighting(sp, env, sun, withShadows);
            for (const SkinnedDraw& d : skinnedList) {
                if (!view.sees(d.bounds)) continue;
                bindMaterial(sp, *d.model, *d.primitive);
                setJoints(sp, d);
                drawElements(d.primitive->vao, d.primitive->indexCount, &d.instance, 1);
            }
        }
        glEnable(GL_CULL_FACE);
    }
};

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}
SceneRenderer::~SceneRenderer() = default;

const RenderStats& SceneRenderer::stats() const { return impl_->stats; }
const RenderQuality& SceneRenderer::quality() const { return impl_->quality; }
void SceneRenderer::setQuality(const RenderQuality& quality) { impl_->quality = quality; }

bool SceneRenderer::init(std::string& error, const RenderQuality& quality) {
    Impl& d = *impl_;
    d.quality = quality;
    const std::string lit = std::string(shaders::kLighting) + shaders::kObjectFS;
    const std::string vs = std::string(shaders::kShadowVS) + shaders::kObjectVS;
    if (!d.object.build("object", vs.c_str(), lit.c_str(), error)) return false;
    if (!d.objectMasked.build("masked object", vs.c_str(), lit.c_str(), error, "ALPHA_TEST 1")) return false;
    if (!d.plant.build("plant", shaders::kPlantVS, shaders::kPlantFS, error)) return false;
    if (!d.skinned.build("skinned object", vs.c_str(), lit.c_str(), error, "SKINNED 1")) return false;
    if (!d.nearObject.build("first-person object", vs.c_str(), lit.c_str(), error, "SHEEN 1")) return false;
    if (!d.nearSkinned.build("first-person skinned object", vs.c_str(), lit.c_str(), error, "SKINNED 1\nSHEEN 1"))
        return false;
    if (!d.depth.build("shadow", shaders::kDepthVS, shaders::kDepthFS, error)) return false;
    if (!d.depthMasked.build("masked shadow", shaders::kDepthVS, shaders::kDepthFS, error, "ALPHA_TEST 1"))
        return false;
    if (!d.depthSkinned.build("skinned shadow", shaders::kDepthVS, shaders::kDepthFS, error, "SKINNED 1")) return false;
    if (!d.sky.init(error) || !d.ground.init(error)) return false;
    glGenBuffers(1, &d.instanceBuffer);
    glGenVertexArrays(1, &d.blitVao);
    glGenTextures(1, &d.whiteTexture);
    glBindTexture(GL_TEXTURE_2D, d.whiteTexture);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenSamplers(1, &d.groundShadowSampler);
    glSamplerParameteri(d.groundShadowSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(d.groundShadowSampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(d.groundShadowSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(d.groundShadowSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(d.groundShadowSampler, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glSamplerParameteri(d.groundShadowSampler, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    d.library = std::make_unique<ModelLibrary>(d.instanceBuffer);
    d.meshes[kBox].upload(makeBox(), d.instanceBuffer);
    d.meshes[kSphere].upload(makeSphere(), d.instanceBuffer);
    d.meshes[kCylinder].upload(makeCylinder(), d.instanceBuffer);
    d.meshes[kCone].upload(makeCone(), d.instanceBuffer);
    d.meshes[kPlane].upload(makePlane(), d.instanceBuffer);
    d.meshes[kTuft].upload(makeGrassTuft(), d.instanceBuffer);
    d.meshes[kBush].upload(makeBush(), d.instanceBuffer);
    return true;
}

namespace {
constexpr float kTanWideHalf = 0.577350269f;  // tan 30 degrees: half the view of the unaided eye, 60 degrees tall
}  // namespace

void SceneRenderer::draw(World& world, const View& view, int width, int height, float dt) {
    Impl& d = *impl_;
    d.stats = {};
    d.scene = &world;
    d.dt = dt;
    d.clock += dt;
    d.eye = view.eye;
    d.eyeRotation = view.rotation;
    d.scoped = view.scoped;
    d.cameraTop = nullptr;
    if (Camera* cam = Camera::current(world)) d.cameraTop = &topOf(cam->object());
    d.opaque.clear();
    d.opaqueShadowless.clear();
    d.modelBatches.clear();
    d.skinnedDraws.clear();
    d.firstPersonRigid.clear();
    d.firstPersonSkinned.clear();
    d.jointPool.clear();
    d.translucent.clear();
    d.terrains.clear();
    d.waters.clear();
    d.waterAreas.clear();
    d.clearings.clear();
    d.covers.clear();

    Environment fallback;
    const Environment* env = Environment::current(world);
    if (!env) env = &fallback;
    Vec3 sun = env->sunDirection.normalized();
    if (sun.sqrLength() == 0) sun = Vec3{0, -1, 0};

    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    const Vec3 fwd = view.rotation * Vec3::forward();
    const float tanY = std::tan(view.fieldOfView * 0.5f * kPi / 180.0f);
    const float cosHalf = 1.0f / std::sqrt(1 + tanY * tanY * (1 + aspect * aspect));

    d.lodFocal = static_cast<float>(height) * 0.5f / std::max(tanY, 1e-4f);
    // ---- gather ----
    d.kick = rifleKick(world);
    for (auto* roots : {&world.persistentRoots(), &world.sceneRoots()})
        for (auto& r : *roots) d.collect(*r, Mat4::identity());
    d.addVegetation(fwd, cosHalf);
    d.animator.sweep();
    d.modelStates.sweep();
    d.ground.sweep();

    // ---- the sun's shadows ----
    d.drawShadows(sun, aspect, view.fieldOfView);
    const bool withShadows = d.stats.shadowCascades > 0;
    if (withShadows) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, d.shadows.texture());
        glActiveTexture(GL_TEXTURE0);
    }

    // ---- the frame ----
    int w = width, h = height;
    const GLuint target = d.target(width, height, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    if (view.scoped) {
        // Through the scope only the lens shows the world: draw no more than its square.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const float s = static_cast<float>(w) / static_cast<float>(std::max(width, 1));
        const int r = static_cast<int>(std::ceil(scopeLensRadius(width, height) * s)) + 2;
        glScissor(w / 2 - r, h / 2 - r, 2 * r, 2 * r);
        glEnable(GL_SCISSOR_TEST);
        d.lensSquare[0] = w / 2 - r;
        d.lensSquare[1] = h / 2 - r;
        d.lensSquare[2] = d.lensSquare[3] = 2 * r;
    } else {
        d.lensSquare[2] = 0;
        glClearColor(env->fogColor.r, env->fogColor.g, env->fogColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    const Mat4 viewProj =
        Mat4::perspective(view.fieldOfView, aspect, view.nearClip, view.farClip) * Mat4::view(view.eye, view.rotation);
    const Frustum eyeView = Frustum::of(viewProj);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The world is left-handed, so faces wound outward appear clockwise on the screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);

    // primitives and the renderer's own plants
    d.object.use();
    glUniformMatrix4fv(d.object.uniform("uViewProj"), 1, GL_FALSE, viewProj.m);
    d.setLighting(d.object, *env, sun, withShadows);
    glUniform4f(d.object.uniform("uBaseColor"), 1, 1, 1, 1);
    glUniform1i(d.object.uniform("uTextured"), 0);
    glUniform1f(d.object.uniform("uAlphaCutoff"), 0);
    for (auto* lists : {&d.opaque, &d.opaqueShadowless})
        for (auto& [key, b] : *lists) {
            size_t n = 0;
            if (const Instance* in = d.seen(b.instances, b.bounds, eyeView, n, true))
                d.drawElements(d.meshes[key].vao, d.meshes[key].indexCount, in, n);
        }

    // the solid models, nearest first
    d.drawModels(viewProj, *env, sun, withShadows, nullptr, d.skinnedDraws, false);

    // the ground after what stands on it: the depth test skips the ground's pixels they hide
    if (!d.terrains.empty()) {
        // the squares within the close-up detail's reach have a program of their own
        for (ShaderProgram* tp : {&d.ground.terrain, &d.ground.terrainNear}) {
            tp->use();
            glUniformMatrix4fv(tp->uniform("uViewProj"), 1, GL_FALSE, viewProj.m);
            d.setLighting(*tp, *env, sun, withShadows);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, d.ground.detailTexture);
        glBindSampler(1, d.groundShadowSampler);
        for (const TerrainDraw& t : d.terrains) {
            const GroundLook& g = t.look;
            for (ShaderProgram* tp : {&d.ground.terrain, &d.ground.terrainNear}) {
                tp->use();
                glUniformMatrix4fv(tp->uniform("uModel"), 1, GL_FALSE, t.world.m);
                glUniform3f(tp->uniform("uGrass"), g.grass.x, g.grass.y, g.grass.z);
                glUniform3f(tp->uniform("uDry"), g.dry.x, g.dry.y, g.dry.z);
                glUniform3f(tp->uniform("uEarth"), g.earth.x, g.earth.y, g.earth.z);
                glUniform3f(tp->uniform("uRock"), g.rock.x, g.rock.y, g.rock.z);
                glUniform3f(tp->uniform("uSnow"), g.snow.x, g.snow.y, g.snow.z);
                glUniform4f(tp->uniform("uAmounts"), g.dryAmount, g.earthAmount, g.snowAmount, g.snowLine);
                glUniform2f(tp->uniform("uHeightRange"), t.base, t.height);
                glUniform1f(tp->uniform("uCloseUp"), g.closeUp);
            }
            glBindVertexArray(t.mesh->vao);
            // the squares in view, neighbours in the index buffer drawn as one run, each run
            // with the program for its distance
            const auto& chunks = t.mesh->chunks;
            size_t runFirst = 0;
            GLsizei runCount = 0;
            ShaderProgram* runProgram = nullptr;
            auto flush = [&] {
                if (!runCount) return;
                runProgram->use();
                glDrawElements(GL_TRIANGLES, runCount, GL_UNSIGNED_INT, glOffset(runFirst * sizeof(uint32_t)));
                d.stats.drawCalls++;
                d.stats.triangles += runCount / 3;
                runCount = 0;
            };
            // the squares far from the eye at their far level, stitched to full-detail neighbours
            TerrainMesh& mesh = *t.mesh;
            const int squares = TerrainRenderer::kChunks;
            const bool levels = mesh.squareCells > 0;
            // (through the scope, as far again as it magnifies: what the animals stand on keeps
            // its detail)
            const float farFrom = TerrainRenderer::kFarSquares * std::max(1.0f, kTanWideHalf / std::max(tanY, 1e-4f));
            d.farSquare.assign(levels ? chunks.size() : 0, 0);
            for (size_t i = 0; i < d.farSquare.size(); ++i) {
                const Sphere s = placed(t.world, chunks[i].bounds);
                d.farSquare[i] = Vec3::distance(s.centre, view.eye) - s.radius > farFrom ? 1 : 0;
            }
            mesh.farIndices.clear();
            for (size_t i = 0; i < chunks.size(); ++i) {
                const TerrainChunk& c = chunks[i];
                const Sphere s = placed(t.world, c.bounds);
                if (!eyeView.sees(s)) {
                    flush();
                    continue;
                }
                if (levels && d.farSquare[i]) {
                    flush();
                    const int col = static_cast<int>(i) % squares, row = static_cast<int>(i) / squares;
                    const int n = mesh.gridN, k = mesh.squareCells;
                    appendCoarseSquare(n, k, col * k, row * k, mesh.farIndices);
                    auto fullBeside = [&](int dc, int dr) {
                        const int c2 = col + dc, r2 = row + dr;
                        return c2 >= 0 && r2 >= 0 && c2 < squares && r2 < squares &&
                               !d.farSquare[static_cast<size_t>(r2) * static_cast<size_t>(squares) +
                                            static_cast<size_t>(c2)];
                    };
                    if (fullBeside(-1, 0)) appendStitch(n, k, col * k, row * k, SquareSide::West, mesh.farIndices);
                    if (fullBeside(1, 0)) appendStitch(n, k, col * k, row * k, SquareSide::East, mesh.farIndices);
                    if (fullBeside(0, -1)) appendStitch(n, k, col * k, row * k, SquareSide::South, mesh.farIndices);
                    if (fullBeside(0, 1)) appendStitch(n, k, col * k, row * k, SquareSide::North, mesh.farIndices);
                    continue;
                }
                const bool near =
                    g.closeUp > 0 && Vec3::distance(s.centre, view.eye) - s.radius < TerrainRenderer::kCloseUpReach;
                ShaderProgram* program = near ? &d.ground.terrainNear : &d.ground.terrain;
                if (runCount && (runFirst + static_cast<size_t>(runCount) != c.first || program != runProgram)) flush();
                if (!runCount) {
                    runFirst = c.first;
                    runProgram = program;
                }
                runCount += c.count;
            }
            flush();
            if (!mesh.farIndices.empty()) {
                d.ground.terrain.use();
                glBindVertexArray(mesh.farVao);
                glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                             static_cast<GLsizeiptr>(mesh.farIndices.size() * sizeof(uint32_t)), mesh.farIndices.data(),
                             GL_STREAM_DRAW);
                const auto count = static_cast<GLsizei>(mesh.farIndices.size());
                glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
                d.stats.drawCalls++;
                d.stats.triangles += count / 3;
            }
            if (chunks.empty()) {
                d.ground.terrain.use();
                glDrawElements(GL_TRIANGLES, t.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
                d.stats.drawCalls++;
                d.stats.triangles += t.mesh->indexCount / 3;
            }
            d.stats.instances++;
        }
        glBindSampler(1, 0);
    }

    // the alpha-tested cards (foliage, the cover's plants) over the ground
    d.drawModels(viewProj, *env, sun, withShadows, nullptr, d.skinnedDraws, true);

    // the sky last of the solid things
    d.sky.draw(*env, sun, view.rotation, view.fieldOfView, aspect);
    d.stats.drawCalls++;

    // water, then the translucent things, far to near, over what is behind them
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    if (!d.waters.empty()) {
        ShaderProgram& wp = d.ground.water;
        wp.use();
        glUniformMatrix4fv(wp.uniform("uViewProj"), 1, GL_FALSE, viewProj.m);
        d.setLighting(wp, *env, sun, withShadows);
        glUniform1f(wp.uniform("uTime"), static_cast<float>(std::fmod(d.clock, 1000.0)));
        const Color sk = linear(env->skyHorizon);
        glUniform3f(wp.uniform("uSkyColor"), sk.r, sk.g, sk.b);
        std::sort(d.waters.begin(), d.waters.end(),
                  [](const WaterDraw& a, const WaterDraw& b) { return a.distance > b.distance; });
        glBindVertexArray(d.ground.planeVao);
        for (const WaterDraw& wd : d.waters) {
            glUniformMatrix4fv(wp.uniform("uModel"), 1, GL_FALSE, wd.world.m);
            glUniform4f(wp.uniform("uColor"), wd.color.r, wd.color.g, wd.color.b, wd.color.a);
            glDrawArrays(GL_TRIANGLES, 0, 6);
            d.stats.drawCalls++;
            d.stats.triangles += 2;
        }
    }
    if (!d.translucent.empty()) {
        std::sort(d.translucent.begin(), d.translucent.end(),
                  [](const auto& a, const auto& b) { return a.distance > b.distance; });
        d.object.use();
        for (auto& t : d.translucent) d.drawElements(d.meshes[t.mesh].vao, d.meshes[t.mesh].indexCount, &t.instance, 1);
    }
    d.effects.draw(world, view, viewProj, width, height);  // flash, smoke, dust, the bullet's trace
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    // the first-person weapon, in a depth range of its own
    if (!d.firstPersonRigid.empty() || !d.firstPersonSkinned.empty()) {
        glClear(GL_DEPTH_BUFFER_BIT);
        const Mat4 near =
            Mat4::perspective(view.fieldOfView, aspect, 0.01f, 10.0f) * Mat4::view(view.eye, view.rotation);
        glEnable(GL_CULL_FACE);
        d.drawModels(near, *env, sun, false, &d.firstPersonRigid, d.firstPersonSkinned, false);
        d.drawModels(near, *env, sun, false, &d.firstPersonRigid, d.firstPersonSkinned, true);
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    d.present(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
}

}  // namespace platform::desktop
