// Shared between the ui sources: small helpers of the settings screens' rows.
#pragma once

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace platform::ui_internal {

inline void setText(const Ref<Text>& t, const std::string& s) {
    if (Text* text = t.get()) text->text = s;
}

/// The row's button (if it has one) is live or not.
inline void setLive(SceneObject& o, bool live) {
    if (auto* b = o.getComponent<Button>()) b->interactable = live;
}

}  // namespace platform::ui_internal
