#pragma once

#include "platform/core/Describe.h"
#include "platform/core/World.h"

namespace platform {

/// Where a UI object sits inside its parent's rectangle. `anchorMin` and `anchorMax` are shares
/// of the parent (0..1, y down): equal, they pin a point of it and `size` is the rectangle's size;
/// apart, the rectangle stretches with the parent between them and `size` is added to that span
/// (a size of 0,0 with anchors 0,0 and 1,1 fills the parent). `position` moves the pivot from the
/// anchors' point, `pivot` is a share of the rectangle's own size; all in layout units.
class UIRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0, 0};
    Vec2 size{100, 100};
    /// Degrees the rectangle's image is turned about its centre, clockwise on the screen (a
    /// pointer that turns to where it points); layout and clicks use the unturned rectangle.
    float rotation = 0;
    /// Pin one point of the parent (both anchors there).
    void setAnchor(Vec2 a) { anchorMin = anchorMax = a; }
    static void describe(TypeBuilder<UIRect>& d);
};

}  // namespace platform
