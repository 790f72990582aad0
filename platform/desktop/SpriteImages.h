// The pictures of the content's sprites: each sprite that names an image has it read once from
// the content's `sprites/` folder (PNG, through stb_image) as straight 8-bit RGBA. The painter
// makes its textures from them; tests read the same pixels to know what is drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/Widgets.h"

namespace platform::desktop {

struct SpritePixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  ///< rows top down
    /// The colour at a share of the width and height (0..1, y down), nearest pixel.
    Color at(float u, float v) const;
};

class SpriteImages {
public:
    explicit SpriteImages(std::string contentDir) : dir_(std::move(contentDir)) {}

    /// The pixels of a sprite's image, read on first use; null when it names none, or when the
    /// file cannot be read (said once through `warn`: the sprite is then drawn in its colour).
    const SpritePixels* pixels(const Sprite& sprite);
    std::function<void(const std::string&)> warn;

private:
    std::string dir_;
    std::unordered_map<std::string, SpritePixels> loaded_;
    std::unordered_map<std::string, bool> failed_;
};

}  // namespace platform::desktop
