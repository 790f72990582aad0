// Readability of text: relative luminance and contrast ratio of colours as the screen shows
// them (sRGB, blended in sRGB as the UI is drawn), and the plate the painter puts behind a label
// of the overlay, whose background (the 3-D view) can be anything from black to white.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"

namespace platform::desktop {

/// `top` over `under` with `top`'s alpha (the result is opaque when `under` is).
inline Color blendOver(const Color& top, const Color& under) {
    const float a = std::clamp(top.a, 0.0f, 1.0f);
    return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a),
            a + under.a * (1 - a)};
}

inline float relativeLuminance(const Color& c) {
    auto lin = [](float v) {
        v = std::clamp(v, 0.0f, 1.0f);
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

/// From 1 (the same) to 21 (black on white); text wants 4.5 at least.
inline float contrastRatio(const Color& a, const Color& b) {
    float la = relativeLuminance(a), lb = relativeLuminance(b);
    if (la < lb) std::swap(la, lb);
    return (la + 0.05f) / (lb + 0.05f);
}

/// The plate behind an overlay label: light behind dark text, dark behind light text, opaque
/// enough that the text reads over any picture.
inline Color overlayBacking(const Color& text) {
    return relativeLuminance(text) < 0.3f ? Color{0.96f, 0.95f, 0.9f, 0.85f} : Color{0.05f, 0.06f, 0.05f, 0.72f};
}

}  // namespace platform::desktop
