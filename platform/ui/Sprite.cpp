/*
 * Checks the form of a sprite's image name, not whether the file exists.
 */
#include "platform/ui/Sprite.h"

#include <string_view>

namespace platform {

bool Sprite::validImageName(const std::string& name) {
    constexpr std::string_view ext = ".png";
    // A bare ".png" fails too, because something must stand before the extension.
    if (name.size() <= ext.size() || name.compare(name.size() - ext.size(), ext.size(), ext) != 0) return false;
    for (size_t i = 0; i + ext.size() < name.size(); ++i) {
        const char c = name[i];
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace platform
