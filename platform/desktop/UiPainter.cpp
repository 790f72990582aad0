#include "platform/desktop/UiPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/ui/Overlay.h"

namespace platform::desktop {

namespace {

constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";

ImU32 rgba(const Color& c, float alphaScale = 1) {
    auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alphaScale));
}

Color lighten(const Color& c, float k) { return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a}; }
Color darken(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Color greyed(const Color& c) {
    float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    float g = 0.35f + 0.3f * l;
    return {g, g, g, c.a * 0.8f};
}

bool horizontalLeft(TextAnchor a) {
    return a == TextAnchor::UpperLeft || a == TextAnchor::MiddleLeft || a == TextAnchor::LowerLeft;
}
bool horizontalRight(TextAnchor a) {
    return a == TextAnchor::UpperRight || a == TextAnchor::MiddleRight || a == TextAnchor::LowerRight;
}
bool verticalUpper(TextAnchor a) {
    return a == TextAnchor::UpperLeft || a == TextAnchor::UpperCenter || a == TextAnchor::UpperRight;
}
bool verticalLower(TextAnchor a) {
    return a == TextAnchor::LowerLeft || a == TextAnchor::LowerCenter || a == TextAnchor::LowerRight;
}

// Text in a box: wrapped to its width, each line aligned, the block aligned vertically.
void drawText(ImDrawList* dl, ImFont* font, float size, const Box& box, ImU32 color, const std::string& text,
              TextAnchor align, bool shadow) {
    if (text.empty() || size <= 0) return;
    const float scale = size / font->FontSize;
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    struct Line {
        const char* b;
        const char* e;
        float w;
    };
    std::vector<Line> lines;
    const float wrap = box.w > size ? box.w : FLT_MAX;
    for (const char* s = begin; s < end;) {
        const char* nl = std::find(s, end, '\n');
        const char* lineEnd = nl;
        const char* cut = wrap < FLT_MAX ? font->CalcWordWrapPositionA(scale, s, lineEnd, wrap) : lineEnd;
        if (cut <= s) cut = s + 1;  // a word wider than the box stands alone
        if (cut < lineEnd) lineEnd = cut;
        const char* trimmed = lineEnd;
        while (trimmed > s && trimmed[-1] == ' ') --trimmed;
        lines.push_back({s, trimmed, font->CalcTextSizeA(size, FLT_MAX, 0, s, trimmed).x});
        s = lineEnd;
        if (s < end && *s == '\n') ++s;
        while (s < end && *s == ' ' && s != nl) ++s;
    }
    const float lineH = size * 1.1f;
    const float blockH = lineH * static_cast<float>(lines.size());
    float y = verticalUpper(align) ? box.y : verticalLower(align) ? box.y + box.h - blockH : box.y + (box.h - blockH) * 0.5f;
    for (const Line& l : lines) {
        float x = horizontalLeft(align) ? box.x : horizontalRight(align) ? box.x + box.w - l.w : box.x + (box.w - l.w) * 0.5f;
        if (shadow) {
            float o = std::max(1.0f, size / 24);
            dl->AddText(font, size, ImVec2(std::round(x + o), std::round(y + o)), IM_COL32(0, 0, 0, (color >> 24) * 3 / 5),
                        l.b, l.e);
        }
        dl->AddText(font, size, ImVec2(std::round(x), std::round(y + (lineH - size) * 0.5f)), color, l.b, l.e);
        y += lineH;
    }
}

void fillBox(ImDrawList* dl, const Box& b, ImU32 color, float rounding) {
    dl->AddRectFilled(ImVec2(b.x, b.y), ImVec2(b.x + b.w, b.y + b.h), color, rounding);
}

}  // namespace

void UiPainter::loadFonts() {
    ImGuiIO& io = ImGui::GetIO();
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string regular = std::string(kFontDir) + "DejaVuSans.ttf";
    const std::string bold = std::string(kFontDir) + "DejaVuSans-Bold.ttf";
    if (fs::exists(regular, ec)) io.Fonts->AddFontFromFileTTF(regular.c_str(), 15.0f);
    else io.Fonts->AddFontDefault();
    boldCount_ = 0;
    if (fs::exists(bold, ec)) {
        for (float px : {14.0f, 20.0f, 30.0f, 44.0f, 64.0f, 96.0f}) {
            ImFontConfig cfg;
            cfg.OversampleH = 2;
            cfg.OversampleV = 1;
            if (ImFont* f = io.Fonts->AddFontFromFileTTF(bold.c_str(), px, &cfg)) {
                bold_[boldCount_] = f;
                boldSize_[boldCount_] = px;
                ++boldCount_;
            }
        }
    }
}

ImFont* UiPainter::fontFor(float pixels) const {
    for (int i = 0; i < boldCount_; ++i)
        if (boldSize_[i] >= pixels * 0.95f) return bold_[i];
    if (boldCount_) return bold_[boldCount_ - 1];
    return ImGui::GetFont();
}

void UiPainter::paintScope(int width, int height, float scale) {
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const ImVec2 c(w * 0.5f, h * 0.5f);
    const float r = scopeLensRadius(width, height);
    // outside the lens' square the 3-D view was not drawn (the screen is black there already)
    const float R = std::min(std::hypot(w, h) * 0.5f, r * 1.4143f) + 4;
    const ImU32 black = IM_COL32(0, 0, 0, 255);
    // the dark all round the lens: an annulus from the lens edge past the window's corners
    const ImDrawListFlags flags = dl->Flags;
    dl->Flags &= ~ImDrawListFlags_AntiAliasedFill;  // no seams between the pieces
    const int n = 128;
    for (int i = 0; i < n; ++i) {
        float a0 = 6.2831853f * static_cast<float>(i) / n, a1 = 6.2831853f * static_cast<float>(i + 1) / n;
        ImVec2 p[4] = {{c.x + r * std::cos(a0), c.y + r * std::sin(a0)},
                       {c.x + R * std::cos(a0), c.y + R * std::sin(a0)},
                       {c.x + R * std::cos(a1), c.y + R * std::sin(a1)},
                       {c.x + r * std::cos(a1), c.y + r * std::sin(a1)}};
        dl->AddConvexPolyFilled(p, 4, black);
    }
    dl->Flags = flags;
    // the lens: a faint shade toward its rim, the rim itself
    for (int k = 0; k < 6; ++k)
        dl->AddCircle(c, r - static_cast<float>(k) * 6 * scale, IM_COL32(0, 0, 0, 70 - k * 11), 128, 6 * scale);
    dl->AddCircle(c, r, black, 128, 3 * scale);
    // the crosshair: fine lines at the centre, thick posts outside
    const float fine = std::max(1.0f, 1.5f * scale), post = std::max(3.0f, 6 * scale);
    const float gap = 0.0f, inner = r * 0.55f;
    dl->AddLine(ImVec2(c.x - inner, c.y), ImVec2(c.x - gap, c.y), black, fine);
    dl->AddLine(ImVec2(c.x + gap, c.y), ImVec2(c.x + inner, c.y), black, fine);
    dl->AddLine(ImVec2(c.x, c.y - inner), ImVec2(c.x, c.y - gap), black, fine);
    dl->AddLine(ImVec2(c.x, c.y + gap), ImVec2(c.x, c.y + inner), black, fine);
    dl->AddLine(ImVec2(c.x - r, c.y), ImVec2(c.x - inner, c.y), black, post);
    dl->AddLine(ImVec2(c.x + inner, c.y), ImVec2(c.x + r, c.y), black, post);
    dl->AddLine(ImVec2(c.x, c.y + inner), ImVec2(c.x, c.y + r), black, post);
    dl->AddLine(ImVec2(c.x, c.y - r), ImVec2(c.x, c.y - inner), black, post);
    // range marks along the fine lines
    for (int k = 1; k <= 4; ++k) {
        float d = inner * static_cast<float>(k) / 5;
        float m = std::max(1.5f, 2.2f * scale);
        for (ImVec2 p : {ImVec2(c.x + d, c.y), ImVec2(c.x - d, c.y), ImVec2(c.x, c.y + d), ImVec2(c.x, c.y - d)})
            dl->AddCircleFilled(p, m, black, 12);
    }
    dl->AddCircleFilled(c, std::max(1.5f, 2 * scale), IM_COL32(200, 30, 20, 255), 12);
}

void UiPainter::paintUi(const UiFrame& frame, const PointerState& pointer) {
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const Button* hovered = pointer.captured ? nullptr : buttonAt(frame, pointer.x, pointer.y);
    for (const UiItem& it : frame.items) {
        const Button* b = it.button.get();
        const bool isHovered = b && b == hovered;
        const bool isPressed = isHovered && pointer.leftDown && pointer.pressed == b;
        switch (it.kind) {
            case UiItem::Kind::Image: {
                Color c = it.color;
                if (it.disabled) c = greyed(c);
                else if (isPressed) c = darken(c, 0.72f);
                else if (isHovered) c = lighten(c, 0.18f);
                // panels that fill the screen keep square corners; buttons and badges are rounded
                const bool full = it.box.w >= frame.root.w * 0.98f && it.box.h >= frame.root.h * 0.98f;
                const float rounding = full ? 0 : std::min(10 * frame.scale, 0.22f * std::min(it.box.w, it.box.h));
                fillBox(dl, it.box, rgba(c), rounding);
                break;
            }
            case UiItem::Kind::Slider: {
                const float rounding = std::min(it.box.h * 0.5f, 6 * frame.scale);
                fillBox(dl, it.box, IM_COL32(0, 0, 0, 115), rounding);
                Box f = it.box;
                f.w *= it.fill;
                if (f.w > 0.5f) fillBox(dl, f, rgba(it.color), rounding);
                break;
            }
            case UiItem::Kind::Text: {
                Color c = it.color;
                if (it.disabled) c.a *= 0.55f;
                drawText(dl, fontFor(it.fontSize), it.fontSize, it.box, rgba(c), it.text, it.alignment, false);
                break;
            }
        }
    }
}

void UiPainter::paintOverlay(World& world) {
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    for (const Overlay::DrawnLabel& l : Overlay::of(world).lastFrame()) {
        const float size = static_cast<float>(l.style.fontSize > 0 ? l.style.fontSize : 14);
        Box box{l.rect.x, l.rect.y, l.rect.width, l.rect.height};
        drawText(dl, fontFor(size), size, box, rgba(l.style.normalTextColor), l.text, l.style.alignment, true);
    }
}

void UiPainter::paintAds(World& world, int width, int height, float scale, const PointerState& pointer) {
    auto* net = world.findService<SimulatedAdNetwork>();
    if (!net) return;
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const Color ink{0.15f, 0.15f, 0.15f, 1};
    for (const AdObject* ad : net->liveAds()) {
        auto* banner = dynamic_cast<const BannerView*>(ad);
        if (!banner || !banner->isVisible()) continue;
        Box b = bannerBox(banner->position(), banner->size(), width, height, scale);
        fillBox(dl, b, IM_COL32(205, 205, 200, 255), 0);
        dl->AddRect(ImVec2(b.x, b.y), ImVec2(b.x + b.w, b.y + b.h), IM_COL32(120, 120, 115, 255), 0, 0,
                    std::max(1.0f, scale));
        const float big = std::clamp(b.h * 0.3f, 10.0f, 22.0f * scale), small = big * 0.7f;
        Box top{b.x, b.y + b.h * 0.12f, b.w, b.h * 0.45f}, bottom{b.x, b.y + b.h * 0.55f, b.w, b.h * 0.35f};
        drawText(dl, fontFor(big), big, top, rgba(ink), "Test ad \xC2\xB7 banner", TextAnchor::MiddleCenter, false);
        drawText(dl, fontFor(small), small, bottom, rgba(ink, 0.75f), banner->unitId(), TextAnchor::MiddleCenter, false);
    }
    const FullScreenAd* top = net->topAd();
    if (!top) return;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    fillBox(dl, {0, 0, w, h}, IM_COL32(28, 30, 34, 255), 0);
    const float title = 44 * scale, sub = 22 * scale;
    drawText(dl, fontFor(title), title, {0, h * 0.38f, w, title * 1.2f}, IM_COL32(235, 235, 235, 255),
             std::string("Test ad \xC2\xB7 ") + adKindName(top->kind()), TextAnchor::MiddleCenter, false);
    drawText(dl, fontFor(sub), sub, {0, h * 0.38f + title * 1.6f, w, sub * 1.2f}, IM_COL32(170, 170, 170, 255),
             top->unitId(), TextAnchor::MiddleCenter, false);
    const Box close = adCloseBox(width, height, scale);
    const bool over = !pointer.captured && close.contains(pointer.x, pointer.y);
    const ImVec2 c(close.centerX(), close.centerY());
    dl->AddCircleFilled(c, close.w * 0.5f, over ? IM_COL32(120, 120, 125, 255) : IM_COL32(80, 80, 85, 255), 32);
    const float k = close.w * 0.2f, t = std::max(2.0f, 3 * scale);
    dl->AddLine(ImVec2(c.x - k, c.y - k), ImVec2(c.x + k, c.y + k), IM_COL32(240, 240, 240, 255), t);
    dl->AddLine(ImVec2(c.x - k, c.y + k), ImVec2(c.x + k, c.y - k), IM_COL32(240, 240, 240, 255), t);
}

}  // namespace platform::desktop
