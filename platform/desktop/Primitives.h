// The geometry the desktop draws, built on the CPU: the unit primitives (box, sphere, capsule,
// cylinder, cone, plane, each fitting the unit cube centred on the origin) and the ground of a
// terrain heightfield. Triangles are wound so that cross(b - a, c - a) points out of the shape.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace platform::desktop {

struct Vertex {
    float px, py, pz;
    float nx, ny, nz;
    float r, g, b;  ///< multiplied by the colour of the draw (white for primitives)
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
};

MeshData makeBox();
MeshData makeSphere(int rings = 12, int segments = 20);
MeshData makeCylinder(int segments = 20);
/// Base (radius 0.5) at y = -0.5, apex at y = +0.5.
MeshData makeCone(int segments = 20);
/// A unit square at y = 0, facing up.
MeshData makePlane();
/// A capsule to be drawn scaled by (d, h, d): `heightOverDiameter` = h / d keeps its caps round.
MeshData makeCapsule(float heightOverDiameter, int rings = 6, int segments = 20);

/// The ground of a heightfield of resolution x resolution normalised heights (row-major, rows
/// along z), `size` x by z with heights 0..size.y, centred on the origin plus `center`. Each cell
/// is split as the physics splits it. Colours come from `base`, lighter with height, turning
/// to rock on steep slopes. `step` > 1 skips grid points (a coarser ground).
MeshData makeTerrain(const std::vector<float>& grid, int resolution, const Vec3& size, const Vec3& center,
                     const Color& base, int step = 1);

}  // namespace platform::desktop
