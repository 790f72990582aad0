// The immediate-mode overlay: labels placed in screen pixels (origin at the top left), drawn
// afresh in every overlay pass, with skins and label styles. The headless run keeps every label
// of the last frame (text, rectangle, style) for tests and the driver; the desktop draws them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/ui/GUISkin.h"
#include "platform/ui/Widgets.h"

namespace platform {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
};

class Overlay final : public Service {
public:
    struct DrawnLabel {
        Rect rect;
        std::string text;
        GUIStyle style;
    };

    static Overlay& of(World& w);
    explicit Overlay(World& w);

    /// Make a skin the current one for the rest of this pass (null: the default skin).
    void setSkin(const GUISkin* skin);
    /// The label style of the current skin. Changes stay on it, from frame to frame.
    GUIStyle& labelStyle();
    /// Draw a label with the current skin's label style, or with `style`.
    void label(const Rect& r, const std::string& text);
    void label(const Rect& r, const std::string& text, const GUIStyle& style);

    int screenWidth() const { return world_.screen().width; }
    int screenHeight() const { return world_.screen().height; }

    /// Every label drawn in the last complete overlay pass.
    const std::vector<DrawnLabel>& lastFrame() const { return last_; }

    void onOverlayBegin(World&) override;
    void onOverlayEnd(World&) override;

private:
    World& world_;
    GUIStyle defaultLabel_;
    std::map<const GUISkin*, GUIStyle> skins_;  // each skin's style, as the draws changed it
    const GUISkin* current_ = nullptr;
    std::vector<DrawnLabel> frame_, last_;
};

}  // namespace platform
