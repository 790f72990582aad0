/*
 * Paints everything flat that lies over the 3-D view, by appending shapes to ImGui's background
 * draw list: the interface, the rifle scope, overlay labels, a notice and test ads. What is
 * appended later covers what came before, so the order of calls is the order of layers. Lettering
 * goes through fontFor, which picks a baked size, and drawText, which wraps and places it;
 * pictures go through a texture cache to paintImage. The painters must run inside an ImGui frame,
 * and the texture calls need the GL context current.
 */
#include "platform/desktop/UiPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/desktop/Contrast.h"
#include "platform/desktop/GL.h"
#include "platform/ui/Overlay.h"

namespace platform::desktop {

namespace {

/// The overlay's name for a GL texture: ImGui carries it as a pointer-sized id.
ImTextureID textureId(unsigned int texture) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): ImGui's API
    return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture));
}

// Where many Linux systems keep the DejaVu fonts; loadFonts copes when they are absent.
constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";

// Clamps before packing, since IM_COL32 only shifts its arguments and a value above 255 would
// spill into the next channel. `alphaScale` fades without touching the colour.
ImU32 rgba(const Color& c, float alphaScale = 1) {
    auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alphaScale));
}

// Moves each channel the share `k` of its way to white (0.5 at 0.12 gives 0.56) and keeps the
// alpha.
Color lighten(const Color& c, float k) { return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a}; }
Color darken(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
// A weighted mean of the screen values as they are, without making them linear; the weights add up
// to 1, so white gives 1.
float lightness(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// An anchor that is neither left nor right is centred, and likewise for upper and lower below.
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

// Text in a box: wrapped to its width, each line aligned, the block aligned vertically. Returns
// the rectangle the lines cover (for a plate behind them); `draw` false only measures.
Box drawText(ImDrawList* dl, ImFont* font, float size, const Box& box, ImU32 color, const std::string& text,
             TextAnchor align, bool shadow, bool draw = true) {
    // The box of no size tells paintOverlay that there is nothing to put a plate behind.
    if (text.empty() || size <= 0) return {box.x, box.y, 0, 0};
    // CalcWordWrapPositionA wants a factor on the baked size, while CalcTextSizeA and AddText take
    // the size in pixels.
    const float scale = size / font->FontSize;
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    // The lines point into `text` and copy nothing, so they are good only for this call.
    struct Line {
        const char* b;
        const char* e;
        float w;
    };
    std::vector<Line> lines;
    // A box no wider than one letter height is not wrapped at all, as it would break after almost
    // every letter.
    const float wrap = box.w > size ? box.w : FLT_MAX;
    for (const char* s = begin; s < end;) {
        // Without a newline this is `end`, and the rest is one paragraph.
        const char* nl = std::find(s, end, '\n');
        const char* lineEnd = nl;
        const char* cut = wrap < FLT_MAX ? font->CalcWordWrapPositionA(scale, s, lineEnd, wrap) : lineEnd;
        // Forces the loop forward when nothing fits. On a blank line s, nl and lineEnd are the
        // same place: the forced cut lies past lineEnd and is ignored, an empty line is stored,
        // and the newline step below moves on.
        if (cut <= s) cut = s + 1;  // a word wider than the box stands alone
        if (cut < lineEnd) lineEnd = cut;
        const char* trimmed = lineEnd;
        while (trimmed > s && trimmed[-1] == ' ') --trimmed;
        // Measured without trailing spaces, so that centred and right-aligned lines sit by their
        // visible letters.
        lines.push_back({s, trimmed, font->CalcTextSizeA(size, FLT_MAX, 0, s, trimmed).x});
        s = lineEnd;
        // Spaces that open the next line are skipped, after a wrap and after a newline alike, so
        // they do not indent it.
        if (s < end && *s == '\n') ++s;
        while (s < end && *s == ' ' && s != nl) ++s;
    }
    const float lineH = size * 1.1f;
    // Three lines at size 20 make a block of 66; centred in a box 100 high it starts 17 down.
    // Nothing is clipped: a block taller than its box spills over both edges when centred.
    const float blockH = lineH * static_cast<float>(lines.size());
    float y = verticalUpper(align)   ? box.y
              : verticalLower(align) ? box.y + box.h - blockH
                                     : box.y + (box.h - blockH) * 0.5f;
    // Starts inverted so the first line sets both sides; text that is not empty yields at least
    // one line.
    Box covered{FLT_MAX, y, 0, blockH};
    float right = -FLT_MAX;
    for (const Line& l : lines) {
        float x = horizontalLeft(align)    ? box.x
                  : horizontalRight(align) ? box.x + box.w - l.w
                                           : box.x + (box.w - l.w) * 0.5f;
        covered.x = std::min(covered.x, x);
        right = std::max(right, x + l.w);
        // The measuring pass takes the same positions as the drawing pass, so a plate made from
        // its result fits the lettering.
        if (!draw) {
            y += lineH;
            continue;
        }
        if (shadow) {
            // One pixel up to size 24, then growing with it (two at 48). The shadow has three
            // fifths of the text's own alpha, so it fades along with it.
            float o = std::max(1.0f, size / 24);
            dl->AddText(font, size, ImVec2(std::round(x + o), std::round(y + o)),
                        IM_COL32(0, 0, 0, (color >> 24) * 3 / 5), l.b, l.e);
        }
        // Whole pixels keep the glyphs sharp. The spare tenth of the line height is split above
        // and below: one pixel each at size 20.
        dl->AddText(font, size, ImVec2(std::round(x), std::round(y + (lineH - size) * 0.5f)), color, l.b, l.e);
        y += lineH;
    }
    covered.w = right - covered.x;
    return covered;
}

// Scales about the centre: a box 100 wide at x = 0 grown by 1.04 starts at -2 and is 104 wide.
Box grown(const Box& b, float k) { return {b.x + b.w * (1 - k) * 0.5f, b.y + b.h * (1 - k) * 0.5f, b.w * k, b.h * k}; }

void addImage(ImDrawList* dl, unsigned tex, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
              float v1, ImU32 col) {
    // Drops pieces of no area, such as the corners of a sliced picture without borders.
    if (x1 <= x0 || y1 <= y0) return;
    dl->AddImage(textureId(tex), ImVec2(x0, y0), ImVec2(x1, y1), ImVec2(u0, v0), ImVec2(u1, v1), col);
}

void fillBox(ImDrawList* dl, const Box& b, ImU32 color, float rounding) {
    dl->AddRectFilled(ImVec2(b.x, b.y), ImVec2(b.x + b.w, b.y + b.h), color, rounding);
}

}  // namespace

UiPainter::UiPainter() = default;

UiPainter::~UiPainter() = default;  // textures go with the context (releaseTextures while it lives)

// A disabled item turns grey but keeps its side of the scale, so letters still stand out from
// their plate. Text becomes 0.12 or 0.86; anything else lands between 0.22 and 0.345 if dark, or
// 0.65 and 0.8 if light. The alpha is kept.
Color paintedColor(const UiItem& it) {
    if (!it.disabled) return it.color;
    const float l = lightness(it.color);
    if (it.kind == UiItem::Kind::Text) {
        const float g = l < 0.5f ? 0.12f : 0.86f;
        return {g, g, g, it.color.a};
    }
    const float g = l < 0.5f ? 0.22f + 0.25f * l : 0.5f + 0.3f * l;
    return {g, g, g, it.color.a};
}

// Call it while the GL context lives. The map is emptied too, so a later paint uploads its
// pictures afresh.
void UiPainter::releaseTextures() {
    for (auto& [sprite, t] : textures_)
        if (t.id) glDeleteTextures(1, &t.id);
    textures_.clear();
}

// Uploads a sprite's picture the first time it is painted and returns null when there is none to
// show, which paintImage answers with a plain rectangle.
const UiPainter::Texture* UiPainter::texture(const Sprite* sprite) {
    if (!sprite || sprite->image().empty() || !images_) return nullptr;
    auto it = textures_.find(sprite);
    if (it == textures_.end()) {
        // Stored even when no pixels came back: an entry with id 0 remembers the failure, so the
        // pixels are not asked for on every frame.
        Texture t;
        if (const SpritePixels* px = images_->pixels(*sprite)) {
            glGenTextures(1, &t.id);
            glBindTexture(GL_TEXTURE_2D, t.id);
            // Mip levels keep a picture drawn much smaller than it was made from shimmering.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            // Clamped so that filtering at a border does not blend in the opposite edge.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, px->width, px->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         px->rgba.data());
            glGenerateMipmap(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, 0);
            t.width = px->width;
            t.height = px->height;
        }
        it = textures_.emplace(sprite, t).first;
    }
    return it->second.id ? &it->second : nullptr;
}

void UiPainter::paintImage(const UiItem& it, const Box& box, const Color& c, float uiScale) {
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const Texture* tex = texture(it.sprite);
    if (!tex) {
        // a sprite without a picture: a rounded rectangle in its colour (panels that fill the
        // screen keep square corners)
        Box b = box;
        // A filled image without a picture shrinks the rectangle itself. Origin 1 is the right
        // side: a box 200 wide at x = 0, filled 0.25, starts at 150 and is 50 wide.
        if (it.imageType == ImageType::Filled) {
            const float f = it.fill;
            if (it.fillMethod == FillMethod::Horizontal) {
                if (it.fillOrigin == 1) b.x += b.w * (1 - f);
                b.w *= f;
            } else {
                // Vertical origin 0 is the bottom, and y runs down, so the top is what moves: 0.25
                // of a height of 100 starts 75 down.
                if (it.fillOrigin == 0) b.y += b.h * (1 - f);
                b.h *= f;
            }
        }
        if (b.w <= 0.5f || b.h <= 0.5f) return;
        const ImGuiIO& io = ImGui::GetIO();
        // This and the rounding go by the whole box and not the filled part, so the corner radius
        // does not change as a bar fills.
        const bool full = box.w >= io.DisplaySize.x * 0.98f && box.h >= io.DisplaySize.y * 0.98f;
        const float rounding = full ? 0 : std::min(10 * uiScale, 0.22f * std::min(box.w, box.h));
        fillBox(dl, b, rgba(c), rounding);
        return;
    }
    const ImU32 col = rgba(c);
    const float tw = static_cast<float>(tex->width), th = static_cast<float>(tex->height);
    switch (it.imageType) {
        case ImageType::Sliced: {
            const Sprite::Border& bd = it.sprite->border();
            // Turns border pixels of the picture into screen pixels: a border of 20 at uiScale 1.5
            // and one pixel per unit is 30 wide.
            const float k = uiScale / it.sprite->pixelsPerUnit();
            // the borders keep their size, shrunk together where the rectangle is smaller than both
            float l = bd.left * k, r = bd.right * k, t = bd.top * k, b = bd.bottom * k;
            // Borders of 30 and 10 in a box 20 wide are halved to 15 and 5 and the middle
            // vanishes; unshrunk, the two sides would overlap. Height is treated on its own below.
            if (l + r > box.w && l + r > 0) {
                const float s = box.w / (l + r);
                l *= s, r *= s;
            }
            if (t + b > box.h && t + b > 0) {
                const float s = box.h / (t + b);
                t *= s, b *= s;
            }
            const float xs[4] = {box.x, box.x + l, box.x + box.w - r, box.x + box.w};
            const float ys[4] = {box.y, box.y + t, box.y + box.h - b, box.y + box.h};
            // Taken from the unshrunk borders, so a corner in a small box is squeezed and not cut
            // off.
            const float us[4] = {0, bd.left / tw, 1 - bd.right / tw, 1};
            const float vs[4] = {0, bd.top / th, 1 - bd.bottom / th, 1};
            // Nine pieces: the corners keep their size, the edges stretch one way and the centre
            // both.
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i)
                    addImage(dl, tex->id, xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1], col);
            return;
        }
        case ImageType::Filled: {
            const float f = it.fill;
            // The texture window is cut by the same share as the rectangle, so the picture is
            // uncovered as it fills and not squashed: a quarter from the right shows u from 0.75
            // to 1.
            float x0 = box.x, y0 = box.y, x1 = box.x + box.w, y1 = box.y + box.h, u0 = 0, v0 = 0, u1 = 1, v1 = 1;
            if (it.fillMethod == FillMethod::Horizontal) {
                if (it.fillOrigin == 1) x0 = x1 - box.w * f, u0 = 1 - f;
                else x1 = x0 + box.w * f, u1 = f;
            } else {
                // Origin 1 is the top here, matching the plain rectangle above.
                if (it.fillOrigin == 1) y1 = y0 + box.h * f, v1 = f;
                else y0 = y1 - box.h * f, v0 = 1 - f;
            }
            addImage(dl, tex->id, x0, y0, x1, y1, u0, v0, u1, v1, col);
            return;
        }
        case ImageType::Simple: {
            Box b = box;
            // Cover comes first and returns, so it overrides both the kept aspect and the
            // rotation. The box is filled whole and only the part of the picture shown varies.
            if (it.coverAspect) {
                float u0, v0, u1, v1;
                coverWindow(box, tw, th, u0, v0, u1, v1);
                addImage(dl, tex->id, box.x, box.y, box.x + box.w, box.y + box.h, u0, v0, u1, v1, col);
                return;
            }
            if (it.preserveAspect && tw > 0 && th > 0) {
                // The smaller ratio lets the whole picture fit: 200 x 100 in a box of 100 x 100 is
                // halved to 100 x 50 and centred, 25 down.
                const float k = std::min(box.w / tw, box.h / th);
                b = {box.centerX() - tw * k * 0.5f, box.centerY() - th * k * 0.5f, tw * k, th * k};
            }
            if (it.rotation != 0) {
                // turned about the centre: clockwise on the screen, whose y runs down
                const float a = it.rotation * 3.14159265f / 180.0f, ca = std::cos(a), sa = std::sin(a);
                const float cx = b.centerX(), cy = b.centerY(), hw = b.w * 0.5f, hh = b.h * 0.5f;
                auto corner = [&](float x, float y) { return ImVec2(cx + x * ca - y * sa, cy + x * sa + y * ca); };
                dl->AddImageQuad(textureId(tex->id), corner(-hw, -hh), corner(hw, -hh), corner(hw, hh), corner(-hw, hh),
                                 ImVec2(0, 0), ImVec2(1, 0), ImVec2(1, 1), ImVec2(0, 1), col);
                return;
            }
            addImage(dl, tex->id, b.x, b.y, b.x + b.w, b.y + b.h, 0, 0, 1, 1, col);
            return;
        }
    }
}

// Must run before ImGui builds its font atlas. The first font added is ImGui's default, so the
// regular face goes in ahead of the bold ones.
void UiPainter::loadFonts() {
    ImGuiIO& io = ImGui::GetIO();
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string regular = std::string(kFontDir) + "DejaVuSans.ttf";
    const std::string bold = std::string(kFontDir) + "DejaVuSans-Bold.ttf";
    // Checked first because ImGui asserts on a font file it cannot open; the error_code form of
    // exists does not throw.
    if (fs::exists(regular, ec)) io.Fonts->AddFontFromFileTTF(regular.c_str(), 15.0f);
    else io.Fonts->AddFontDefault();
    boldCount_ = 0;
    if (fs::exists(bold, ec)) {
        // Rising order matters, as fontFor takes the first size large enough. ImGui scales baked
        // glyphs, and one small size blown up for titles would blur. The member arrays need room
        // for all six.
        for (float px : {14.0f, 20.0f, 30.0f, 44.0f, 64.0f, 96.0f}) {
            ImFontConfig cfg;
            cfg.OversampleH = 2;
            cfg.OversampleV = 1;
            // The count moves only on success, so the loaded sizes stay next to each other from
            // index 0.
            if (ImFont* f = io.Fonts->AddFontFromFileTTF(bold.c_str(), px, &cfg)) {
                bold_[boldCount_] = f;
                boldSize_[boldCount_] = px;
                ++boldCount_;
            }
        }
    }
}

// Picks the smallest baked size that is at least 95 percent of the wanted one, since shrinking
// looks better than enlarging: 21 pixels use the 20 font, 22 use the 30. Beyond the largest it is
// the largest that is stretched, and without bold fonts ImGui's current one serves.
ImFont* UiPainter::fontFor(float pixels) const {
    for (int i = 0; i < boldCount_; ++i)
        if (boldSize_[i] >= pixels * 0.95f) return bold_[i];
    if (boldCount_) return bold_[boldCount_ - 1];
    return ImGui::GetFont();
}

void UiPainter::paintScope(int width, int height, float scale, float range) {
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
        // Each piece spans 2.8 degrees and its outer edge is a straight chord, which dips inside
        // the circle by about 0.3 pixel at a radius of 1000; the 4 pixels added to R make up for
        // that.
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
    // Goes over the shade rings, which step inward by their own thickness and so lie edge to edge,
    // their alpha falling from 70 at the rim to 15 at the sixth.
    dl->AddCircle(c, r, black, 128, 3 * scale);
    // the crosshair: fine lines at the centre, thick posts outside
    const float fine = std::max(1.0f, 1.5f * scale), post = std::max(3.0f, 6 * scale);
    // The thin lines reach 55 percent of the way out, where the posts take over; with no gap they
    // meet in the centre.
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
        // Marks stand at fifths of the thin line (at 40, 80, 120 and 160 when it is 200 long). A
        // fifth mark would sit on the start of the post.
        float d = inner * static_cast<float>(k) / 5;
        float m = std::max(1.5f, 2.2f * scale);
        for (ImVec2 p : {ImVec2(c.x + d, c.y), ImVec2(c.x - d, c.y), ImVec2(c.x, c.y + d), ImVec2(c.x, c.y - d)})
            dl->AddCircleFilled(p, m, black, 12);
    }
    // Painted after the lines so the red dot lies on top of their crossing.
    dl->AddCircleFilled(c, std::max(1.5f, 2 * scale), IM_COL32(200, 30, 20, 255), 12);
    // the rangefinder, in the upper right quarter clear of the fine lines (the kill line comes
    // up below the centre): amber on a dark plate
    const std::string reading = range >= 0 ? std::to_string(static_cast<int>(std::lround(range))) + " m" : "--- m";
    const float size = 22 * scale;
    ImFont* font = fontFor(size);
    // The bottom of this area is 0.12 r above the horizontal line and its left 0.18 r beside the
    // vertical one.
    const Box area{c.x + r * 0.18f, c.y - r * 0.12f - size * 1.4f, r * 0.4f, size * 1.4f};
    // Measured before anything is painted, because the plate depends on the lettering's extent but
    // has to go under it. A negative range reads as dashes.
    const Box lines = drawText(dl, font, size, area, 0, reading, TextAnchor::MiddleLeft, false, false);
    const float pad = 6 * scale;
    fillBox(dl, {lines.x - pad, lines.y - pad * 0.5f, lines.w + 2 * pad, lines.h + pad}, IM_COL32(10, 12, 10, 190),
            4 * scale);
    drawText(dl, font, size, area, IM_COL32(255, 196, 60, 255), reading, TextAnchor::MiddleLeft, false);
}

// Items are painted in the order of the frame, later ones on top, and the focus ring comes after
// them all.
void UiPainter::paintUi(const UiFrame& frame, const PointerState& pointer) {
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    // A captured pointer hovers over nothing, though a focused button is still raised.
    const Button* hovered = pointer.captured ? nullptr : buttonAt(frame, pointer.x, pointer.y);
    for (const UiItem& it : frame.items) {
        const Button* b = it.button.get();
        // The test for null matters: `hovered` and `focused` may be null too, and items without a
        // button would otherwise match them. Every item that carries the same button, its plate
        // and its label alike, moves together.
        const bool isHovered = b && (b == hovered || b == pointer.focused);
        // The press must have begun on this button. Sliding off it with the mouse held lets it
        // return to rest, unless it has the focus.
        const bool isPressed = isHovered && pointer.leftDown && pointer.pressed == b;
        // a button under the pointer rises a little; pressed, it sinks
        const Box box = isPressed ? grown(it.box, 0.96f) : isHovered ? grown(it.box, 1.04f) : it.box;
        switch (it.kind) {
            case UiItem::Kind::Image: {
                Color c = paintedColor(it);
                // A disabled item keeps its grey whatever the pointer does.
                if (!it.disabled && isPressed) c = darken(c, 0.78f);
                else if (!it.disabled && isHovered) c = lighten(c, 0.12f);
                paintImage(it, box, c, frame.scale);
                break;
            }
            case UiItem::Kind::Slider: {
                // At most half the height, so a thin track ends in half circles.
                const float rounding = std::min(box.h * 0.5f, 6 * frame.scale);
                fillBox(dl, box, IM_COL32(0, 0, 0, 115), rounding);
                if (!it.ownFill) break;  // its fill rectangle is drawn as its own image
                Box f = box;
                // The fill starts at the left edge and takes its share of the width; half a pixel
                // or less is not drawn.
                f.w *= it.fill;
                if (f.w > 0.5f) fillBox(dl, f, rgba(it.color), rounding);
                break;
            }
            case UiItem::Kind::Text: {
                const Color c = paintedColor(it);
                // The same factors as for the box, so letters and box scale together and the text
                // keeps its line breaks.
                const float size = isPressed ? it.fontSize * 0.96f : isHovered ? it.fontSize * 1.04f : it.fontSize;
                // light lettering gets a soft drop shadow, as printed on a button
                drawText(dl, fontFor(size), size, box, rgba(c), it.text, it.alignment, relativeLuminance(c) > 0.5f);
                break;
            }
        }
    }
    // the focus: the button raised as under the pointer, ringed in gold with a dark edge that
    // keeps the ring seen on a gold plate too
    if (pointer.focused)
        for (const UiTarget& t : frame.targets)
            if (t.kind == UiTarget::Kind::Ui && t.button.get() == pointer.focused) {
                // Grown like the hovered button, so the ring hugs the raised shape. The ring goes
                // round the button's target and not its items, and the search stops at the first
                // match, so there is one ring.
                const Box r = grown(t.box, 1.04f);
                const float pad = 5 * frame.scale, w = std::max(2.0f, 3 * frame.scale);
                const float rounding = std::min(14 * frame.scale, 0.3f * std::min(r.w, r.h));
                const ImVec2 a(r.x - pad, r.y - pad), b(r.x + r.w + pad, r.y + r.h + pad);
                // Same path as the gold ring but wider and painted first: at scale 1 it is 5
                // pixels against 3, leaving one dark pixel on either side.
                dl->AddRect(a, b, IM_COL32(20, 14, 6, 200), rounding + pad, 0, w + 2 * frame.scale);
                dl->AddRect(a, b, IM_COL32(250, 204, 82, 255), rounding + pad, 0, w);
                break;
            }
}

void UiPainter::paintOverlay(World& world) {
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    for (const Overlay::DrawnLabel& l : Overlay::of(world).lastFrame()) {
        // A style without a font size gets 14 pixels. Sizes and rectangles are used as they come,
        // with no interface scale.
        const float size = static_cast<float>(l.style.fontSize > 0 ? l.style.fontSize : 14);
        const Box box{l.rect.x, l.rect.y, l.rect.width, l.rect.height};
        ImFont* font = fontFor(size);
        const Box lines = drawText(dl, font, size, box, 0, l.text, l.style.alignment, false, false);
        // Blank labels measure zero wide and get no plate.
        if (lines.w > 0) {
            // A quarter of the letter size at the sides and half of that above and below: 3.5 and
            // 1.75 pixels at size 14.
            const float pad = std::max(3.0f, size * 0.25f);
            fillBox(dl, {lines.x - pad, lines.y - pad * 0.5f, lines.w + 2 * pad, lines.h + pad},
                    rgba(overlayBacking(l.style.normalTextColor)), pad);
        }
        drawText(dl, font, size, box, rgba(l.style.normalTextColor), l.text, l.style.alignment, false);
    }
}

void UiPainter::paintNotice(const std::string& text, const UiFrame& frame, float scale, float alpha) {
    if (text.empty() || alpha <= 0) return;
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const float size = 22 * scale;
    ImFont* font = fontFor(size);
    const float pad = 14 * scale;
    // measured first (wrapped to eight tenths of the window), then placed clear of the buttons
    const Box measure{0, 0, frame.root.w * 0.8f, size * 2.4f};
    // Only the width and height of this result are used; where the measuring box lies does not
    // matter.
    const Box lines = drawText(dl, font, size, measure, 0, text, TextAnchor::MiddleCenter, false, false);
    const Box plate = noticeBox(frame, lines.w + 2 * pad, lines.h + pad * 1.2f, 16 * scale);
    // One alpha fades plate and letters together: at 0.5 the plate has 112 of its 225 and the
    // letters 128 of 255.
    fillBox(dl, plate, IM_COL32(20, 22, 20, static_cast<int>(225 * alpha)), 12 * scale);
    // The text is wrapped again, now to the plate's width, so its lines break as measured only
    // while the plate is no narrower than the measured box's wrap needs; the padding gives it
    // slack.
    drawText(dl, font, size, plate, rgba({1, 1, 1, 1}, alpha), text, TextAnchor::MiddleCenter, false);
}

// Does nothing in a world without the simulated network. Banners come first and the full-screen ad
// after them, so that one hides the banners and whatever was painted earlier.
void UiPainter::paintAds(World& world, int width, int height, float scale, const PointerState& pointer) {
    auto* net = world.findService<SimulatedAdNetwork>();
    if (!net) return;
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const Color ink{0.15f, 0.15f, 0.15f, 1};
    for (const AdObject* ad : net->liveAds()) {
        // The live list holds other kinds of ad too; the cast gives null for those and they are
        // passed over.
        auto* banner = dynamic_cast<const BannerView*>(ad);
        if (!banner || !banner->isVisible()) continue;
        Box b = bannerBox(banner->position(), banner->size(), width, height, scale);
        fillBox(dl, b, IM_COL32(205, 205, 200, 255), 0);
        dl->AddRect(ImVec2(b.x, b.y), ImVec2(b.x + b.w, b.y + b.h), IM_COL32(120, 120, 115, 255), 0, 0,
                    std::max(1.0f, scale));
        // A banner 50 high at scale 1 gets a title of 15 pixels and an id line of 10.5.
        const float big = std::clamp(b.h * 0.3f, 10.0f, 22.0f * scale), small = big * 0.7f;
        Box top{b.x, b.y + b.h * 0.12f, b.w, b.h * 0.45f}, bottom{b.x, b.y + b.h * 0.55f, b.w, b.h * 0.35f};
        drawText(dl, fontFor(big), big, top, rgba(ink), "Test ad \xC2\xB7 banner", TextAnchor::MiddleCenter, false);
        drawText(dl, fontFor(small), small, bottom, rgba(ink, 0.75f), banner->unitId(), TextAnchor::MiddleCenter,
                 false);
    }
    const FullScreenAd* top = net->topAd();
    if (!top) return;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Fully opaque, so nothing painted before shows through.
    fillBox(dl, {0, 0, w, h}, IM_COL32(28, 30, 34, 255), 0);
    const float title = 44 * scale, sub = 22 * scale;
    drawText(dl, fontFor(title), title, {0, h * 0.38f, w, title * 1.2f}, IM_COL32(235, 235, 235, 255),
             std::string("Test ad \xC2\xB7 ") + adKindName(top->kind()), TextAnchor::MiddleCenter, false);
    drawText(dl, fontFor(sub), sub, {0, h * 0.38f + title * 1.6f, w, sub * 1.2f}, IM_COL32(170, 170, 170, 255),
             top->unitId(), TextAnchor::MiddleCenter, false);
    const Box close = adCloseBox(width, height, scale);
    // Being over the button only lightens its circle; the closing itself does not happen here.
    const bool over = !pointer.captured && close.contains(pointer.x, pointer.y);
    const ImVec2 c(close.centerX(), close.centerY());
    dl->AddCircleFilled(c, close.w * 0.5f, over ? IM_COL32(120, 120, 125, 255) : IM_COL32(80, 80, 85, 255), 32);
    // Each arm reaches a fifth of the box from the centre along both axes: in a box of 40 the
    // cross is 16 across.
    const float k = close.w * 0.2f, t = std::max(2.0f, 3 * scale);
    dl->AddLine(ImVec2(c.x - k, c.y - k), ImVec2(c.x + k, c.y + k), IM_COL32(240, 240, 240, 255), t);
    dl->AddLine(ImVec2(c.x - k, c.y + k), ImVec2(c.x + k, c.y - k), IM_COL32(240, 240, 240, 255), t);
}

}  // namespace platform::desktop
