#pragma once

#include <string>
#include <vector>

#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/ui/Sprite.h"

namespace platform {

/// How an image covers its rectangle: stretched whole, sliced (the sprite's borders keep their
/// size, the middle stretches), or filled (only `fillAmount` of it, from `fillOrigin`).
enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical };

template <>
struct EnumNames<ImageType> {
    static std::vector<std::string> names() { return {"Simple", "Sliced", "Filled"}; }
};
template <>
struct EnumNames<FillMethod> {
    static std::vector<std::string> names() { return {"Horizontal", "Vertical"}; }
};

class Image : public Component {
public:
    const Sprite* sprite = nullptr;
    Color color{1, 1, 1, 1};
    ImageType imageType = ImageType::Simple;  ///< (not "type": scene files name the component so)
    FillMethod fillMethod = FillMethod::Horizontal;
    int32_t fillOrigin = 0;       ///< 0: from the left (horizontal) or the bottom (vertical); 1: the other end
    float fillAmount = 1;         ///< 0..1, for a filled image
    bool preserveAspect = false;  ///< a simple image keeps its sprite's proportions, centred in its rectangle
    /// A simple image keeps its sprite's proportions and covers the whole rectangle, cut evenly at
    /// the sides it overflows: a backdrop for a window of any shape.
    bool coverAspect = false;
    bool raycastTarget = true;  ///< takes the pointer where it is drawn: what lies under it gets nothing
    static void describe(TypeBuilder<Image>& d);
};

}  // namespace platform
