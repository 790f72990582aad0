#pragma once

#include <string>
#include <utility>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"

namespace platform {

/// A picture of the content: an image file of the content's `sprites/` folder tinted by `color`,
/// or, without one, a rectangle of that colour. `border` (left, top, right, bottom, in the
/// image's pixels) marks the edges a sliced image keeps unstretched.
struct SpriteBorder {
    float left = 0, top = 0, right = 0, bottom = 0;
};

class Sprite final : public Asset {
public:
    using Border = SpriteBorder;
    Sprite(std::string name, Color color, std::string image = {}, Border border = {}, float pixelsPerUnit = 1)
        : Asset(std::move(name)),
          color_(color),
          image_(std::move(image)),
          border_(border),
          pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 1) {}
    const char* kind() const override { return "sprite"; }
    const Color& color() const { return color_; }
    /// The file name under the content's `sprites/` folder, or empty.
    const std::string& image() const { return image_; }
    const Border& border() const { return border_; }
    /// Image pixels per layout unit: what a sliced image's borders measure on the screen.
    float pixelsPerUnit() const { return pixelsPerUnit_; }

    /// Whether a name may name a sprite's image: letters, digits, '_' and '-', ending in ".png"
    /// (it is joined to the content's folder, so it never holds a separator or "..").
    static bool validImageName(const std::string& name);

private:
    Color color_;
    std::string image_;
    Border border_;
    float pixelsPerUnit_;
};

}  // namespace platform
