#include "platform/desktop/Primitives.h"

#include <algorithm>
#include <cmath>

namespace platform::desktop {

namespace {

constexpr float kPi = 3.14159265358979f;

uint32_t add(MeshData& m, const Vec3& p, const Vec3& n, const Color& c = {1, 1, 1, 1}) {
    Vec3 u = n.normalized();
    m.vertices.push_back({p.x, p.y, p.z, u.x, u.y, u.z, c.r, c.g, c.b});
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

// A triangle, turned if needed so that it faces away from `inside`.
void tri(MeshData& m, uint32_t a, uint32_t b, uint32_t c, const Vec3& inside) {
    auto P = [&](uint32_t i) { return Vec3{m.vertices[i].px, m.vertices[i].py, m.vertices[i].pz}; };
    Vec3 n = Vec3::cross(P(b) - P(a), P(c) - P(a));
    Vec3 centroid = (P(a) + P(b) + P(c)) / 3.0f;
    if (Vec3::dot(n, centroid - inside) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// A surface of revolution about y from a profile of (radius, y, normal radius, normal y) points.
struct ProfilePoint {
    float r, y, nr, ny;
};
void revolve(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    const uint32_t ring = static_cast<uint32_t>(segments + 1);
    for (const ProfilePoint& p : profile)
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            float c = std::cos(a), sn = std::sin(a);
            add(m, {p.r * c, p.y, p.r * sn}, {p.nr * c, p.ny, p.nr * sn});
        }
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        // the shapes are convex about their axis: the axis point between two rings is inside
        const Vec3 inside{0, (profile[i].y + profile[i + 1].y) * 0.5f, 0};
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            uint32_t a = base + static_cast<uint32_t>(i) * ring + s, b = a + 1;
            uint32_t c = a + ring, d = c + 1;
            // at a pole one of the two triangles of the quad is degenerate
            if (profile[i].r > 1e-6f) tri(m, a, b, d, inside);
            if (profile[i + 1].r > 1e-6f) tri(m, a, d, c, inside);
        }
    }
}

void disc(MeshData& m, float y, float radius, int segments, bool up) {
    Vec3 n{0, up ? 1.0f : -1.0f, 0};
    uint32_t centre = add(m, {0, y, 0}, n);
    uint32_t first = static_cast<uint32_t>(m.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        add(m, {radius * std::cos(a), y, radius * std::sin(a)}, n);
    }
    for (int s = 0; s < segments; ++s)
        tri(m, centre, first + static_cast<uint32_t>(s), first + static_cast<uint32_t>(s + 1),
            {0, up ? y - 1 : y + 1, 0});
}

}  // namespace

MeshData makeBox() {
    MeshData m;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
        for (float sign : {1.0f, -1.0f}) {
            Vec3 n = axes[a] * sign;
            Vec3 u = axes[(a + 1) % 3] * 0.5f, v = axes[(a + 2) % 3] * 0.5f;
            Vec3 c = n * 0.5f;
            uint32_t i0 = add(m, c - u - v, n), i1 = add(m, c + u - v, n), i2 = add(m, c + u + v, n),
                     i3 = add(m, c - u + v, n);
            tri(m, i0, i1, i2, {});
            tri(m, i0, i2, i3, {});
        }
    return m;
}

MeshData makeSphere(int rings, int segments) {
    MeshData m;
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= rings; ++i) {
        float t = kPi * static_cast<float>(i) / static_cast<float>(rings);  // from the bottom pole up
        float r = 0.5f * std::sin(t), y = -0.5f * std::cos(t);
        profile.push_back({r, y, std::sin(t), -std::cos(t)});
    }
    revolve(m, profile, segments);
    return m;
}

MeshData makeCylinder(int segments) {
    MeshData m;
    revolve(m, {{0.5f, -0.5f, 1, 0}, {0.5f, 0.5f, 1, 0}}, segments);
    disc(m, 0.5f, 0.5f, segments, true);
    disc(m, -0.5f, 0.5f, segments, false);
    return m;
}

MeshData makeCone(int segments) {
    MeshData m;
    // the side's normal leans up by the slope: radius 0.5 over height 1
    const float nr = 1.0f, ny = 0.5f;
    revolve(m, {{0.5f, -0.5f, nr, ny}, {0.0f, 0.5f, nr, ny}}, segments);
    disc(m, -0.5f, 0.5f, segments, false);
    return m;
}

MeshData makePlane() {
    MeshData m;
    Vec3 n{0, 1, 0};
    uint32_t a = add(m, {-0.5f, 0, -0.5f}, n), b = add(m, {0.5f, 0, -0.5f}, n), c = add(m, {0.5f, 0, 0.5f}, n),
             d = add(m, {-0.5f, 0, 0.5f}, n);
    tri(m, a, b, c, {0, -1, 0});
    tri(m, a, c, d, {0, -1, 0});
    return m;
}

MeshData makeCapsule(float heightOverDiameter, int rings, int segments) {
    MeshData m;
    // In the unit space the mesh is scaled from, the caps are half-ellipsoids whose y radius
    // becomes the true radius once scaled by the height.
    const float ratio = std::max(heightOverDiameter, 1.0f);
    const float ry = 0.5f / ratio;  // cap height in unit space
    const float half = 0.5f - ry;   // the straight part's half height
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= rings; ++i) {  // bottom cap, from the pole
        float t = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(rings);
        float r = 0.5f * std::sin(t), y = -half - ry * std::cos(t);
        // the normal of an ellipsoid (0.5, ry, 0.5): the gradient of its equation
        profile.push_back({r, y, std::sin(t) / 0.5f, -std::cos(t) / ry});
    }
    for (int i = 0; i <= rings; ++i) {  // top cap, to the pole
        float t = 0.5f * kPi + 0.5f * kPi * static_cast<float>(i) / static_cast<float>(rings);
        float r = 0.5f * std::sin(t), y = half - ry * std::cos(t);
        profile.push_back({r, y, std::sin(t) / 0.5f, -std::cos(t) / ry});
    }
    revolve(m, profile, segments);
    return m;
}

MeshData makeTerrain(const std::vector<float>& grid, int resolution, const Vec3& size, const Vec3& center,
                     const Color& base, int step) {
    MeshData m;
    if (resolution < 2 || grid.size() < static_cast<size_t>(resolution) * static_cast<size_t>(resolution)) return m;
    step = std::max(1, step);
    std::vector<int> samples;  // grid indices used along each axis (always including the last)
    for (int i = 0; i < resolution - 1; i += step) samples.push_back(i);
    samples.push_back(resolution - 1);
    const int n = static_cast<int>(samples.size());
    const float cell = 1.0f / static_cast<float>(resolution - 1);

    auto h = [&](int col, int row) {
        col = std::clamp(col, 0, resolution - 1);
        row = std::clamp(row, 0, resolution - 1);
        return grid[static_cast<size_t>(row) * static_cast<size_t>(resolution) + static_cast<size_t>(col)];
    };
    auto pos = [&](int col, int row) {
        return Vec3{(static_cast<float>(col) * cell - 0.5f) * size.x + center.x, center.y + h(col, row) * size.y,
                    (static_cast<float>(row) * cell - 0.5f) * size.z + center.z};
    };
    const Color rock{0.46f, 0.43f, 0.39f, 1};
    m.vertices.reserve(static_cast<size_t>(n) * static_cast<size_t>(n));
    for (int rj = 0; rj < n; ++rj)
        for (int ci = 0; ci < n; ++ci) {
            int col = samples[static_cast<size_t>(ci)], row = samples[static_cast<size_t>(rj)];
            Vec3 dx = pos(col + 1, row) - pos(col - 1, row);
            Vec3 dz = pos(col, row + 1) - pos(col, row - 1);
            Vec3 normal = Vec3::cross(dz, dx).normalized();
            if (normal.y < 0) normal = -normal;
            float height = h(col, row);
            float slope = 1 - normal.y;
            float light = 0.82f + 0.3f * height;
            float k = std::clamp((slope - 0.18f) / 0.3f, 0.0f, 1.0f);
            Color c{(base.r * (1 - k) + rock.r * k) * light, (base.g * (1 - k) + rock.g * k) * light,
                    (base.b * (1 - k) + rock.b * k) * light, 1};
            add(m, pos(col, row), normal, c);
        }
    m.indices.reserve(static_cast<size_t>(n - 1) * static_cast<size_t>(n - 1) * 6);
    for (int rj = 0; rj + 1 < n; ++rj)
        for (int ci = 0; ci + 1 < n; ++ci) {
            uint32_t i00 = static_cast<uint32_t>(rj * n + ci), i10 = i00 + 1;
            uint32_t i01 = static_cast<uint32_t>((rj + 1) * n + ci), i11 = i01 + 1;
            // the physics splits a cell along the diagonal from (col + 1, row) to (col, row + 1)
            m.indices.insert(m.indices.end(), {i00, i01, i10, i11, i10, i01});
        }
    return m;
}

}  // namespace platform::desktop
