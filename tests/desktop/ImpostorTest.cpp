// A far tree's cards show its pictures the right way round: a point on a card takes the texel
// the picture drew that point into (a card mirrored against its picture swaps the tree's sides
// as the view turns past it), each picture holds the whole tree, and the atlas's empty texels
// take the drawn ones' colour so its smaller levels do not darken the edges.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/desktop/Impostor.h"

using namespace platform;
using namespace platform::desktop;

namespace {

TEST(Impostor, ACardShowsEachPointWhereItsPictureDrewItAndThePictureHoldsTheWholeModel) {
    struct Box {
        Vec3 lo, hi;
    };
    // a tree on its axis, and one whose crown leans off it (its origin is not its middle)
    for (const Box& box : {Box{{-2, 0, -2}, {2, 9, 2}}, Box{{-3.5f, -0.3f, -1}, {1, 6, 4}}}) {
        const ImpostorLayout layout = impostorLayout(box.lo, box.hi);
        const ModelData md = impostorCards(layout);
        ASSERT_EQ(md.meshes.size(), 1u);
        const ModelPrimitive& p = md.meshes[0].primitives[0];
        ASSERT_EQ(p.vertices.size(), 8u);
        EXPECT_TRUE(md.materials[0].doubleSided);
        for (int side = 0; side < 2; ++side) {
            const Mat4 view = impostorView(layout, side);
            for (int corner = 0; corner < 8; ++corner) {
                const Vec3 c{corner & 1 ? box.hi.x : box.lo.x, corner & 2 ? box.hi.y : box.lo.y,
                             corner & 4 ? box.hi.z : box.lo.z};
                const Vec3 ndc = view.transformPoint(c);
                EXPECT_LE(std::fabs(ndc.x), 1.0f) << side;
                EXPECT_LE(std::fabs(ndc.y), 1.0001f) << side;
                EXPECT_LE(std::fabs(ndc.z), 1.0f) << side;
            }
            // the card's texture coordinates, interpolated from its own corners over its quad
            const ModelVertex* v = &p.vertices[static_cast<size_t>(side) * 4];
            auto pos = [](const ModelVertex& a) { return Vec3{a.position[0], a.position[1], a.position[2]}; };
            const Vec3 o = pos(v[0]), across = pos(v[1]) - o, up = pos(v[3]) - o;
            for (float s : {0.1f, 0.5f, 0.83f})
                for (float t : {0.2f, 0.7f}) {
                    const Vec3 point = o + across * s + up * t;
                    const float u = v[0].uv[0] + (v[1].uv[0] - v[0].uv[0]) * s + (v[3].uv[0] - v[0].uv[0]) * t;
                    const float w = v[0].uv[1] + (v[1].uv[1] - v[0].uv[1]) * s + (v[3].uv[1] - v[0].uv[1]) * t;
                    // where the picture drew it: its cell of the atlas (side 0 left), rows bottom up
                    const Vec3 ndc = view.transformPoint(point);
                    EXPECT_NEAR(u, (static_cast<float>(side) + (ndc.x + 1) * 0.5f) * 0.5f, 1e-4f) << side << " " << s;
                    EXPECT_NEAR(w, (ndc.y + 1) * 0.5f, 1e-4f) << side << " " << t;
                }
            // the card stands across its view, through the model's axis
            EXPECT_NEAR(view.transformPoint(o).z, view.transformPoint(o + across + up).z, 1e-5f);
        }
    }
}

TEST(Impostor, EmptyTexelsOfTheAtlasTakeTheDrawnOnesMeanColourAndStayClear) {
    std::vector<uint8_t> rgba = {10, 200, 30, 255, 0, 0, 0, 0, 30, 100, 50, 128, 0, 0, 0, 0};
    fillTransparent(rgba);
    EXPECT_EQ(rgba, (std::vector<uint8_t>{10, 200, 30, 255, 20, 150, 40, 0, 30, 100, 50, 128, 20, 150, 40, 0}));
    std::vector<uint8_t> empty(8, 0);
    fillTransparent(empty);  // nothing drawn: left as it is
    EXPECT_EQ(empty, std::vector<uint8_t>(8, 0));
}

}  // namespace
