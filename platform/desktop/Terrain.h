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
