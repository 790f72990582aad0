#include "platform/desktop/Impostor.h"

#include <algorithm>
#include <cmath>

namespace platform::desktop {

ImpostorLayout impostorLayout(const Vec3& lo, const Vec3& hi) {
    ImpostorLayout l;
    const float r = std::max({std::fabs(lo.x), std::fabs(hi.x), std::fabs(lo.z), std::fabs(hi.z)});
    // a little room so the outermost leaves are not cut by the picture's edge
    l.radius = std::max(r, 1e-3f) * 1.02f;
    l.bottom = lo.y;
    l.top = std::max(hi.y, lo.y + 1e-3f);
    return l;
}

Mat4 impostorView(const ImpostorLayout& l, int side) {
    // x, y to the card's horizontal and vertical, depth along the view (nearer smaller)
    Mat4 v;
    const float sx = 1 / l.radius, sy = 2 / (l.top - l.bottom);
    v.at(0, 0) = 0;
    v.at(1, 1) = sy;
    v.at(1, 3) = -1 - l.bottom * sy;
    v.at(2, 2) = 0;
    if (side == 0) {
        v.at(0, 0) = sx;  // across: x
        v.at(2, 2) = sx;  // depth: z
    } else {
        v.at(0, 2) = -sx;  // across: -z, as +x is to the right of a view along +z
        v.at(2, 0) = sx;   // depth: x
    }
    return v;
}

ModelData impostorCards(const ImpostorLayout& l) {
    ModelData md;
    ModelPrimitive p;
    p.material = 0;
    const float r = l.radius;
    for (int side = 0; side < 2; ++side) {
        const Mat4 view = impostorView(l, side);
        const Vec3 front[4] = {{-r, l.bottom, 0}, {r, l.bottom, 0}, {r, l.top, 0}, {-r, l.top, 0}};
        const Vec3 across[4] = {{0, l.bottom, r}, {0, l.bottom, -r}, {0, l.top, -r}, {0, l.top, r}};
        const Vec3* corners = side == 0 ? front : across;
        const uint32_t first = static_cast<uint32_t>(p.vertices.size());
        for (int k = 0; k < 4; ++k) {
            const Vec3& c = corners[k];
            ModelVertex v;
            v.position[0] = c.x;
            v.position[1] = c.y;
            v.position[2] = c.z;
            // facing the view it was drawn from; lit from either side (the plant program turns it)
            v.normal[0] = side == 0 ? 0.0f : -1.0f;
            v.normal[1] = 0;
            v.normal[2] = side == 0 ? -1.0f : 0.0f;
            const Vec3 ndc = view.transformPoint(c);
            v.uv[0] = (static_cast<float>(side) + (ndc.x + 1) * 0.5f) * 0.5f;
            v.uv[1] = (ndc.y + 1) * 0.5f;
            p.vertices.push_back(v);
        }
        p.indices.insert(p.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    ModelMesh mesh;
    mesh.name = "impostor";
    mesh.primitives.push_back(std::move(p));
    md.meshes.push_back(std::move(mesh));
    ModelMaterial m;
    m.name = "impostor";
    m.texture = 0;
    m.alpha = ModelMaterial::Alpha::Mask;
    // lower than a leaf card's: the atlas's smaller levels average the edges' alpha down, and a
    // tree far off should not thin out to its trunk
    m.alphaCutoff = 0.35f;
    m.doubleSided = true;
    md.materials.push_back(m);
    ModelNode node;
    node.name = "impostor";
    node.mesh = 0;
    md.nodes.push_back(node);
    md.order = {0};
    md.boundsMin = {-r, l.bottom, -r};
    md.boundsMax = {r, l.top, r};
    return md;
}

void fillTransparent(std::vector<uint8_t>& rgba) {
    double sum[3] = {0, 0, 0};
    size_t drawn = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        if (rgba[i + 3] > 0) {
            for (int c = 0; c < 3; ++c) sum[c] += rgba[i + static_cast<size_t>(c)];
            ++drawn;
        }
    if (!drawn) return;
    uint8_t mean[3];
    for (int c = 0; c < 3; ++c) mean[c] = static_cast<uint8_t>(std::lround(sum[c] / static_cast<double>(drawn)));
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        if (rgba[i + 3] == 0)
            for (int c = 0; c < 3; ++c) rgba[i + static_cast<size_t>(c)] = mean[c];
}

}  // namespace platform::desktop
