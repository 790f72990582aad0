/*
 * Registers the layout fields by name: the anchors, pivot, position and size, and the rotation
 * that leaves layout unchanged.
 */
#include "platform/ui/UIRect.h"

namespace platform {

void UIRect::describe(TypeBuilder<UIRect>& d) {
    d.engine()
        .field("anchorMin", &UIRect::anchorMin)
        .field("anchorMax", &UIRect::anchorMax)
        .field("pivot", &UIRect::pivot)
        .field("position", &UIRect::position)
        .field("size", &UIRect::size)
        .field("rotation", &UIRect::rotation);
}

}  // namespace platform
