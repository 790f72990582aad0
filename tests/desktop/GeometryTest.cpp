// The drawing's geometry: matrices that agree with the engine's rotations and its left-handed
// world, the view taken from the camera in force (and the scope), primitives that face outward,
// a terrain ground that is the same surface the physics collides with, and the hit marker's place
// on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "platform/camera/Camera.h"
#include "platform/desktop/Culling.h"
#include "platform/desktop/Effects.h"
#include "platform/desktop/Matrix.h"
#include "platform/desktop/Primitives.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/desktop/Terrain.h"
#include "platform/kit/Kit.h"
#include "platform/model/Simplify.h"
#include "tests/desktop/DesktopSupport.h"

using namespace platform;
using platform::desktop::Mat4;
using platform::desktop::MeshData;

namespace {

void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

Vec3 pos(const MeshData& m, uint32_t i) { return {m.vertices[i].px, m.vertices[i].py, m.vertices[i].pz}; }

TEST(Geometry, MatricesTurnAsTheEngineDoesAndTheViewLooksDownPlusZ) {
    for (Vec3 e : {Vec3{0, 90, 0}, Vec3{30, 45, 60}, Vec3{-80, 200, 10}}) {
        Quat q = Quat::euler(e);
        for (Vec3 v : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0.3f, -2, 5}})
            expectNear(Mat4::rotation(q).transformVector(v), q * v);
        // place then un-place: the view of a camera is the inverse of its pose
        Vec3 eye{3, 4, -5};
        Mat4 pose = Mat4::trs(eye, q, {1, 1, 1});
        expectNear((Mat4::view(eye, q) * pose).transformPoint({0.5f, -1, 2}), {0.5f, -1, 2});
    }
    // a point ahead of a camera turned right (yaw 90) is at +z in view space
    expectNear(Mat4::view({0, 0, 0}, Quat::euler(0, 90, 0)).transformPoint({10, 0, 0}), {0, 0, 10});

    // the projection maps the near plane to depth -1 and the far plane to +1, left up and right
    // on the screen where the world has them
    Mat4 p = Mat4::perspective(60, 16.0f / 9.0f, 0.5f, 100);
    float clip[4];
    p.project({0, 0, 0.5f}, clip);
    EXPECT_NEAR(clip[2] / clip[3], -1, 1e-4f);
    p.project({0, 0, 100}, clip);
    EXPECT_NEAR(clip[2] / clip[3], 1, 1e-4f);
    p.project({1, 1, 10}, clip);
    EXPECT_GT(clip[0] / clip[3], 0);
    EXPECT_GT(clip[1] / clip[3], 0);
}

TEST(Geometry, TheViewIsTheCurrentCameraAndTheScopeNarrowsIt) {
    auto w = desktop_test::makeWorld();
    auto view = desktop::View::of(*w);
    EXPECT_FALSE(view.hasCamera);  // no camera: a default view, still drawable

    SceneObject* body = w->createObject("Player");
    body->transform().setLocalPosition({0, 0, -40});
    body->transform().setLocalRotation(Quat::euler(0, 90, 0));
    SceneObject* eyes = w->createObject("Eyes", body);
    eyes->transform().setLocalPosition({0, 1.7f, 0});
    auto* cam = eyes->addComponent<Camera>();
    cam->fieldOfView = 55;
    auto* rifle = eyes->addComponent<Rifle>();
    SceneObject* other = w->createObject("Other");
    other->addComponent<Camera>()->depth = -1;  // a lower depth does not draw

    view = desktop::View::of(*w);
    EXPECT_TRUE(view.hasCamera);
    expectNear(view.eye, {0, 1.7f, -40});
    expectNear(view.rotation * Vec3::forward(), {1, 0, 0});
    EXPECT_FLOAT_EQ(view.fieldOfView, 55);
    EXPECT_FALSE(view.scoped);

    rifle->toggleZoom();
    view = desktop::View::of(*w);
    EXPECT_TRUE(view.scoped);
    EXPECT_FLOAT_EQ(view.fieldOfView, rifle->zoomFieldOfView);
}

// The hit marker rings the aim point in the rifle's own view; from another camera (the bullet
// camera) it stands on the struck part, following it as it moves, whichever order the strike
// and the kill come in within their frame.
TEST(Geometry, TheHitMarkerIsOnTheAimPointForTheShooterAndOnTheStruckPartElsewhere) {
    for (bool strikeFirst : {true, false}) {
        auto w = desktop_test::makeWorld();
        SceneObject* eyes = w->createObject("Eyes");
        eyes->transform().setLocalPosition({0, 1.7f, 0});
        eyes->addComponent<Camera>();
        eyes->addComponent<Rifle>();
        SceneObject* deer = w->createObject("Deer");
        deer->transform().setLocalPosition({0, 0, 120});
        SceneObject* head = w->createObject("Head", deer);
        head->transform().setLocalPosition({0, 1.5f, 0.8f});
        w->runFrame(1 / 60.0f);

        ShootingKit& kit = ShootingKit::of(*w);
        ShotEvent strike;
        strike.kind = ShotEvent::Kind::Impact;
        strike.point = {0.1f, 1.6f, 120.9f};
        strike.object = Ref<SceneObject>(head);
        strike.body = true;
        ShotEvent kill;
        kill.kind = ShotEvent::Kind::Kill;
        kill.object = Ref<SceneObject>(deer);
        if (strikeFirst) kit.report(strike, *w);
        kit.report(kill, *w);
        if (!strikeFirst) kit.report(strike, *w);
        desktop::HitMarkers markers;
        markers.update(*w);
        ASSERT_EQ(markers.showing(), desktop::HitMarkers::Kind::Kill);

        float x = 0, y = 0;
        markers.centre(*w, desktop::View::of(*w), 1280, 720, x, y);
        EXPECT_FLOAT_EQ(x, 640);
        EXPECT_FLOAT_EQ(y, 360);

        // the bullet camera, off to the left of the deer and looking at it: the marker where it
        // sees the strike, and with the deer as it slides on
        SceneObject* follow = w->createObject("BulletCam");
        follow->addComponent<Camera>()->depth = 5;
        follow->transform().setLocalPosition({-6, 1.6f, 114});
        follow->transform().setLocalRotation(Quat::euler(0, 45, 0));
        const desktop::View view = desktop::View::of(*w);
        auto seen = [&](const Vec3& p) {
            const Mat4 vp = Mat4::perspective(view.fieldOfView, 1280.0f / 720.0f, view.nearClip, view.farClip) *
                            Mat4::view(view.eye, view.rotation);
            float c[4];
            vp.project(p, c);
            return std::pair{(c[0] / c[3] * 0.5f + 0.5f) * 1280, (0.5f - c[1] / c[3] * 0.5f) * 720};
        };
        markers.centre(*w, view, 1280, 720, x, y);
        auto [ex, ey] = seen(strike.point);
        EXPECT_NEAR(x, ex, 0.5f) << strikeFirst;
        EXPECT_NEAR(y, ey, 0.5f) << strikeFirst;
        EXPECT_GT(std::abs(x - 640) + std::abs(y - 360), 20) << "a place of its own, not the window's middle";
        deer->transform().setLocalPosition({1, -0.5f, 121});
        markers.centre(*w, view, 1280, 720, x, y);
        std::tie(ex, ey) = seen(strike.point + Vec3{1, -0.5f, 1});
        EXPECT_NEAR(x, ex, 0.5f) << strikeFirst;
        EXPECT_NEAR(y, ey, 0.5f) << strikeFirst;
    }
}

TEST(Geometry, PrimitivesFaceOutwardWithUnitNormalsInsideTheUnitCube) {
    struct Case {
        const char* name;
        MeshData mesh;
    };
    Case cases[] = {{"box", desktop::makeBox()},           {"sphere", desktop::makeSphere()},
                    {"cylinder", desktop::makeCylinder()}, {"cone", desktop::makeCone()},
                    {"capsule", desktop::makeCapsule(3)},  {"plane", desktop::makePlane()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshData& m = c.mesh;
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const auto& v : m.vertices) {
            EXPECT_NEAR(Vec3(v.nx, v.ny, v.nz).length(), 1, 1e-3f);
            lo = {std::min(lo.x, v.px), std::min(lo.y, v.py), std::min(lo.z, v.pz)};
            hi = {std::max(hi.x, v.px), std::max(hi.y, v.py), std::max(hi.z, v.pz)};
        }
        expectNear(lo, {-0.5f, std::string(c.name) == "plane" ? 0.0f : -0.5f, -0.5f}, 1e-3f);
        expectNear(hi, {0.5f, std::string(c.name) == "plane" ? 0.0f : 0.5f, 0.5f}, 1e-3f);
        int inward = 0;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            Vec3 a = pos(m, m.indices[i]), b = pos(m, m.indices[i + 1]), cc = pos(m, m.indices[i + 2]);
            Vec3 n = Vec3::cross(b - a, cc - a);
            Vec3 out = std::string(c.name) == "plane" ? Vec3{0, 1, 0} : (a + b + cc) / 3.0f;
            if (Vec3::dot(n, out) <= 0) ++inward;
        }
        EXPECT_EQ(inward, 0);
    }
}

TEST(Geometry, ACapsuleKeepsRoundCapsOnceScaledToItsSize) {
    // drawn 1 wide and 3 tall: the caps are half spheres of radius 0.5
    MeshData m = desktop::makeCapsule(3);
    for (const auto& v : m.vertices) {
        Vec3 p{v.px, v.py * 3, v.pz};
        if (p.y > 1.0f + 1e-4f) {
            EXPECT_NEAR(Vec3::distance(p, {0, 1.0f, 0}), 0.5f, 1e-3f);
        } else if (p.y < -1.0f - 1e-4f) {
            EXPECT_NEAR(Vec3::distance(p, {0, -1.0f, 0}), 0.5f, 1e-3f);
        }
    }
}

TEST(Geometry, TheDrawnGroundIsTheGroundThePhysicsWalksOn) {
    auto w = desktop_test::makeWorld();
    SceneObject* ground = w->createObject("Ground");
    auto* tc = ground->addComponent<TerrainCollider>();
    tc->size = {60, 12, 40};
    tc->resolution = 17;
    tc->seed = 5;
    tc->roughness = 0.7f;
    const auto& grid = tc->grid();
    MeshData m = desktop::makeTerrain(grid, 17, tc->size, tc->center, {0.3f, 0.5f, 0.2f, 1});
    ASSERT_EQ(m.vertices.size(), 17u * 17u);

    // every triangle faces up, and any point on it is at the height the collider reports
    int checked = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        Vec3 a = pos(m, m.indices[i]), b = pos(m, m.indices[i + 1]), c = pos(m, m.indices[i + 2]);
        EXPECT_GT(Vec3::cross(b - a, c - a).y, 0);
        for (Vec3 bary : {Vec3{0.2f, 0.3f, 0.5f}, Vec3{0.6f, 0.2f, 0.2f}}) {
            Vec3 p = a * bary.x + b * bary.y + c * bary.z;
            ASSERT_NEAR(tc->heightAt(p.x, p.z), p.y, 1e-3f) << "at " << p.x << ", " << p.z;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 16 * 16 * 2 * 2);

    // cut into squares for culling, the ground keeps every triangle once, each square's sphere
    // round all of its corners
    std::vector<uint32_t> indices = m.indices;
    const auto chunks = desktop::chunkTriangles(m.vertices, indices, 4);
    ASSERT_EQ(chunks.size(), 16u);
    auto triangles = [](const std::vector<uint32_t>& ix) {
        std::multiset<std::array<uint32_t, 3>> t;
        for (size_t i = 0; i + 2 < ix.size(); i += 3) t.insert({ix[i], ix[i + 1], ix[i + 2]});
        return t;
    };
    EXPECT_EQ(triangles(indices), triangles(m.indices));
    size_t next = 0;
    for (const auto& c : chunks) {
        EXPECT_EQ(c.first, next);
        next += static_cast<size_t>(c.count);
        for (size_t i = c.first; i < c.first + static_cast<size_t>(c.count); ++i)
            EXPECT_LE(Vec3::distance(pos(m, indices[i]), c.bounds.centre), c.bounds.radius + 1e-3f);
    }
    EXPECT_EQ(next, indices.size());
}

// A far square among full-detail ones leaves no gap: in a grid of three by three squares with
// the middle one coarse and stitched on every side, every edge inside the grid is shared by two
// triangles and only the grid's rim is an edge of one.
TEST(Geometry, AFarSquareOfTheGroundIsStitchedShutToItsNeighbours) {
    constexpr int cells = 4, squares = 3, n = cells * squares + 1;
    std::vector<uint32_t> ix;
    for (int row = 0; row < squares; ++row)
        for (int col = 0; col < squares; ++col) {
            if (row == 1 && col == 1) {
                desktop::appendCoarseSquare(n, cells, col * cells, row * cells, ix);
                continue;
            }
            for (int r = row * cells; r < (row + 1) * cells; ++r)
                for (int c = col * cells; c < (col + 1) * cells; ++c) {
                    const auto i00 = static_cast<uint32_t>(r * n + c), i01 = static_cast<uint32_t>((r + 1) * n + c);
                    ix.insert(ix.end(), {i00, i01, i00 + 1, i01 + 1, i00 + 1, i01});
                }
        }
    EXPECT_EQ(ix.size(), static_cast<size_t>(8 * cells * cells * 6 + (cells / 2) * (cells / 2) * 6));
    for (auto side : {desktop::SquareSide::West, desktop::SquareSide::East, desktop::SquareSide::South,
                      desktop::SquareSide::North}) {
        std::vector<uint32_t> stitch;
        desktop::appendStitch(n, cells, cells, cells, side, stitch);
        ASSERT_EQ(stitch.size(), static_cast<size_t>(cells / 2 * 6));
        // each sliver is there both ways round: one of them closes the surface
        for (size_t i = 0; i < stitch.size(); i += 6) {
            EXPECT_EQ((std::multiset<uint32_t>{stitch[i], stitch[i + 1], stitch[i + 2]}),
                      (std::multiset<uint32_t>{stitch[i + 3], stitch[i + 4], stitch[i + 5]}));
            ix.insert(ix.end(), stitch.begin() + static_cast<std::ptrdiff_t>(i),
                      stitch.begin() + static_cast<std::ptrdiff_t>(i + 3));
        }
    }
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    for (size_t t = 0; t + 2 < ix.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const uint32_t a = ix[t + static_cast<size_t>(k)], b = ix[t + static_cast<size_t>((k + 1) % 3)];
            edges[{std::min(a, b), std::max(a, b)}]++;
        }
    auto onRim = [&](uint32_t v) {
        const int c = static_cast<int>(v) % n, r = static_cast<int>(v) / n;
        return std::pair{c == 0 || c == n - 1, r == 0 || r == n - 1};
    };
    for (const auto& [e, count] : edges) {
        const auto [ax, az] = onRim(e.first);
        const auto [bx, bz] = onRim(e.second);
        const bool rim = (ax && bx && e.first % n == e.second % n) || (az && bz && e.first / n == e.second / n);
        EXPECT_EQ(count, rim ? 1 : 2) << "edge " << e.first << "-" << e.second;
    }
}

TEST(Geometry, TheViewAndACascadeLeaveOutOnlyWhatTheyCannotSee) {
    using desktop::Frustum;
    using desktop::Sphere;
    // the eye at the origin looking down +z, 60 degrees tall, 16:9, 0.1 to 500 m
    const Frustum eye =
        Frustum::of(Mat4::perspective(60, 16.0f / 9.0f, 0.1f, 500) * Mat4::view({0, 0, 0}, Quat::identity()));
    struct Case {
        Sphere s;
        bool seen;
    } cases[] = {
        {{{0, 0, 50}, 1}, true},     // ahead
        {{{0, 0, -50}, 1}, false},   // behind
        {{{0, 0, -0.5f}, 1}, true},  // round the eye
        {{{0, 0, 520}, 10}, false},  // past the far plane
        {{{0, 0, 505}, 10}, true},   // across it
        {{{60, 0, 50}, 1}, false},   // far off to the right (the view is 53 m wide each side there)
        {{{60, 0, 50}, 10}, true},   // a big one whose edge comes in
        {{{0, 40, 50}, 1}, false},   // above (29 m high there)
    };
    for (const Case& c : cases)
        EXPECT_EQ(eye.sees(c.s), c.seen) << c.s.centre.x << ", " << c.s.centre.y << ", " << c.s.centre.z << " r "
                                         << c.s.radius;
    // an orthographic box (a shadow cascade): x and y -10..10, depth 0..100 along +z
    const Frustum box =
        Frustum::of(Mat4::orthographic(-10, 10, -10, 10, 0, 100) * Mat4::view({0, 0, 0}, Quat::identity()));
    EXPECT_TRUE(box.sees({{9, -9, 50}, 0.5f}));
    EXPECT_FALSE(box.sees({{12, 0, 50}, 1}));
    EXPECT_FALSE(box.sees({{0, 0, 103}, 2}));
    // a placed model's sphere holds its box under rotation and scale
    const Mat4 m = Mat4::trs({5, 0, 0}, Quat::euler(0, 40, 0), {2, 2, 2});
    const Sphere s = desktop::boundingSphere(m, {-1, 0, -2}, {1, 3, 2});
    for (float x : {-1.0f, 1.0f})
        for (float y : {0.0f, 3.0f})
            for (float z : {-2.0f, 2.0f})
                EXPECT_LE(Vec3::distance(m.transformPoint({x, y, z}), s.centre), s.radius + 1e-4f);
}

TEST(Geometry, AFarModelsCoarseLevelIsItsOwnVerticesFewerAndJointsNeverWebTogether) {
    // two strips of a 24 x 24 grid, one led by joint 0, the other by joint 1, lying half over each
    // other (two legs side by side)
    const int n = 25;
    std::vector<ModelVertex> v;
    std::vector<uint32_t> ix;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            ModelVertex mv;
            mv.position[0] = static_cast<float>(i <= 12 ? i - 12 : i - 19) * 0.1f;
            mv.position[2] = static_cast<float>(j) * 0.1f;
            mv.joints[0] = i <= 12 ? 0 : 1;
            mv.weights[0] = 1;
            v.push_back(mv);
        }
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            const auto a = static_cast<uint32_t>(j * n + i);
            const auto b = a + 1, c = a + static_cast<uint32_t>(n), d = c + 1;
            if ((i <= 12) != (i + 1 <= 12)) continue;  // the strips are apart: nothing joins them
            ix.insert(ix.end(), {a, c, b, b, c, d});
        }
    const std::vector<uint32_t> coarse = coarseLevel(v, ix, 2.4f * std::sqrt(2.0f));
    ASSERT_FALSE(coarse.empty());
    EXPECT_LE(coarse.size(), ix.size() * 45 / 100);
    EXPECT_EQ(coarse.size() % 3, 0u);
    const std::set<uint32_t> used(ix.begin(), ix.end());
    for (size_t t = 0; t < coarse.size(); t += 3) {
        for (size_t k = 0; k < 3; ++k) EXPECT_TRUE(used.count(coarse[t + k])) << "a vertex the sheet never used";
        EXPECT_EQ(v[coarse[t]].joints[0], v[coarse[t + 1]].joints[0]);
        EXPECT_EQ(v[coarse[t]].joints[0], v[coarse[t + 2]].joints[0]);
        EXPECT_TRUE(coarse[t] != coarse[t + 1] && coarse[t + 1] != coarse[t + 2] && coarse[t] != coarse[t + 2]);
    }
    // a small mesh has no coarse level: it is drawn as it is
    EXPECT_TRUE(coarseLevel(v, std::vector<uint32_t>(ix.begin(), ix.begin() + 60), 3.4f).empty());
}

}  // namespace
