/*
 * Draws the shooting's short-lived effects into the 3-D view, paints the hit marker, and adds the
 * rifle's sway and recoil to the camera. The kit's events drive the effects and the marker:
 * Effects::draw and HitMarkers::update both keep the last serial they took, so an event is acted
 * on once. Within a frame, draw turns new events into particles, bullet traces and a flash, ages
 * them, builds camera-facing quads and sends them out in up to three passes. muzzleDrawnAt has to
 * come before draw in the same frame, because draw forgets the muzzle on return. For the marker,
 * update sets the strength that paint uses, and centre finds its place.
 */
#include "platform/desktop/Effects.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include "platform/core/Environment.h"
#include "platform/core/Renderer.h"
#include "platform/desktop/GL.h"
#include "platform/desktop/Layout.h"
#include "platform/desktop/ShaderProgram.h"
#include "platform/kit/Kit.h"

namespace platform::desktop {

namespace {

constexpr float kDegrees = 3.14159265f / 180.0f;

// Null when the world has no shooting kit or the kit has no rifle; callers must check.
Rifle* kitRifle(World& world) {
    auto* kit = world.findService<ShootingKit>();
    return kit ? kit->rifle() : nullptr;
}

// The view is the rifle's own when it looks out from the rifle's muzzle or from the rifle itself
// (the camera in force sits there); any other camera (a follow camera, the car's) is not.
bool viewIsRifles(const View& view, const Rifle& rifle) {
    // The tolerance of a thousandth absorbs rounding in the transforms; a camera any further from
    // both points counts as another view.
    if (!view.hasCamera) return false;
    return Vec3::distance(view.eye, rifle.muzzlePosition()) < 1e-3f ||
           Vec3::distance(view.eye, rifle.transform().position()) < 1e-3f;
}

// Sprites of soft light or dust: premultiplied colour, a round falloff from the middle of each
// quad to its rim. One source for OpenGL 3.3 and OpenGL ES 3.0.
const char* kSpriteVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// vUv runs from -1 to 1 across the quad, so r is the squared distance from its middle. Halfway to
// the rim r is 0.25 and the alpha is scaled by 0.75 * 0.75, about 0.56. The colour is multiplied
// by that alpha here, which lets the same shader serve both blend modes in draw.
const char* kSpriteFS = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 outColor;
void main() {
    float r = dot(vUv, vUv);
    if (r >= 1.0) discard;
    float a = vColor.a * (1.0 - r) * (1.0 - r);
    outColor = vec4(vColor.rgb * a, a);
}
)";

// Sent to the GPU as it lies in memory: the attribute pointers in init and the locations in the
// vertex shader must follow any change to these fields.
struct Vertex {
    float x, y, z, u, v, r, g, b, a;
};

using Quads = std::vector<Vertex>;

// A quad of corners c ± a ± b, its colour fading from the middle.
void quad(Quads& out, const Vec3& c, const Vec3& a, const Vec3& b, const Color& col) {
    // `a` and `b` are half extents, so the quad measures twice their length each way. The corners
    // go round in order, and the loop below emits triangles 0-1-2 and 0-2-3: six vertices, no
    // index buffer.
    const Vec3 p[4] = {c - a - b, c + a - b, c + a + b, c - a + b};
    const float uv[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i : {0, 1, 2, 0, 2, 3})
        out.push_back({p[i].x, p[i].y, p[i].z, uv[i][0], uv[i][1], col.r, col.g, col.b, col.a});
}

// A streak from `from` to `to`, `width` across, turned to face the eye.
void beam(Quads& out, const Vec3& from, const Vec3& to, float width, const Vec3& eye, const Color& col) {
    // `along` is half the streak, as quad expects half extents.
    const Vec3 mid = (from + to) * 0.5f, along = (to - from) * 0.5f;
    Vec3 side = Vec3::cross(along, eye - mid);
    // A streak of no length, or one pointing straight at the eye, has no sideways direction to
    // normalize, so nothing is drawn for it.
    if (side.sqrLength() < 1e-12f) return;
    quad(out, mid, side.normalized() * (width * 0.5f), along, col);
}

// The factor k applies to the colour alone; `a` replaces the alpha outright.
Color scaled(const Color& c, float k, float a) { return {c.r * k, c.g * k, c.b * k, a}; }

// Blends the alpha too and does not clamp t, so callers keep t between 0 and 1.
Color mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

// Changes the view in place, so call it once on a freshly made view: a second call would add the
// sway and recoil again.
void applyRifleMotion(World& world, View& view) {
    Rifle* r = kitRifle(world);
    if (!r || !r->isActiveAndEnabled() || !viewIsRifles(view, *r)) return;
    const Recoil k = r->recoil();
    // Multiplying on the right turns the view about its own axes, not the world's, wherever the
    // player is looking.
    view.rotation = view.rotation * r->sway() * Quat::angleAxis(-k.pitch, Vec3::right());
}

RifleKick rifleKick(World& world) {
    RifleKick kick;
    Rifle* r = kitRifle(world);
    if (!r) return kick;
    // The model is filled in even when the rifle is at rest; the matrix then keeps its default.
    kick.model = r->model.get();
    const Recoil k = r->recoil();
    // The rotation is applied first and the push back along z second. Recoil's pitch is in
    // degrees, while axisRotation is given radians.
    if (kick.model && (k.pitch != 0 || k.back != 0))
        kick.matrix = Mat4::translation({0, 0, -k.back}) * Mat4::axisRotation(0, -k.pitch * kDegrees);
    return kick;
}

Listener listenerOf(const View& view) { return {view.eye, view.rotation * Vec3::right()}; }

// ------------------------------------------------------------------ the 3-D effects

struct Effects::Impl {
    // The sizes are half extents, growing from size0 at birth to size1 at the end of `life`. Drag
    // is a rate per second, used as an exponent in step.
    struct Particle {
        Vec3 pos, vel;
        float age = 0, life = 1, size0 = 0.1f, size1 = 0.5f;
        Color color;
        float gravity = 0, drag = 0;
    };
    // `start` is in real time and `frames` counts the frames drawn so far; gatherFlash needs both
    // to end the flash. `scoped` records how the shot was fired, which may differ from the view
    // later.
    struct Flash {
        bool on = false;
        double start = 0;
        int frames = 0;
        bool scoped = false;
        Vec3 point, dir;
        float turn = 0;
    };

    ShaderProgram program;
    GLuint vao = 0, vbo = 0;
    bool ready = false, failed = false;
    bool muzzleSeen = false;  // the rifle model's muzzle was drawn this frame, at `muzzle`
    Vec3 muzzle;
    // The highest event serial already handled; draw skips anything at or below it.
    uint64_t seen = 0;
    std::vector<Particle> particles;
    std::vector<Ref<SceneObject>> bullets;
    Flash flash;
    // Must not be zero: the shifts and xors in random01 would then return zero for ever. The fixed
    // start gives the same sequence in each run.
    uint32_t seed = 0x2545f491u;
    Quads blended, glowing;
    EffectsStats stats;

    // Needs the GL context still current, so an Effects has to be destroyed before its window's
    // context.
    ~Impl() {
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
    }

    // A xorshift step, of which the top 24 bits are kept and divided by 2^24. A float holds those
    // exactly, so the result can be 0 but never reaches 1.
    float random01() {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    }
    float randomSigned() { return random01() * 2 - 1; }
    Vec3 randomVector() { return {randomSigned(), randomSigned(), randomSigned()}; }

    // Called by draw on its first frame, when a GL context is current. After a failure draw sets
    // `failed` and does not try again.
    bool init() {
        std::string error;
        if (!program.build("shooting effects", kSpriteVS, kSpriteFS, error)) {
            std::cerr << "hunt play: the shooting's effects are left out (" << error << ")\n";
            return false;
        }
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), glOffset(offsetof(Vertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), glOffset(offsetof(Vertex, u)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), glOffset(offsetof(Vertex, r)));
        glBindVertexArray(0);
        return true;
    }

    // ---- what the kit reports ----

    void fired(const ShotEvent& e, World& world) {
        const Rifle* rifle = e.rifle.get();
        flash = {};
        flash.on = true;
        flash.start = world.realTime();
        flash.scoped = e.scoped;
        // A zero direction cannot be normalized, so the flash falls back to pointing forward.
        flash.dir = e.direction.sqrLength() > 0 ? e.direction.normalized() : Vec3::forward();
        // The best known place wins: the muzzle as drawn this frame, then the rifle's flash point,
        // then a spot 0.6 ahead of the event's point.
        flash.point = muzzleSeen                   ? muzzle
                      : rifle && rifle->flashPoint ? rifle->flashPoint->position()
                                                   : e.point + flash.dir * 0.6f;
        // A random roll between 0 and 2 pi, so the flash's four spikes sit differently from shot
        // to shot.
        flash.turn = random01() * 6.2831853f;
        if (e.object) bullets.push_back(e.object);
        // a wisp of smoke drifts off the muzzle
        for (int i = 0; i < 5; ++i) {
            Particle p;
            // The five puffs start strung out along the shot, from 0.2 to 0.68 ahead of the
            // muzzle.
            p.pos = flash.point + flash.dir * (0.2f + 0.12f * static_cast<float>(i));
            p.vel = flash.dir * (2.0f + random01()) + randomVector() * 0.2f + Vec3{0, 0.25f, 0};
            p.life = 0.9f + 0.5f * random01();
            p.size0 = 0.03f;
            p.size1 = 0.16f + 0.08f * random01();
            p.color = {0.78f, 0.78f, 0.76f, 0.18f};
            p.drag = 2.5f;
            particles.push_back(p);
        }
    }

    // `water` is always written, and false unless the object's renderer has the water shape.
    // Without an object or a renderer the colour is a plain earth brown.
    Color groundColour(const SceneObject* o, bool& water) const {
        water = false;
        if (o)
            if (auto* r = o->getComponent<Renderer>()) {
                water = r->shape == Shape::Water;
                return r->color;
            }
        return {0.45f, 0.4f, 0.3f, 1};
    }

    void struck(const ShotEvent& e, const View& view) {
        // For an impact the event's direction serves as the way the debris flies off, and up
        // stands in when it is zero.
        const Vec3 n = e.direction.sqrLength() > 0 ? e.direction.normalized() : Vec3::up();
        // A puff far off in the open sight is made larger than life, so a miss a hundred metres
        // out still shows where it went; through the scope it keeps its size.
        const float seen = Vec3::distance(e.point, view.eye) * std::tan(view.fieldOfView * 0.5f * kDegrees);
        // `seen` is half the extent the view covers at the strike. At 100 metres a 60 degree view
        // gives about 58 and a growth of 2.9; a 10 degree view gives under 9, which clamps to 1.
        const float grow = std::clamp(seen / 20.0f, 1.0f, 4.0f);
        if (e.body) {
            for (int i = 0; i < 9; ++i) {
                Particle p;
                p.pos = e.point + n * 0.05f;
                p.vel = n * (0.6f + random01()) + randomVector() * 0.5f;
                p.life = 0.35f + 0.25f * random01();
                p.size0 = 0.05f * grow;
                p.size1 = (0.25f + 0.15f * random01()) * grow;
                p.color = {0.45f, 0.06f, 0.05f, 0.75f};
                p.gravity = 2;
                p.drag = 3;
                particles.push_back(p);
            }
            // A strike on a body throws no dust or clods, so the ground code below is skipped.
            return;
        }
        bool water = false;
        // This call also sets `water`, which the choices below depend on, so it must come first.
        const Color ground = groundColour(e.object.get(), water);
        const Color dust = water ? Color{0.85f, 0.9f, 0.95f, 0.7f} : mix(ground, {0.78f, 0.7f, 0.55f, 1}, 0.7f);
        for (int i = 0; i < 11; ++i) {  // the puff, rising and spreading as it thins
            Particle p;
            p.pos = e.point + n * 0.05f + randomVector() * 0.08f;
            p.vel = n * (0.8f + 1.4f * random01()) + Vec3{randomSigned(), 0.4f, randomSigned()} * 0.9f;
            // Spray gets an extra upward push and, below, stronger gravity, so it leaps and drops;
            // dust has little gravity and hangs in the air.
            if (water) p.vel = p.vel + Vec3{0, 2.5f, 0};
            p.life = water ? 0.8f + 0.3f * random01() : 1.1f + 0.6f * random01();
            p.size0 = 0.15f * grow;
            p.size1 = (0.7f + 0.5f * random01()) * grow;
            p.color = {dust.r, dust.g, dust.b, water ? 0.75f : 0.8f};
            p.gravity = water ? 6.0f : 0.3f;
            p.drag = water ? 1.0f : 2.5f;
            particles.push_back(p);
        }
        for (int i = 0; i < 7; ++i) {  // clods and grit thrown up, falling back
            Particle p;
            p.pos = e.point + n * 0.03f;
            p.vel = n * (2.5f + 2 * random01()) + Vec3{randomSigned(), 1.5f, randomSigned()} * 1.6f;
            p.life = 0.5f + 0.3f * random01();
            // Equal sizes keep clods from swelling as the puff does.
            p.size0 = p.size1 = 0.05f * grow;
            p.color = water ? Color{0.9f, 0.95f, 1.0f, 0.9f} : scaled(ground, 0.55f, 0.95f);
            p.gravity = 9.81f;
            p.drag = 0.4f;
            particles.push_back(p);
        }
    }

    // ---- a frame ----

    void step(float dt) {
        for (Particle& p : particles) {
            p.age += dt;
            p.vel.y -= p.gravity * dt;
            // The exponential makes the slowing nearly independent of frame length: with a drag of
            // 2.5, about 8% of the speed is left after a second, however many steps that took.
            p.vel = p.vel * std::exp(-p.drag * dt);
            p.pos = p.pos + p.vel * dt;
        }
        // Dropping the expired here, before gather, keeps age / life below 1, so the fade there
        // never raises a negative number to a power.
        particles.erase(
            std::remove_if(particles.begin(), particles.end(), [](const Particle& p) { return p.age >= p.life; }),
            particles.end());
        bullets.erase(std::remove_if(bullets.begin(), bullets.end(), [](const Ref<SceneObject>& b) { return !b; }),
                      bullets.end());
    }

    void gather(World& world, const View& view) {
        blended.clear();
        glowing.clear();
        // A world without an environment is lit and fogged by a default one.
        Environment fallback;
        const Environment* env = Environment::current(world);
        if (!env) env = &fallback;
        const Vec3 right = view.rotation * Vec3::right(), up = view.rotation * Vec3::up();
        const Color light{std::min(1.2f, env->ambientColor.r * 1.3f + env->sunColor.r * 0.55f),
                          std::min(1.2f, env->ambientColor.g * 1.3f + env->sunColor.g * 0.55f),
                          std::min(1.2f, env->ambientColor.b * 1.3f + env->sunColor.b * 0.55f), 1};
        for (const Particle& p : particles) {
            const float u = p.age / p.life;
            // Growth is quick at first and then eases: at half its life a particle has done 75% of
            // it.
            const float size = p.size0 + (p.size1 - p.size0) * (1 - (1 - u) * (1 - u));
            Color c = p.color;
            c.a *= std::pow(1 - u, 1.3f);
            // smoke, dust and mist take the sun and the fog as the scene does
            c = {std::min(1.0f, c.r * light.r), std::min(1.0f, c.g * light.g), std::min(1.0f, c.b * light.b), c.a};
            // (a little less than the scene: a puff is dense, and it must read at a hundred metres)
            const float fog = 0.7f * (1 - std::exp(-std::max(0.0f, env->fogDensity) * Vec3::distance(p.pos, view.eye)));
            // The fog colour takes c's own alpha, so fog tints a puff without making it more or
            // less solid.
            c = mix(c, {env->fogColor.r, env->fogColor.g, env->fogColor.b, c.a}, std::clamp(fog, 0.0f, 1.0f));
            quad(blended, p.pos, right * size, up * size, c);
        }
        // the bullets in flight: a faint trace, and the slug itself when the eye is close behind it
        for (const auto& ref : bullets) {
            SceneObject* b = ref.get();
            auto* bullet = b ? b->getComponent<Bullet>() : nullptr;
            if (!bullet) continue;
            const Vec3 at = b->transform().position();
            const float distance = Vec3::distance(at, view.eye);
            // A streak this close to the eye would spread across much of the view.
            if (distance < 0.5f) continue;
            const Vec3 v = bullet->velocity;
            // The trace covers six thousandths of a second of flight, so at a speed of 800 it is
            // 4.8 long. Its width grows with distance to keep roughly the same size on screen,
            // with a floor of 0.01.
            beam(glowing, at - v * 0.006f, at, std::max(0.01f, distance * 0.0025f), view.eye, {1, 1, 0.92f, 0.35f});
            if (distance < 30) {  // close behind it (the bullet camera), the slug, a little larger than life
                // The size stays at 0.04 up to a distance of about 6.7, then grows to 0.18 at 30.
                const float s = std::max(0.04f, distance * 0.006f);
                beam(glowing, at - v.normalized() * (s * 3), at, s * 1.8f, view.eye, {1.0f, 0.8f, 0.5f, 0.5f});
                beam(blended, at - v.normalized() * (s * 2), at, s, view.eye, {0.85f, 0.66f, 0.32f, 1});
            }
        }
    }

    // Must run after gather, which clears `glowing`, since the flash adds to that list. A flash
    // seen through the scope goes to `screen` instead, in clip coordinates.
    void gatherFlash(const View& view, int width, int height, Quads& screen) {
        if (!flash.on) return;
        // Clamped so that a clock that has gone back does not give a negative age.
        const double elapsed = std::max(0.0, lastRealTime - flash.start);
        // at least two frames, however slow the frames are, and some sixty milliseconds
        if (flash.frames >= 2 && elapsed > 0.06) {
            flash.on = false;
            return;
        }
        ++flash.frames;
        stats.flash = true;
        // The flash shrinks from full size to half over its first 40 milliseconds and then holds
        // there until it ends.
        const float k = std::max(0.5f, 1.0f - static_cast<float>(elapsed) / 0.08f);
        // Both must hold: if the player has left the scope since the shot, the flash is drawn in
        // the world instead.
        if (flash.scoped && view.scoped) {
            // through the scope the muzzle is below the line of sight: the lens lights up from
            // its lower rim, warm and brief
            const float r = scopeLensRadius(width, height);
            // The lens radius in clip units, where the screen is 2 across: a radius of 300 pixels
            // at 1280 by 720 gives about 0.47 and 0.83. The floor of 1 avoids dividing by zero.
            const float rx = 2 * r / static_cast<float>(std::max(width, 1)),
                        ry = 2 * r / static_cast<float>(std::max(height, 1));
            quad(screen, {0, -0.55f * ry, 0}, {1.3f * rx, 0, 0}, {0, 1.2f * ry, 0}, {1.0f, 0.72f, 0.42f, 0.6f * k});
            quad(screen, {0, -0.85f * ry, 0}, {0.7f * rx, 0, 0}, {0, 0.45f * ry, 0}, {1.0f, 0.92f, 0.75f, 0.9f * k});
            return;
        }
        const Vec3 right = view.rotation * Vec3::right(), up = view.rotation * Vec3::up();
        const Vec3 p = muzzleSeen ? muzzle : flash.point, d = flash.dir;  // with the rifle as it kicks
        Vec3 side = Vec3::cross(d, Vec3::up());
        // A shot straight up or down has no cross product with up, so any fixed side will do.
        if (side.sqrLength() < 1e-6f) side = Vec3::right();
        side = side.normalized();
        const Vec3 lift = Vec3::cross(side, d).normalized();
        // s1 and s2 are perpendicular to the shot and to each other; with their opposites they
        // make the four spikes, rolled by `turn`.
        const Vec3 s1 = side * std::cos(flash.turn) + lift * std::sin(flash.turn);
        const Vec3 s2 = Vec3::cross(d, s1).normalized();
        quad(glowing, p + d * 0.05f, right * (0.22f * k), up * (0.22f * k), {1.0f, 0.55f, 0.2f, 0.55f});
        beam(glowing, p, p + d * (0.4f * k), 0.12f * k, view.eye, {1.0f, 0.75f, 0.35f, 0.95f});
        for (const Vec3& s : {s1, s1 * -1.0f, s2, s2 * -1.0f})
            beam(glowing, p + d * 0.03f, p + d * (0.16f * k) + s * (0.14f * k), 0.05f * k, view.eye,
                 {1.0f, 0.7f, 0.3f, 0.85f});
        quad(glowing, p + d * 0.04f, right * (0.07f * k), up * (0.07f * k), {1.0f, 0.97f, 0.85f, 1.0f});
    }

    // Replaces the buffer's whole contents, so the passes can share one buffer as long as each is
    // drawn before the next upload. The program and vertex array must already be bound.
    void upload(const Quads& q) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(q.size() * sizeof(Vertex)), q.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(q.size()));
    }

    // The real time of the frame being drawn, set by draw before gatherFlash measures the flash's
    // age against it.
    double lastRealTime = 0;
};

Effects::Effects() : impl_(std::make_unique<Impl>()) {}
Effects::~Effects() = default;

const EffectsStats& Effects::stats() const { return impl_->stats; }

void Effects::muzzleDrawnAt(const Vec3& point) {
    impl_->muzzle = point;
    impl_->muzzleSeen = true;
}

void Effects::draw(World& world, const View& view, const Mat4& viewProj, int width, int height) {
    Impl& d = *impl_;
    d.stats = {};
    // A guard, not a line at the end, because draw returns early in several places and the muzzle
    // must be forgotten on those paths too.
    struct Forget {  // the muzzle is told again in the next frame it is drawn
        bool& seen;
        ~Forget() { seen = false; }
    } forget{d.muzzleSeen};
    if (d.failed) return;
    if (!d.ready) {
        d.ready = d.init();
        d.failed = !d.ready;
        if (d.failed) return;
    }
    d.lastRealTime = world.realTime();
    if (auto* kit = world.findService<ShootingKit>()) {
        // If 40 was the last serial seen and the kit now stands at 3, counting restarts from 0, or
        // its new events would be skipped as old.
        if (kit->lastSerial() < d.seen) d.seen = 0;  // a fresh kit
        for (const ShotEvent& e : kit->events()) {
            if (e.serial <= d.seen) continue;
            if (e.kind == ShotEvent::Kind::Fired) d.fired(e, world);
            else if (e.kind == ShotEvent::Kind::Impact) d.struck(e, view);
        }
        d.seen = kit->lastSerial();
    }
    // New events come before this, so their particles are aged and drawn in the same frame.
    d.step(world.deltaTime());
    d.gather(world, view);
    Quads screen;
    d.gatherFlash(view, width, height, screen);
    d.stats.particles = static_cast<int>(d.particles.size());
    if (d.blended.empty() && d.glowing.empty() && screen.empty()) return;

    d.program.use();
    glBindVertexArray(d.vao);
    glUniformMatrix4fv(d.program.uniform("uViewProj"), 1, GL_FALSE, viewProj.m);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Sprites are hidden by the scene but write no depth, so they do not cut holes in one another;
    // they are not sorted.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    if (!d.blended.empty()) {
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied: dust over what is behind it
        d.upload(d.blended);
    }
    glBlendFunc(GL_ONE, GL_ONE);  // light adds up
    if (!d.glowing.empty()) d.upload(d.glowing);
    if (!screen.empty()) {
        glDisable(GL_DEPTH_TEST);
        // The lens glow is already in clip coordinates, so the identity matrix leaves it in place,
        // and with the depth test off the scene cannot hide it.
        const Mat4 identity;
        glUniformMatrix4fv(d.program.uniform("uViewProj"), 1, GL_FALSE, identity.m);
        d.upload(screen);
    }
    glDisable(GL_BLEND);
    // Depth writes must come back on, since with them off a later clear would leave the depth
    // buffer untouched.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glUseProgram(0);
}

// ------------------------------------------------------------------ the hit marker

void HitMarkers::update(World& world) {
    const double now = world.realTime();
    if (auto* kit = world.findService<ShootingKit>()) {
        if (kit->lastSerial() < seen_) seen_ = 0;
        // The bullet's strike on the body and the damage it does come in the same frame, in
        // either order (the game's receiver may pass the damage on before the strike's effects):
        // the marker stands where that frame's strike was, else on the animal.
        for (const ShotEvent& e : kit->events()) {
            if (e.serial <= seen_) continue;
            if (e.kind == ShotEvent::Kind::Impact && e.body) {
                lastBody_ = e.point;
                lastBodyObject_ = e.object;
                lastBodyTime_ = e.time;
                // The damage came first and placed the marker elsewhere; this strike carries the
                // same time, so the marker moves to it.
                if (kind_ != Kind::None && e.time == markTime_) strikeAt(e.point, e.object.get());
            }
            // A kill always takes over the marker. A plain hit does not replace a kill's marker
            // while the strength from the last update is above one half.
            if (e.kind == ShotEvent::Kind::Kill ||
                (e.kind == ShotEvent::Kind::Hit && !(kind_ == Kind::Kill && strength_ > 0.5f))) {
                kind_ = e.kind == ShotEvent::Kind::Kill ? Kind::Kill : Kind::Hit;
                // Two clocks: real time drives the fade, while the event's `time` matches a strike
                // with its damage.
                since_ = e.realTime;
                markTime_ = e.time;
                if (lastBodyTime_ == e.time) strikeAt(lastBody_, lastBodyObject_.get());
                else if (e.object) strikeAt(e.object->transform().position(), e.object.get());
                else hasStruck_ = false;
            }
        }
        seen_ = kit->lastSerial();
    }
    if (kind_ == Kind::None) return;
    const double length = kind_ == Kind::Kill ? kKillSeconds : kHitSeconds;
    // Falls evenly from 1 to 0 over the marker's length; at 0 the marker is switched off.
    strength_ = static_cast<float>(std::clamp(1.0 - (now - since_) / length, 0.0, 1.0));
    if (strength_ <= 0) kind_ = Kind::None;
}

// Keeps the point both in the world and in the object's own space, so centre can follow a moving
// part and still has the world point once the part is gone or inactive.
void HitMarkers::strikeAt(const Vec3& point, SceneObject* object) {
    hasStruck_ = true;
    struck_ = point;
    struckObject_ = Ref<SceneObject>(object);
    struckLocal_ = object ? object->transform().inverseTransformPoint(point) : point;
}

void HitMarkers::centre(World& world, const View& view, int width, int height, float& x, float& y) const {
    // The middle of the screen is the answer for each early return below.
    x = static_cast<float>(width) * 0.5f;
    y = static_cast<float>(height) * 0.5f;
    if (!hasStruck_ || width <= 0 || height <= 0) return;
    // In the rifle's own view the marker stays in the middle, where the player aims.
    if (Rifle* r = kitRifle(world); !view.hasCamera || (r && viewIsRifles(view, *r))) return;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const Mat4 viewProj =
        Mat4::perspective(view.fieldOfView, aspect, view.nearClip, view.farClip) * Mat4::view(view.eye, view.rotation);
    // on the struck part as it moves (the animal runs on, or falls), else where it was struck
    const SceneObject* part = struckObject_.get();
    const Vec3 at = part && part->activeInHierarchy() ? part->transform().transformPoint(struckLocal_) : struck_;
    float clip[4];
    viewProj.project(at, clip);
    if (clip[3] <= view.nearClip) return;  // behind the camera: no place of its own on the screen
    // From -1..1 to pixels: 0.5 on a 1280 wide screen gives 960. The vertical is flipped, as
    // pixels count downwards.
    x = (clip[0] / clip[3] * 0.5f + 0.5f) * static_cast<float>(width);
    y = (0.5f - clip[1] / clip[3] * 0.5f) * static_cast<float>(height);
}

void HitMarkers::paint(float x, float y, float scale) const {
    if (strength_ <= 0 || kind_ == Kind::None) return;
    // Needs an ImGui frame in progress; this list is drawn behind ImGui's windows.
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const ImVec2 c(x, y);
    const bool kill = kind_ == Kind::Kill;
    // it holds, then fades over its last half; a kill's ticks open out a little as they go
    const float a = std::min(1.0f, strength_ * 2);
    const float s = std::max(0.6f, scale);
    // A kill's gap widens from 15 to 21 as the strength falls from 1 to 0, before scaling.
    const float gap = (kill ? 15 + 6 * (1 - strength_) : 13.0f) * s, length = (kill ? 17.0f : 11.0f) * s,
                thick = (kill ? 3.5f : 2.5f) * s;
    const ImU32 edge = IM_COL32(0, 0, 0, static_cast<int>(170 * a));
    const ImU32 fill =
        kill ? IM_COL32(235, 40, 30, static_cast<int>(255 * a)) : IM_COL32(255, 255, 255, static_cast<int>(255 * a));
    // The two bits of i pick the signs, giving the four diagonals, and 0.7071 keeps them of unit
    // length so gap and length are true pixels. The dark, wider edges are laid down first so that
    // none covers a coloured tick.
    for (int i = 0; i < 4; ++i) {
        const float dx = (i & 1) ? 0.7071f : -0.7071f, dy = (i & 2) ? 0.7071f : -0.7071f;
        const ImVec2 p0(c.x + dx * gap, c.y + dy * gap), p1(c.x + dx * (gap + length), c.y + dy * (gap + length));
        dl->AddLine(p0, p1, edge, thick + 2 * s);
    }
    for (int i = 0; i < 4; ++i) {
        const float dx = (i & 1) ? 0.7071f : -0.7071f, dy = (i & 2) ? 0.7071f : -0.7071f;
        const ImVec2 p0(c.x + dx * gap, c.y + dy * gap), p1(c.x + dx * (gap + length), c.y + dy * (gap + length));
        dl->AddLine(p0, p1, fill, thick);
    }
}

}  // namespace platform::desktop
