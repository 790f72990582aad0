#include "platform/desktop/Focus.h"

#include <cmath>

#include "platform/core/SceneObject.h"

namespace platform::desktop {

namespace {

constexpr size_t kRemembered = 16;

// A button inside another button's object is a part of that control, for the pointer only.
bool partOfAnother(const Button& b) {
    for (const SceneObject* p = b.object().parent(); p; p = p->parent())
        if (const Button* other = p->getComponent<Button>(); other && other->enabled()) return true;
    return false;
}

const UiTarget* targetOf(const std::vector<const UiTarget*>& targets, const Button* b) {
    if (!b) return nullptr;
    for (const UiTarget* t : targets)
        if (t->button.get() == b) return t;
    return nullptr;
}

const UiTarget* firstOf(const std::vector<const UiTarget*>& targets) {
    const UiTarget* best = nullptr;
    for (const UiTarget* t : targets)
        if (t->button->focusFirst) return t;
    for (const UiTarget* t : targets)
        if (!best || t->box.w * t->box.h > best->box.w * best->box.h + 0.5f) best = t;
    return best;
}

}  // namespace

std::vector<const UiTarget*> focusTargets(const UiFrame& frame) {
    std::vector<const UiTarget*> out;
    for (const UiTarget& t : frame.targets) {
        if (t.kind != UiTarget::Kind::Ui || !t.interactable) continue;
        Button* b = t.button.get();
        if (!b || !b->isActiveAndEnabled() || !b->interactable || partOfAnother(*b)) continue;
        if (targetOf(out, b)) continue;  // its picture and label come after its own rectangle
        // what a click at its middle reaches must be the button itself
        if (buttonAt(frame, t.box.centerX(), t.box.centerY()) != b) continue;
        out.push_back(&t);
    }
    return out;
}

Button* backButton(const UiFrame& frame) {
    Button* top = nullptr;
    for (const UiTarget* t : focusTargets(frame))
        if (Button* b = t->button.get(); b && b->cancel) top = b;
    return top;
}

void MenuFocus::clear() {
    focus_ = nullptr;
    earlier_.clear();
    visible_ = false;
}

void MenuFocus::update(const UiFrame& frame) {
    const auto targets = focusTargets(frame);
    if (targetOf(targets, focus_.get())) return;
    // gone (its screen closed, or covered by another): back to where it was, else the screen's first
    if (focus_) {
        if (earlier_.size() >= kRemembered) earlier_.erase(earlier_.begin());
        earlier_.push_back(focus_);
    }
    focus_ = nullptr;
    for (size_t i = earlier_.size(); i-- > 0;)
        if (targetOf(targets, earlier_[i].get())) {
            focus_ = earlier_[i];
            earlier_.resize(i);
            return;
        }
    if (const UiTarget* first = firstOf(targets)) focus_ = first->button;
}

void MenuFocus::move(const UiFrame& frame, FocusMove direction) {
    const auto targets = focusTargets(frame);
    const UiTarget* from = targetOf(targets, focus_.get());
    if (!visible_ || !from) {
        visible_ = true;
        if (!from)
            if (const UiTarget* first = firstOf(targets)) focus_ = first->button;
        return;
    }
    const Box& a = from->box;
    const float cx = a.centerX(), cy = a.centerY();
    const bool vertical = direction == FocusMove::Up || direction == FocusMove::Down;
    const UiTarget* best = nullptr;
    float bestScore = 0;
    for (const UiTarget* t : targets) {
        if (t == from) continue;
        const Box& b = t->box;
        const float dx = b.centerX() - cx, dy = b.centerY() - cy;
        float ahead = 0, aside = 0;
        switch (direction) {
            case FocusMove::Up: ahead = -dy, aside = dx; break;
            case FocusMove::Down: ahead = dy, aside = dx; break;
            case FocusMove::Left: ahead = -dx, aside = dy; break;
            case FocusMove::Right: ahead = dx, aside = dy; break;
        }
        if (ahead < 1) continue;
        // a button in line with this one (their sides overlap across the way it goes) comes
        // before any that is not, the nearest ahead first; the rest by distance, aside counting double
        const bool inLine = vertical ? b.x < a.x + a.w && a.x < b.x + b.w : b.y < a.y + a.h && a.y < b.y + b.h;
        const float score = inLine ? ahead + 0.01f * std::fabs(aside) : 1e6f + ahead + 2 * std::fabs(aside);
        if (!best || score < bestScore) best = t, bestScore = score;
    }
    if (best) focus_ = best->button;
}

Button* MenuFocus::press(const UiFrame& frame) {
    update(frame);
    visible_ = true;
    Button* b = focus_.get();
    return b && b->isActiveAndEnabled() && b->interactable ? b : nullptr;
}

}  // namespace platform::desktop
