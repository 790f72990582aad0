// The ground and the water of the 3-D view. A terrain is built once from its collider's
// heightfield (the physics' own triangles) and shaded by height and slope over a tiling detail
// texture made at start-up, in layers of grass, dry grass, earth, rock and snow whose colours
// and amounts come from the terrain's GroundCover (or from its renderer's colour). Water is a
// translucent surface with moving waves.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/desktop/Culling.h"
#include "platform/desktop/Primitives.h"
#include "platform/desktop/ShaderProgram.h"

namespace platform {
class TerrainCollider;
class GroundCover;
}  // namespace platform

namespace platform::desktop {

/// The layer colours (linear) and amounts of one ground.
struct GroundLook {
    Vec3 grass, dry, earth, rock, snow;
    float dryAmount = 0, earthAmount = 0, snowAmount = 0, snowLine = 1;
    float closeUp = 0;  ///< the cover's detailSharpness, 0..1
};
/// The look of a terrain: from its ground cover, else guessed from its renderer's screen colour
/// (white reads as snow, yellow as savanna, anything else as green land).
GroundLook groundLook(const GroundCover* cover, const Color& rendererColor);

/// The detail texture's pixels: `size` x `size` RGBA, four tiling noises.
std::vector<uint8_t> makeDetailTexture(int size);

/// A square of a terrain's triangles, contiguous in its index buffer, drawn only when the view
/// can see its sphere.
struct TerrainChunk {
    size_t first = 0;  ///< index of its first index
    GLsizei count = 0;
    Sphere bounds;
};
/// Sort a grid's triangles into `cells` x `cells` squares over the plane (x, z): `indices` are
/// reordered square by square, the squares returned in that order (empty ones left out).
std::vector<TerrainChunk> chunkTriangles(const std::vector<Vertex>& vertices, std::vector<uint32_t>& indices,
                                         int cells);

/// The far level of a square of a terrain's grid (`n` vertices a side, row after row, as
/// makeTerrain lays them out): the square of `cells` x `cells` cells whose first corner is at
/// column `col`, row `row`, in cells of two by two, appended to `out` (a quarter of the
/// triangles, over the same vertices). `cells` is even.
void appendCoarseSquare(int n, int cells, int col, int row, std::vector<uint32_t>& out);
/// The sides of a square.
enum class SquareSide { West, East, South, North };
/// What closes the gap between a coarse square's side and the full-detail square beside it: on
/// each of its coarse edges the upright sliver between that edge and the neighbour's two halves
/// of it (the midpoint's height off the straight edge), once each way round, so that it shows
/// from either side.
void appendStitch(int n, int cells, int col, int row, SquareSide side, std::vector<uint32_t>& out);

/// A terrain ready to draw, kept while its collider is unchanged.
struct TerrainMesh {
    Ref<Component> collider;
    int resolution = 0;
    Vec3 size, center;
    size_t gridSize = 0;
    uint64_t digest = 0;
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    std::vector<TerrainChunk> chunks;
    /// the grid's vertices a side and cells a square side when its squares have a far level
    /// (its squares are whole cells, an even number a side, all in `chunks`), else 0
    int gridN = 0, squareCells = 0;
    GLuint farVao = 0, farEbo = 0;  ///< the same vertices, the far squares' indices of this frame
    std::vector<uint32_t> farIndices;
    bool seen = false;
    void release();
};

class TerrainRenderer {
public:
    /// Squares a side a terrain's triangles are sorted into: small enough that the view culls
    /// what is behind it and that the squares near the eye are few.
    static constexpr int kChunks = 32;
    /// Metres from the eye the close-up detail of a ground reaches (`terrainNear` draws the
    /// squares within it, `terrain` the rest).
    static constexpr float kCloseUpReach = 14;
    /// Metres from the eye beyond which a square of the ground is drawn at its far level (two
    /// by two cells a triangle pair): its triangles are a few pixels across there, and a
    /// software renderer's main thread sets up every one of them.
    static constexpr float kFarSquares = 50;

    bool init(std::string& error);
    ~TerrainRenderer();

    /// The mesh of the collider (built now if new or changed); marks it as used this frame.
    TerrainMesh* meshFor(const TerrainCollider& collider);
    /// Free the meshes not used since the last sweep.
    void sweep();

    ShaderProgram terrain, terrainNear, water;
    GLuint detailTexture = 0;
    GLuint planeVao = 0, planeVbo = 0;  ///< a unit square at y = 0 for water

private:
    std::unordered_map<const Component*, TerrainMesh> meshes_;
};

}  // namespace platform::desktop
