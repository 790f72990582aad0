#pragma once

#include "platform/core/Describe.h"
#include "platform/core/World.h"

namespace platform {

/// The root of a UI tree, drawn over the 3-D view in `sortingOrder`.
class Canvas : public Component {
public:
    int32_t sortingOrder = 0;
    Vec2 referenceSize{1280, 720};  ///< layout units; scaled to the screen
    static void describe(TypeBuilder<Canvas>& d);
};

}  // namespace platform
