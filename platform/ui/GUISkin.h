// A skin of the content for the overlay's labels, and the label style it starts from.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Asset.h"
#include "platform/ui/Text.h"

namespace platform {

struct GUIStyle {
    int32_t fontSize = 12;
    Color normalTextColor{1, 1, 1, 1};
    TextAnchor alignment = TextAnchor::UpperLeft;
};

/// A skin of the content: the look its label style starts from.
class GUISkin final : public Asset {
public:
    GUISkin(std::string name, GUIStyle label) : Asset(std::move(name)), label_(label) {}
    const char* kind() const override { return "skin"; }
    const GUIStyle& label() const { return label_; }

private:
    GUIStyle label_;
};

}  // namespace platform
