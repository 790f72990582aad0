/*
 * Registers the canvas's drawing order and reference size as named fields.
 */
#include "platform/ui/Canvas.h"

namespace platform {

void Canvas::describe(TypeBuilder<Canvas>& d) {
    d.engine().field("sortingOrder", &Canvas::sortingOrder).field("referenceSize", &Canvas::referenceSize);
}

}  // namespace platform
