/*
 * Loads sprite images on first use and keeps their pixels by file name. A name that fails is
 * remembered too, so it is neither read nor warned about again, and callers get null for it. The
 * name is checked before the file is opened, which keeps it inside the sprites folder.
 */
#include "platform/desktop/SpriteImages.h"

#include <stb_image.h>

#include <algorithm>
#include <filesystem>

namespace platform::desktop {

Color SpritePixels::at(float u, float v) const {
    if (width <= 0 || height <= 0) return {0, 0, 0, 0};
    // Takes the nearest pixel with no blending. At a width of 4, u = 1 gives 4 and is clamped to
    // 3, the last column.
    const int x = std::clamp(static_cast<int>(u * static_cast<float>(width)), 0, width - 1);
    const int y = std::clamp(static_cast<int>(v * static_cast<float>(height)), 0, height - 1);
    const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    const auto unit = [](uint8_t c) { return static_cast<float>(c) / 255.0f; };
    return {unit(p[0]), unit(p[1]), unit(p[2]), unit(p[3])};
}

const SpritePixels* SpriteImages::pixels(const Sprite& sprite) {
    const std::string& name = sprite.image();
    if (name.empty()) return nullptr;
    if (auto it = loaded_.find(name); it != loaded_.end()) return &it->second;
    if (failed_.count(name)) return nullptr;
    // the content loader admits plain file names only; check again, as this joins it to a folder
    std::string why;
    int w = 0, h = 0, n = 0;
    unsigned char* data = nullptr;
    const std::string path = (std::filesystem::path(dir_) / "sprites" / name).string();
    if (!Sprite::validImageName(name)) why = "is not a plain .png file name";
    else if (!(data = stbi_load(path.c_str(), &w, &h, &n, 4)))
        why = std::string("cannot be read (") + stbi_failure_reason() + ")";
    if (!data) {
        failed_[name] = true;
        if (warn)
            warn("the image " + path + " of the sprite \"" + sprite.name() + "\" " + why +
                 "; it is drawn in its colour");
        return nullptr;
    }
    SpritePixels& px = loaded_[name];
    px.width = w;
    px.height = h;
    // Four bytes a pixel were asked for, whatever channel count n reports. The copy must precede
    // the free.
    px.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return &px;
}

}  // namespace platform::desktop
