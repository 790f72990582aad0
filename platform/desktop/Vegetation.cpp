/*
 * Fills a PlantField from a terrain's collider and builds the tuft and bush meshes. scatter lays a
 * grid of cells over the ground, gives a cell at most one plant and drops candidates by position,
 * water and slope. Its random numbers all come from hash01, so equal inputs give an equal field.
 * Plants land in one array, chunk after chunk, and gather in the header relies on that order to
 * walk a chunk as a range. The mesh builders share no state with the field.
 */
#include "platform/desktop/Vegetation.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Physics.h"

namespace platform::desktop {

namespace {

constexpr float kPi = 3.14159265358979f;

// A hash of a cell and a salt to 0..1.
float hash01(int x, int z, uint32_t salt) {
    // Unsigned arithmetic wraps, so negative and large cells are fine. The low 24 bits fit a float
    // exactly and keep the result below 1, so at density 1 no plant's rank is too high to be
    // drawn.
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u ^ salt * 83492791u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffff) / 16777216.0f;
}

}  // namespace

// Each cell draws on salts seed to seed + 6, one for each property, so size, turn and rank don't
// follow position. Fields whose seeds are less than 7 apart share some of these numbers. A second
// call replaces the old plants.
void PlantField::scatter(const TerrainCollider& tc, float perSquareMetre, float clearRadius, float maxSlope,
                         const std::vector<WaterArea>& water, uint32_t seed, float minScale, float maxScale) {
    plants_.clear();
    chunks_.clear();
    if (perSquareMetre <= 0) return;
    const Vec3 centre = tc.transform().position() + tc.center;
    const float halfX = tc.size.x * 0.5f, halfZ = tc.size.z * 0.5f;
    const float spacing = 1.0f / std::sqrt(perSquareMetre);
    const int chunksX = std::max(1, static_cast<int>(std::ceil(tc.size.x / kChunk)));
    const int chunksZ = std::max(1, static_cast<int>(std::ceil(tc.size.z / kChunk)));
    // A whole number of cells fills each chunk. At 0.01 plants a square metre the spacing is 10 m,
    // 16 / 10 rounds to 2, cells are 8 m wide and keep is 0.64: four cells give about 2.56 plants
    // for the chunk's 256 square metres.
    const int cellsPerChunk = std::max(1, static_cast<int>(std::round(kChunk / spacing)));
    const float cell = kChunk / static_cast<float>(cellsPerChunk);
    // fewer than one a chunk: a cell keeps its plant by chance, so sparse things stay sparse
    const float keep = perSquareMetre * cell * cell;
    for (int cz = 0; cz < chunksZ; ++cz)
        for (int cx = 0; cx < chunksX; ++cx) {
            Chunk ch;
            ch.first = plants_.size();
            const float x0 = centre.x - halfX + static_cast<float>(cx) * kChunk;
            const float z0 = centre.z - halfZ + static_cast<float>(cz) * kChunk;
            ch.centre = {x0 + kChunk * 0.5f, 0, z0 + kChunk * 0.5f};
            for (int j = 0; j < cellsPerChunk; ++j)
                for (int i = 0; i < cellsPerChunk; ++i) {
                    const int gx = cx * cellsPerChunk + i, gz = cz * cellsPerChunk + j;
                    if (keep < 1 && hash01(gx, gz, seed + 6) >= keep) continue;
                    const float x = x0 + (static_cast<float>(i) + hash01(gx, gz, seed)) * cell;
                    const float z = z0 + (static_cast<float>(j) + hash01(gx, gz, seed + 1)) * cell;
                    // Chunk counts are rounded up, so the last chunks can overhang the terrain.
                    // The metre of margin also keeps the 0.7 m height samples below within the
                    // edge.
                    if (x > centre.x + halfX - 1 || z > centre.z + halfZ - 1 || x < centre.x - halfX + 1 ||
                        z < centre.z - halfZ + 1)
                        continue;
                    const float dx = x - centre.x, dz = z - centre.z;
                    if (dx * dx + dz * dz < clearRadius * clearRadius) continue;
                    bool wet = false;
                    for (const WaterArea& w : water)
                        wet = wet || (x > w.x0 - 0.5f && x < w.x1 + 0.5f && z > w.z0 - 0.5f && z < w.z1 + 0.5f);
                    if (wet) continue;
                    const float y = tc.heightAt(x, z);
                    const float sx = tc.heightAt(x + 0.7f, z) - tc.heightAt(x - 0.7f, z);
                    const float sz = tc.heightAt(x, z + 0.7f) - tc.heightAt(x, z - 0.7f);
                    // The upward part of the unit normal, from height differences across 1.4 m
                    // (1.96 is 1.4 squared). A 45-degree slope along x gives sx = 1.4, so ny is
                    // 0.707 and 1 - ny is 0.293.
                    const float ny = 1.4f / std::sqrt(sx * sx + sz * sz + 1.96f);
                    if (1 - ny > maxSlope) continue;
                    Plant p;
                    p.position = {x, y - 0.02f, z};
                    p.scale = minScale + (maxScale - minScale) * hash01(gx, gz, seed + 2);
                    p.yaw = 2 * kPi * hash01(gx, gz, seed + 3);
                    p.tint = hash01(gx, gz, seed + 4) * 2 - 1;
                    p.rank = hash01(gx, gz, seed + 5);
                    plants_.push_back(p);
                }
            ch.count = plants_.size() - ch.first;
            if (ch.count) chunks_.push_back(ch);
        }
}

size_t PlantField::size() const { return plants_.size(); }

MeshData makeGrassTuft(int blades, float height) {
    MeshData m;
    for (int b = 0; b < blades; ++b) {
        // The b % 3 term breaks the even spacing: of 7 blades, blade 1 stands at 1.37 / 7 of a
        // turn, about 70 degrees instead of 51.
        const float a =
            2 * kPi * (static_cast<float>(b) + 0.37f * static_cast<float>(b % 3)) / static_cast<float>(blades);
        const float lean = 0.12f + 0.1f * static_cast<float>(b % 3);
        const float h = height * (0.7f + 0.3f * static_cast<float>((b * 5) % 7) / 6.0f);
        const Vec3 dir{std::cos(a), 0, std::sin(a)};
        const Vec3 side{-dir.z, 0, dir.x};
        const Vec3 base = dir * 0.03f;
        const Vec3 tip = dir * (lean * h * 2) + Vec3{0, h, 0};
        // normals tipped up: thin blades take light from above and both sides
        const Vec3 n = (Vec3{0, 1, 0} + dir * 0.4f).normalized();
        const uint32_t i0 = static_cast<uint32_t>(m.vertices.size());
        const Vec3 l = base - side * 0.035f, r = base + side * 0.035f;
        m.vertices.push_back({l.x, l.y, l.z, n.x, n.y, n.z, 0.55f, 0.6f, 0.5f});
        m.vertices.push_back({r.x, r.y, r.z, n.x, n.y, n.z, 0.55f, 0.6f, 0.5f});
        m.vertices.push_back({tip.x, tip.y, tip.z, n.x, n.y, n.z, 1.1f, 1.1f, 0.95f});
        // both sides, each wound to face its way, so the blade is lit alike from either
        m.indices.insert(m.indices.end(), {i0, i0 + 1, i0 + 2, i0, i0 + 2, i0 + 1});
    }
    return m;
}

MeshData makeBush() {
    // a squashed, lumpy ball: a sphere's rings pushed in and out by a fixed pattern
    MeshData m;
    const int rings = 5, segments = 8;
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / static_cast<float>(rings);
        const float phi = v * kPi;
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float th = u * 2 * kPi;
            // Three whole waves round the ring make the seam at segment 8 meet segment 0, and
            // sin(phi * 2) fades the lumps out at the poles, where a ring's vertices must share
            // one point.
            const float lump = 1 + 0.18f * std::sin(th * 3 + v * 5) * std::sin(phi * 2);
            const Vec3 n{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
            const Vec3 p{n.x * 0.55f * lump, 0.45f + n.y * 0.45f * lump, n.z * 0.55f * lump};
            const float shade = 0.65f + 0.45f * (n.y * 0.5f + 0.5f);
            m.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, shade, shade, shade});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // A row holds segments + 1 vertices, as the seam's is doubled, so the vertex below a
            // is 9 further on.
            const uint32_t a = static_cast<uint32_t>(r * (segments + 1) + s), b = a + 1;
            const uint32_t c = a + static_cast<uint32_t>(segments + 1), d = c + 1;
            // outward: counter-clockwise from outside in the engine's left-handed sense
            m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
        }
    // turn any triangle that faces in
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        auto P = [&](uint32_t i) { return Vec3{m.vertices[i].px, m.vertices[i].py - 0.45f, m.vertices[i].pz}; };
        const Vec3 a = P(m.indices[t]), b = P(m.indices[t + 1]), c = P(m.indices[t + 2]);
        // With the centre moved to the origin, a + b + c points outward, so a negative product
        // means the triangle faces in. Swapping two corners reverses it.
        if (Vec3::dot(Vec3::cross(b - a, c - a), a + b + c) < 0) std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
    return m;
}

}  // namespace platform::desktop
