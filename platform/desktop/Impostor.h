// A far tree as two crossed cards: the model drawn from its front and from its side into an
// atlas once, when it is first needed, and the cards textured with those two pictures. Beyond a
// size on the screen a tree is its cards (4 triangles instead of a few thousand), fading in by
// a dither over the model before the model is left out. This file holds what does not need a
// GPU: the cards' shape and their texture coordinates, the views the atlas is drawn from (the
// two must agree texel for texel), the atlas's edges.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Matrix.h"
#include "platform/model/ModelData.h"

namespace platform::desktop {

/// The extent the cards cover: `radius` each side of the model's axis, from `bottom` to `top`.
struct ImpostorLayout {
    float radius = 1, bottom = 0, top = 1;
};

/// The layout for a model's rest box (in its own space).
ImpostorLayout impostorLayout(const Vec3& lo, const Vec3& hi);

/// The orthographic view one picture is drawn with: `side` 0 looks along +z (the card across
/// x), 1 along +x (the card across z). The whole layout fills clip space; the viewport picks the
/// picture's cell of the atlas.
Mat4 impostorView(const ImpostorLayout& layout, int side);

/// The two cards (one mesh, one double-sided alpha-tested material on texture 0), their texture
/// coordinates in an atlas of the two pictures side by side (side 0 on the left), rows bottom up
/// as they are read back from the GPU. The caller adds the texture.
ModelData impostorCards(const ImpostorLayout& layout);

/// Texels left transparent take the mean colour of the drawn ones (alpha stays 0), so that a
/// filtered or smaller level of the atlas does not bleed the clear colour into the edges.
void fillTransparent(std::vector<uint8_t>& rgba);

}  // namespace platform::desktop
