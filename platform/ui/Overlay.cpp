/*
 * Gathers labels during an overlay pass and swaps them into last_ at its end, so readers of
 * lastFrame see a complete pass. Each label stores its own copy of the style.
 */
#include "platform/ui/Overlay.h"

namespace platform {

Overlay& Overlay::of(World& w) {
    if (auto* o = w.findService<Overlay>()) return *o;
    auto& o = w.addService<Overlay>(w);
    w.setOverlay(&o);
    return o;
}

Overlay::Overlay(World& w) : world_(w) {}

void Overlay::setSkin(const GUISkin* skin) {
    current_ = skin;
    // An existing entry is kept, so style changes from earlier passes survive.
    if (skin) skins_.try_emplace(skin, skin->label());
}

GUIStyle& Overlay::labelStyle() { return current_ ? skins_[current_] : defaultLabel_; }

void Overlay::label(const Rect& r, const std::string& text) { frame_.push_back({r, text, labelStyle()}); }

void Overlay::label(const Rect& r, const std::string& text, const GUIStyle& style) {
    frame_.push_back({r, text, style});
}

void Overlay::onOverlayBegin(World&) {
    frame_.clear();
    current_ = nullptr;  // every pass starts with the default skin
}

void Overlay::onOverlayEnd(World&) { last_.swap(frame_); }

}  // namespace platform
