/*
 * Builds what the ground and water are drawn with: layer colours, a tiling noise texture, shader
 * programs, and one vertex and index buffer per terrain collider. After init has succeeded with a
 * GL context current, meshFor hands out a collider's mesh, rebuilding it only when something it
 * was built from has changed, and marks it as seen. sweep then frees the meshes that were not
 * marked, so it belongs after a frame's meshFor calls. Triangles are grouped into squares for
 * culling, and the far level is only another set of indices over the same vertices.
 */
#include "platform/desktop/Terrain.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "platform/core/GroundCover.h"
#include "platform/desktop/Shaders.h"
#include "platform/physics/Physics.h"

namespace platform::desktop {

namespace {

// The sRGB curve undone, since the layer colours are kept linear: a screen value of 0.5 becomes
// about 0.214.
float linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
Vec3 lin(const Color& c) { return {linear(c.r), linear(c.g), linear(c.b)}; }

// Tiling value noise: a lattice of `cx` by `cy` cells wrapping round (more cells one way than
// the other stretch the pattern), smoothly interpolated.
struct TileNoise {
    // Both must be at least 1, as lattice divides by them.
    int cx, cy;
    uint32_t seed;
    float lattice(int x, int y) const {
        // C++'s % keeps the sign of a negative number, hence the added cx: with cx = 8, x = -1
        // gives 7. Column cx reads as column 0, which is what makes the opposite edges of the tile
        // meet.
        x = ((x % cx) + cx) % cx;
        y = ((y % cy) + cy) % cy;
        // The arithmetic is unsigned so that overflow wraps in a defined way and the same cell and
        // seed give the same value on every run.
        uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
    }
    float at(float u, float v) const {  // u, v in 0..1
        const float x = u * static_cast<float>(cx), y = v * static_cast<float>(cy);
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
        // Eases the fraction so the slope is zero at the lattice lines and no creases show there:
        // 0.25 becomes 0.0625 * 2.5 = 0.156.
        fx = fx * fx * (3 - 2 * fx);
        fy = fy * fy * (3 - 2 * fy);
        const float a = lattice(x0, y0), b = lattice(x0 + 1, y0), c = lattice(x0, y0 + 1), d = lattice(x0 + 1, y0 + 1);
        return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
    }
};

// Sums octaves of twice the cells and half the strength, then divides by the total strength so the
// result stays in 0 to 1 (three octaves: 0.5 + 0.25 + 0.125 = 0.875). Doubling keeps the cell
// counts whole, so the sum still tiles. `octaves` must be at least 1, or the division is 0 by 0.
float fbm(float u, float v, int cellsX, int cellsY, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * TileNoise{cellsX << o, cellsY << o, seed + static_cast<uint32_t>(o) * 31u}.at(u, v);
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

}  // namespace

GroundLook groundLook(const GroundCover* cover, const Color& rendererColor) {
    GroundLook g;
    if (cover) {
        g.grass = lin(cover->grassColor);
        g.dry = lin(cover->dryColor);
        g.earth = lin(cover->earthColor);
        g.rock = lin(cover->rockColor);
        g.snow = lin(cover->snowColor);
        g.dryAmount = std::clamp(cover->dryAmount, 0.0f, 1.0f);
        g.earthAmount = std::clamp(cover->earthAmount, 0.0f, 1.0f);
        g.snowAmount = std::clamp(cover->snowAmount, 0.0f, 1.0f);
        g.snowLine = std::clamp(cover->snowLine, 0.0f, 1.0f);
        g.closeUp = std::clamp(cover->detailSharpness, 0.0f, 1.0f);
        return g;
    }
    const Color& c = rendererColor;
    const Vec3 base = lin(c);
    g.grass = base;
    // The tints are worked out on the screen colour and made linear afterwards; clamping keeps a
    // bright renderer colour from passing 1.
    g.dry = lin({std::min(1.0f, c.r * 1.1f + 0.15f), std::min(1.0f, c.g * 1.05f + 0.1f), c.b * 0.8f, 1});
    g.earth = lin({0.42f, 0.33f, 0.24f, 1});
    g.rock = lin({0.47f, 0.45f, 0.42f, 1});
    g.snow = lin({0.93f, 0.95f, 0.98f, 1});
    const float brightness = (c.r + c.g + c.b) / 3;
    // Tested before the red and green comparison, so a warm white such as (0.95, 0.9, 0.8), mean
    // 0.88, is still snow.
    if (brightness > 0.8f) {  // snow: white all over, blue in the shade, rock where it is steep
        g.snowAmount = 1;
        g.snowLine = 0;
        g.earthAmount = 0.15f;
    } else if (c.r > c.g) {  // savanna: dry grass, bare earth, a little green
        // The renderer's colour becomes the dry layer and the grass is a greener version of it:
        // (0.7, 0.6, 0.3) gives grass (0.42, 0.51, 0.18).
        g.grass = lin({c.r * 0.6f, c.g * 0.85f, c.b * 0.6f, 1});
        g.dry = base;
        g.dryAmount = 0.75f;
        g.earthAmount = 0.45f;
    } else {
        g.dryAmount = 0.2f;
        g.earthAmount = 0.3f;
    }
    return g;
}

std::vector<uint8_t> makeDetailTexture(int size) {
    std::vector<uint8_t> px(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Sampled at texel centres, so the step from the last texel round to the first is the
            // same 1/size as between neighbours.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            // grass: fine blades, stretched one way; dry stalks: streaks; earth: clods; rock: cracks
            // every pattern tiles: whole numbers of cells across the texture, one way and the other
            const float grass = std::clamp((fbm(u, v, 32, 12, 3, 11) - 0.5f) * 1.8f + 0.5f, 0.0f, 1.0f);
            // Summed noise bunches around 0.5, so it is stretched about that middle and clamped:
            // 0.7 becomes 0.86.
            const float dry = std::clamp((fbm(u, v, 10, 28, 3, 23) - 0.5f) * 1.8f + 0.5f, 0.0f, 1.0f);
            const float earth = fbm(u, v, 8, 8, 5, 37);
            // A ridge: 1 where the noise crosses 0.5, falling to 0 at either extreme, so the high
            // values form thin winding lines.
            const float crack = 1 - std::fabs(fbm(u, v, 6, 6, 4, 51) * 2 - 1);
            // The sixth power keeps only the crest of the ridge (0.9 gives 0.53, 0.5 gives 0.016),
            // and subtracting it cuts narrow dark cracks into the rock.
            const float rock =
                std::clamp(fbm(u, v, 10, 10, 4, 67) * 0.7f + std::pow(crack, 6.0f) * -0.5f + 0.25f, 0.0f, 1.0f);
            uint8_t* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
            auto b = [](float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
            p[0] = b(grass);
            p[1] = b(dry);
            p[2] = b(earth);
            p[3] = b(rock);
        }
    return px;
}

// Steps two cells at a time, so an odd `cells` would leave the last row and column uncovered. A
// square of 4 cells gives 8 triangles in place of 32.
void appendCoarseSquare(int n, int cells, int col, int row, std::vector<uint32_t>& out) {
    for (int r = row; r + 2 <= row + cells; r += 2)
        for (int c = col; c + 2 <= col + cells; c += 2) {
            // Two columns on is +2, two rows on is +2n: with n = 5 the first big cell uses
            // vertices 0, 2, 10 and 12.
            const auto i00 = static_cast<uint32_t>(r * n + c), i10 = i00 + 2;
            const auto i01 = static_cast<uint32_t>((r + 2) * n + c), i11 = i01 + 2;
            // the same diagonal as the full grid's cells (makeTerrain)
            out.insert(out.end(), {i00, i01, i10, i11, i10, i01});
        }
}

// Walks the side two cells at a time. With n = 5, cells = 4 and the first corner at 0, the west
// side gives the triples 0, 5, 10 and 10, 15, 20. Where the midpoint lies on the straight edge the
// triangle has no area and draws nothing.
void appendStitch(int n, int cells, int col, int row, SquareSide side, std::vector<uint32_t>& out) {
    // the side's first corner and the step along it, in vertices
    int c = col, r = row, dc = 0, dr = 0;
    switch (side) {
        case SquareSide::West: dr = 1; break;
        // A square of `cells` cells has cells + 1 vertices a side, so its far side lies at c +
        // cells, on the vertices shared with the next square.
        case SquareSide::East: c += cells, dr = 1; break;
        case SquareSide::South: dc = 1; break;
        case SquareSide::North: r += cells, dc = 1; break;
    }
    for (int k = 0; k + 2 <= cells; k += 2) {
        const auto a = static_cast<uint32_t>((r + dr * k) * n + c + dc * k);
        const auto b = static_cast<uint32_t>((r + dr * (k + 1)) * n + c + dc * (k + 1));
        const auto e = static_cast<uint32_t>((r + dr * (k + 2)) * n + c + dc * (k + 2));
        out.insert(out.end(), {a, b, e, a, e, b});
    }
}

// Needs the GL context current. Zeroing the names makes a second call do nothing and makes meshFor
// see the mesh as unbuilt.
void TerrainMesh::release() {
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ebo) glDeleteBuffers(1, &ebo);
    if (farVao) glDeleteVertexArrays(1, &farVao);
    if (farEbo) glDeleteBuffers(1, &farEbo);
    vao = vbo = ebo = farVao = farEbo = 0;
}

// The context must still be current here. TerrainMesh has no destructor that frees its GL objects,
// so each is released by hand before the map goes.
TerrainRenderer::~TerrainRenderer() {
    for (auto& [k, m] : meshes_) m.release();
    if (detailTexture) glDeleteTextures(1, &detailTexture);
    if (planeVao) glDeleteVertexArrays(1, &planeVao);
    if (planeVbo) glDeleteBuffers(1, &planeVbo);
}

// Returns false at the first program that fails to build, before the texture and the plane are
// made.
bool TerrainRenderer::init(std::string& error) {
    const std::string light = shaders::kLighting;
    const std::string shadow = shaders::kShadowVS;
    const std::string vs = shadow + shaders::kTerrainVS, fs = light + shaders::kTerrainFS;
    if (!terrain.build("terrain", vs.c_str(), fs.c_str(), error)) return false;
    // The near program comes from the same sources with two extra settings. The reach is written
    // from the C++ constant, so the shader and the code that picks squares by distance share one
    // number.
    const std::string reach = "CLOSE_UP 1\nCLOSE_UP_REACH " + std::to_string(kCloseUpReach);
    if (!terrainNear.build("near terrain", vs.c_str(), fs.c_str(), error, reach)) return false;
    if (!water.build("water", (shadow + shaders::kWaterVS).c_str(), (light + shaders::kWaterFS).c_str(), error))
        return false;
    const int size = 256;
    const std::vector<uint8_t> px = makeDetailTexture(size);
    glGenTextures(1, &detailTexture);
    glBindTexture(GL_TEXTURE_2D, detailTexture);
    // This is context state and outlives init; UiPainter::texture sets its own value before it
    // uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // The minifying filter below reads mip levels, and without them the texture would be
    // incomplete and sample as black.
    glGenerateMipmap(GL_TEXTURE_2D);
    // one mip level a sample, not two: a third of the ground's texture cost on a software
    // renderer, and the noise hides the step between levels
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Repeating shows no seam only because makeDetailTexture's patterns wrap.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Two triangles of side 1 about the origin, counter-clockwise seen from above.
    const float quad[] = {-0.5f, 0, -0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f,
                          0.5f,  0, -0.5f, -0.5f, 0, 0.5f, 0.5f, 0, 0.5f};
    glGenVertexArrays(1, &planeVao);
    glGenBuffers(1, &planeVbo);
    glBindVertexArray(planeVao);
    glBindBuffer(GL_ARRAY_BUFFER, planeVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindVertexArray(0);
    return true;
}

// Puts each triangle into the one square that holds its centroid, so none is drawn twice or lost.
// Triangles may overhang their square, and the bounds are therefore taken from their vertices.
// With no vertices, under three indices or no cells, `indices` is left as it was.
std::vector<TerrainChunk> chunkTriangles(const std::vector<Vertex>& vertices, std::vector<uint32_t>& indices,
                                         int cells) {
    std::vector<TerrainChunk> chunks;
    if (vertices.empty() || indices.size() < 3 || cells < 1) return chunks;
    float x0 = vertices[0].px, x1 = x0, z0 = vertices[0].pz, z1 = z0;
    for (const Vertex& v : vertices) {
        x0 = std::min(x0, v.px);
        x1 = std::max(x1, v.px);
        z0 = std::min(z0, v.pz);
        z1 = std::max(z1, v.pz);
    }
    // The floor keeps a grid without width or depth from dividing by zero.
    const float w = std::max(x1 - x0, 1e-3f), d = std::max(z1 - z0, 1e-3f);
    const size_t squares = static_cast<size_t>(cells) * static_cast<size_t>(cells);
    std::vector<std::vector<uint32_t>> buckets(squares);
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        float cx = 0, cz = 0;
        for (size_t k = 0; k < 3; ++k) {
            cx += vertices[indices[t + k]].px;
            cz += vertices[indices[t + k]].pz;
        }
        // Over a width of 100 and 32 cells, a centroid 50 in falls in column 16; one exactly on
        // the far edge would give 32 and is clamped to 31.
        const int i = std::clamp(static_cast<int>((cx / 3 - x0) / w * static_cast<float>(cells)), 0, cells - 1);
        const int j = std::clamp(static_cast<int>((cz / 3 - z0) / d * static_cast<float>(cells)), 0, cells - 1);
        auto& b = buckets[static_cast<size_t>(j) * static_cast<size_t>(cells) + static_cast<size_t>(i)];
        b.insert(b.end(), indices.begin() + static_cast<std::ptrdiff_t>(t),
                 indices.begin() + static_cast<std::ptrdiff_t>(t + 3));
    }
    indices.clear();
    for (const auto& b : buckets) {
        if (b.empty()) continue;
        Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        for (uint32_t i : b) {
            const Vertex& v = vertices[i];
            lo = {std::min(lo.x, v.px), std::min(lo.y, v.py), std::min(lo.z, v.pz)};
            hi = {std::max(hi.x, v.px), std::max(hi.y, v.py), std::max(hi.z, v.pz)};
        }
        TerrainChunk c;
        // Read before the bucket is appended, so it is where this square starts, counted in
        // indices and not in bytes.
        c.first = indices.size();
        c.count = static_cast<GLsizei>(b.size());
        c.bounds = boundingSphere(Mat4::identity(), lo, hi);
        chunks.push_back(c);
        indices.insert(indices.end(), b.begin(), b.end());
    }
    return chunks;
}

// The pointer returned holds until sweep erases the entry, as an unordered_map does not move its
// elements when it grows.
TerrainMesh* TerrainRenderer::meshFor(const TerrainCollider& tc) {
    const std::vector<float>& grid = tc.grid();
    TerrainMesh& e = meshes_[&tc];
    const uint64_t digest = tc.gridDigest();
    // The key is only an address, so everything the mesh was built from is compared as well; the
    // digest tells apart grids of equal size.
    if (!e.vao || e.collider.get() != &tc || e.resolution != tc.resolution || !(e.size == tc.size) ||
        !(e.center == tc.center) || e.gridSize != grid.size() || e.digest != digest) {
        e.release();
        e.collider = Ref<Component>(const_cast<TerrainCollider*>(&tc));
        e.resolution = tc.resolution;
        e.size = tc.size;
        e.center = tc.center;
        e.gridSize = grid.size();
        e.digest = digest;
        // The grid is square, so its side is the root of its length: 4225 heights give 65.
        const int res = static_cast<int>(std::lround(std::sqrt(static_cast<double>(grid.size()))));
        MeshData m = makeTerrain(grid, res, tc.size, tc.center, {1, 1, 1, 1});
        // Must come before the index upload, because it reorders m.indices and the chunks point
        // into the new order.
        e.chunks = chunkTriangles(m.vertices, m.indices, kChunks);
        glGenVertexArrays(1, &e.vao);
        glGenBuffers(1, &e.vbo);
        glGenBuffers(1, &e.ebo);
        glBindVertexArray(e.vao);
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)), m.vertices.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), glOffset(offsetof(Vertex, px)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), glOffset(offsetof(Vertex, nx)));
        // The index buffer binding is recorded in the bound vertex array, so it is made before
        // that is unbound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                     m.indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        e.indexCount = static_cast<GLsizei>(m.indices.size());
        // the far level: whole squares of an even number of cells, every one of them there
        e.gridN = e.squareCells = 0;
        // 65 vertices a side give 64 cells and squares of 2; 129 give squares of 4. With no square
        // empty, a chunk's place in the list also tells its row and column.
        if (res > 1 && (res - 1) % (2 * kChunks) == 0 &&
            e.chunks.size() == static_cast<size_t>(kChunks) * static_cast<size_t>(kChunks)) {
            e.gridN = res;
            e.squareCells = (res - 1) / kChunks;
            glGenVertexArrays(1, &e.farVao);
            glGenBuffers(1, &e.farEbo);
            glBindVertexArray(e.farVao);
            // The far array reads the same vertex buffer through its own index buffer, which gets
            // no data here.
            glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), glOffset(offsetof(Vertex, px)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), glOffset(offsetof(Vertex, nx)));
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.farEbo);
            glBindVertexArray(0);
        }
    }
    e.seen = true;
    return &e;
}

// Clears each mark as it passes, so a mesh not asked for again before the next sweep is freed
// then.
void TerrainRenderer::sweep() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (!it->second.seen) {
            it->second.release();
            it = meshes_.erase(it);
        } else {
            it->second.seen = false;
            ++it;
        }
    }
}

}  // namespace platform::desktop
