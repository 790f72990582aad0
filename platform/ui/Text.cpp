/*
 * Registers the label's text, look and pointer setting as fields that scene data sets by name.
 */
#include "platform/ui/Text.h"

namespace platform {

void Text::describe(TypeBuilder<Text>& d) {
    d.engine()
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment)
        .field("raycastTarget", &Text::raycastTarget);
}

}  // namespace platform
