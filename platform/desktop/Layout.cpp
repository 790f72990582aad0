#include "platform/desktop/Layout.h"

#include <algorithm>

#include "platform/ads/SimulatedAdNetwork.h"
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
    // a plain label below it); `ownerDisabled` when that button is not interactable. `fillOf`
    // and `fill`: the fill rectangle of the slider above, and the share of it that is drawn.
    void walk(const SceneObject& o, const Box& parentBox, const Ref<Button>& owner, bool ownerDisabled,
              const UIRect* fillOf, float fill) {
        if (!o.activeInHierarchy()) return;
        Box box = parentBox;
        UIRect* r = enabledComponent<UIRect>(o);
        if (r) box = placeRect(parentBox, *r, scale);

        Image* img = enabledComponent<Image>(o);
        // a slider's fill: a filled image covers the slider's share, any other shrinks to it
        const bool isFill = r && r == fillOf;
        if (isFill && !(img && img->imageType == ImageType::Filled)) box.w *= fill;

        Ref<Button> mine = owner;
        bool disabled = ownerDisabled;
        Button* button = enabledComponent<Button>(o);
        if (button) {
            mine = Ref<Button>(button);
            disabled = !button->interactable;
            out.targets.push_back({UiTarget::Kind::Ui, box, mine, button->interactable, out.items.size()});
        }

        if (img) {
            UiItem it;
            it.kind = UiItem::Kind::Image;
            it.box = box;
            it.sprite = img->sprite;
            it.color = img->sprite ? tint(img->sprite->color(), img->color) : img->color;
            it.imageType = img->imageType;
            it.fillMethod = img->fillMethod;
            it.fillOrigin = img->fillOrigin;
            it.fill = isFill ? fill : std::clamp(img->fillAmount, 0.0f, 1.0f);
            it.preserveAspect = img->preserveAspect;
            it.rotation = r ? r->rotation : 0;
            it.coverAspect = img->coverAspect;
            it.button = mine;
            it.disabled = disabled;
            out.items.push_back(std::move(it));
            if (img->raycastTarget)
                out.targets.push_back({UiTarget::Kind::Ui, box, mine, !disabled, out.items.size() - 1});
        }
        const UIRect* childFill = fillOf;
        float childShare = fill;
        if (Slider* s = enabledComponent<Slider>(o)) {
            UiItem it;
            it.kind = UiItem::Kind::Slider;
            it.box = box;
            it.fill = s->fill();
            it.ownFill = !s->fillRect;
            it.color = {0.95f, 0.8f, 0.3f, 1};
            out.items.push_back(std::move(it));
            if (s->fillRect) childFill = s->fillRect.get(), childShare = s->fill();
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
            if (t->raycastTarget)
                out.targets.push_back({UiTarget::Kind::Ui, box, mine, !disabled, out.items.size() - 1});
        }

        for (auto& ch : o.children()) {
            // a badge named by its level number shows on a disabled button only, in its own
            // colours: it is what tells the player why the button is off
            if (button && allDigits(ch->name()) && ch->getComponent<Image>()) {
                if (!button->interactable) walk(*ch, box, {}, false, childFill, childShare);
                continue;
            }
            // a child with a button of its own is shaded by that one; plain labels by ours
            walk(*ch, box, mine, disabled, childFill, childShare);
        }
    }
};

void layoutAds(World& world, UiFrame& frame, int windowW, int windowH) {
    auto* net = world.findService<SimulatedAdNetwork>();
    if (!net) return;
    for (const AdObject* ad : net->liveAds())
        if (auto* b = dynamic_cast<const BannerView*>(ad); b && b->isVisible())
            frame.targets.push_back({UiTarget::Kind::Banner,
                                     bannerBox(b->position(), b->size(), windowW, windowH, frame.scale),
                                     {},
                                     false,
                                     frame.items.size()});
    if (net->topAd()) {
        frame.targets.push_back({UiTarget::Kind::FullScreenAd, frame.root, {}, false, frame.items.size()});
        frame.targets.push_back(
            {UiTarget::Kind::AdClose, adCloseBox(windowW, windowH, frame.scale), {}, false, frame.items.size()});
    }
}

}  // namespace

float canvasScale(float referenceW, float referenceH, int windowW, int windowH) {
    if (referenceW <= 0 || referenceH <= 0) referenceW = 1280, referenceH = 720;
    return std::min(static_cast<float>(windowW) / referenceW, static_cast<float>(windowH) / referenceH);
}

Box placeRect(const Box& parent, const UIRect& rect, float scale) {
    // the anchors' rectangle in the parent; the pivot's reference point inside it
    const float ax0 = parent.x + rect.anchorMin.x * parent.w, ax1 = parent.x + rect.anchorMax.x * parent.w;
    const float ay0 = parent.y + rect.anchorMin.y * parent.h, ay1 = parent.y + rect.anchorMax.y * parent.h;
    Box b;
    b.w = std::max(0.0f, ax1 - ax0 + rect.size.x * scale);
    b.h = std::max(0.0f, ay1 - ay0 + rect.size.y * scale);
    const float px = ax0 + (ax1 - ax0) * rect.pivot.x + rect.position.x * scale;
    const float py = ay0 + (ay1 - ay0) * rect.pivot.y + rect.position.y * scale;
    b.x = px - rect.pivot.x * b.w;
    b.y = py - rect.pivot.y * b.h;
    return b;
}

UiFrame layoutUi(World& world, int windowW, int windowH) {
    UiFrame frame;
    frame.root = {0, 0, static_cast<float>(windowW), static_cast<float>(windowH)};
    frame.scale = canvasScale(1280, 720, windowW, windowH);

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
        const float scale = canvasScale(r.canvas->referenceSize.x, r.canvas->referenceSize.y, windowW, windowH);
        Walker w{frame, scale};
        w.walk(r.canvas->object(), frame.root, {}, false, nullptr, 1);
    }
    layoutAds(world, frame, windowW, windowH);
    return frame;
}

Box noticeBox(const UiFrame& frame, float w, float h, float margin) {
    const Box& root = frame.root;
    // what it keeps clear of: the banners and every button a press can reach (one under a
    // dialog's scrim is out of reach and dimmed: the notice may lie over it)
    std::vector<Box> kept;
    for (const UiTarget& t : frame.targets) {
        if (t.kind == UiTarget::Kind::Banner || t.kind == UiTarget::Kind::AdClose) kept.push_back(t.box);
        if (t.kind != UiTarget::Kind::Ui || !t.button) continue;
        const UiTarget* top = targetAt(frame, t.box.centerX(), t.box.centerY());
        if (top && top->button == t.button) kept.push_back(t.box);
    }
    // and what the player reads: every text and bar in sight, with a little air round it; one a
    // panel painted later covers (a modal screen's scrim, a full-screen ad) is out of sight. On a
    // screen full of lettering (the controls) the buttons come first: the notice may lie over a
    // text, never over what takes a press.
    const size_t pressable = kept.size();
    const auto hidden = [&frame](size_t item, const Box& b) {
        for (const UiTarget& t : frame.targets) {
            if (t.over <= item || t.button || t.kind == UiTarget::Kind::Banner || t.kind == UiTarget::Kind::AdClose)
                continue;
            if (t.box.contains(b.centerX(), b.centerY())) return true;
        }
        return false;
    };
    const float air = margin * 0.5f;
    for (size_t i = 0; i < frame.items.size(); ++i) {
        const UiItem& it = frame.items[i];
        const bool reads = (it.kind == UiItem::Kind::Text && !it.text.empty() && it.color.a > 0.05f) ||
                           it.kind == UiItem::Kind::Slider;
        if (!reads || it.box.w <= 0 || it.box.h <= 0 || hidden(i, it.box)) continue;
        kept.push_back({it.box.x - air, it.box.y - air, it.box.w + 2 * air, it.box.h + 2 * air});
    }
    const auto covers = [&kept](const Box& b, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            const Box& k = kept[i];
            if (b.x < k.x + k.w && k.x < b.x + b.w && b.y < k.y + k.h && k.y < b.y + b.h) return true;
        }
        return false;
    };
    const float x = root.x + (root.w - w) * 0.5f, bottom = root.y + root.h - margin - h;
    const float step = std::max(2.0f, h * 0.25f);
    for (const size_t count : {kept.size(), pressable})
        for (float y = bottom; y >= root.y + margin; y -= step)
            if (Box b{x, y, w, h}; !covers(b, count)) return b;
    return {x, bottom, w, h};
}

const UiTarget* targetAt(const UiFrame& frame, float x, float y) {
    for (auto it = frame.targets.rbegin(); it != frame.targets.rend(); ++it)
        if (it->box.contains(x, y)) return &*it;
    return nullptr;
}

Button* buttonAt(const UiFrame& frame, float x, float y) {
    const UiTarget* t = targetAt(frame, x, y);
    if (!t || t->kind != UiTarget::Kind::Ui || !t->interactable) return nullptr;
    Button* b = t->button.get();
    // the topmost target takes the press, even one of a disabled button or none (it swallows it)
    return b && b->isActiveAndEnabled() && b->interactable ? b : nullptr;
}

void coverWindow(const Box& box, float spriteW, float spriteH, float& u0, float& v0, float& u1, float& v1) {
    u0 = v0 = 0;
    u1 = v1 = 1;
    if (spriteW <= 0 || spriteH <= 0 || box.w <= 0 || box.h <= 0) return;
    const float k = std::max(box.w / spriteW, box.h / spriteH);
    const float du = box.w / (spriteW * k), dv = box.h / (spriteH * k);  // the shares shown, at most 1
    u0 = (1 - du) * 0.5f, u1 = u0 + du;
    v0 = (1 - dv) * 0.5f, v1 = v0 + dv;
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
