#include "platform/desktop/Layout.h"

#include <algorithm>

#include "platform/core/World.h"

namespace platform::desktop {

namespace {

bool allDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

template <class T>
T* enabledComponent(const SceneObject& o) {
    T* c = o.getComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

Color tint(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

struct Walker {
    UiFrame& out;
    float scale;

    // `owner`: the button whose picture and label this object carries (itself, or the button of
    // a plain label below it); `ownerDisabled` when that button is not interactable.
    void walk(const SceneObject& o, const Box& parentBox, const Ref<Button>& owner, bool ownerDisabled) {
        if (!o.activeInHierarchy()) return;
        Box box = parentBox;
        if (UIRect* r = enabledComponent<UIRect>(o)) box = placeRect(parentBox, *r, scale);

        Ref<Button> mine = owner;
        bool disabled = ownerDisabled;
        Button* button = enabledComponent<Button>(o);
        if (button) {
            mine = Ref<Button>(button);
            disabled = !button->interactable;
        }

        if (Image* img = enabledComponent<Image>(o)) {
            UiItem it;
            it.kind = UiItem::Kind::Image;
            it.box = box;
            it.color = img->sprite ? tint(img->sprite->color(), img->color) : img->color;
            it.button = mine;
            it.disabled = disabled;
            out.items.push_back(std::move(it));
        }
        if (Slider* s = enabledComponent<Slider>(o)) {
            UiItem it;
            it.kind = UiItem::Kind::Slider;
            it.box = box;
            it.fill = s->fill();
            it.color = {0.95f, 0.8f, 0.3f, 1};
            out.items.push_back(std::move(it));
        }
        if (Text* t = enabledComponent<Text>(o); t && !t->text.empty()) {
            UiItem it;
            it.kind = UiItem::Kind::Text;
            it.box = box;
            it.color = t->color;
            it.text = t->text;
            it.fontSize = static_cast<float>(t->fontSize) * scale;
            it.alignment = t->alignment;
            it.button = mine;
            it.disabled = disabled;
            out.items.push_back(std::move(it));
        }
        if (button) out.buttons.push_back({Ref<Button>(button), box, button->interactable});

        for (auto& ch : o.children()) {
            // a badge named by its level number shows on a disabled button only, in its own
            // colours: it is what tells the player why the button is off
            if (button && allDigits(ch->name()) && ch->getComponent<Image>()) {
                if (!button->interactable) walk(*ch, box, {}, false);
                continue;
            }
            // a child with a button of its own is shaded by that one; plain labels by ours
            walk(*ch, box, mine, disabled);
        }
    }
};

}  // namespace

Box referenceBox(float referenceW, float referenceH, int windowW, int windowH, float& scale) {
    if (referenceW <= 0 || referenceH <= 0) referenceW = 1280, referenceH = 720;
    const float w = static_cast<float>(windowW), h = static_cast<float>(windowH);
    scale = std::min(w / referenceW, h / referenceH);
    const float bw = referenceW * scale, bh = referenceH * scale;
    return {(w - bw) * 0.5f, (h - bh) * 0.5f, bw, bh};
}

Box placeRect(const Box& parent, const UIRect& rect, float scale) {
    Box b;
    b.w = rect.size.x * scale;
    b.h = rect.size.y * scale;
    b.x = parent.x + rect.anchor.x * parent.w + rect.position.x * scale - rect.pivot.x * b.w;
    b.y = parent.y + rect.anchor.y * parent.h + rect.position.y * scale - rect.pivot.y * b.h;
    return b;
}

UiFrame layoutUi(World& world, int windowW, int windowH) {
    UiFrame frame;
    frame.root = referenceBox(1280, 720, windowW, windowH, frame.scale);

    struct Root {
        const Canvas* canvas;
        size_t order;
    };
    std::vector<Root> roots;
    world.forEachObject([&](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        Canvas* c = enabledComponent<Canvas>(o);
        if (!c) return;
        for (SceneObject* p = o.parent(); p; p = p->parent())
            if (p->getComponent<Canvas>()) return;  // drawn with the canvas above it
        roots.push_back({c, roots.size()});
    });
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Root& a, const Root& b) { return a.canvas->sortingOrder < b.canvas->sortingOrder; });

    for (const Root& r : roots) {
        float scale = 1;
        Box box = referenceBox(r.canvas->referenceSize.x, r.canvas->referenceSize.y, windowW, windowH, scale);
        Walker w{frame, scale};
        w.walk(r.canvas->object(), box, {}, false);
    }
    return frame;
}

Button* buttonAt(const UiFrame& frame, float x, float y) {
    for (auto it = frame.buttons.rbegin(); it != frame.buttons.rend(); ++it) {
        if (!it->box.contains(x, y)) continue;
        Button* b = it->button.get();
        if (!b || !b->isActiveAndEnabled()) continue;
        // the topmost button under the pointer takes the press, even a disabled one (it swallows it)
        return it->interactable && b->interactable ? b : nullptr;
    }
    return nullptr;
}

Box bannerBox(AdPosition position, const AdSize& size, int windowW, int windowH, float scale) {
    const float W = static_cast<float>(windowW), H = static_cast<float>(windowH);
    float w = size.width > 0 ? static_cast<float>(size.width) * scale : W;
    w = std::min(w, W);
    const float h = std::min(static_cast<float>(size.height > 0 ? size.height : 50) * scale, H);
    switch (position) {
        case AdPosition::Top: return {(W - w) * 0.5f, 0, w, h};
        case AdPosition::Bottom: return {(W - w) * 0.5f, H - h, w, h};
        case AdPosition::TopLeft: return {0, 0, w, h};
        case AdPosition::TopRight: return {W - w, 0, w, h};
        case AdPosition::BottomLeft: return {0, H - h, w, h};
        case AdPosition::BottomRight: return {W - w, H - h, w, h};
        case AdPosition::Center: return {(W - w) * 0.5f, (H - h) * 0.5f, w, h};
    }
    return {0, 0, w, h};
}

Box adCloseBox(int windowW, int /*windowH*/, float scale) {
    const float side = 48 * scale, margin = 16 * scale;
    return {static_cast<float>(windowW) - margin - side, margin, side, side};
}

}  // namespace platform::desktop
