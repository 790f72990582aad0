// Every text of every screen reads: its colour against what is painted behind it (the plates and
// pictures drawn before it, their sprites' pixels included) keeps a contrast of 4.5:1 or more,
// computed from the UI model and the colours the painter uses. Where the 3-D view shows through,
// it is taken as black and as white, whichever is worse. The overlay's labels sit on their plates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "game/GameTypes.h"
#include "game/GameWorld.h"
#include "game/flow/GameManager.h"
#include "platform/core/PlayerSettings.h"
#include "platform/desktop/Contrast.h"
#include "platform/desktop/DesktopSettings.h"
#include "platform/desktop/Layout.h"
#include "platform/desktop/SpriteImages.h"
#include "platform/desktop/UiPainter.h"
#include "platform/ui/Overlay.h"

using namespace platform;
using namespace platform::desktop;

namespace {

// Where in its image a point of a painted item falls, as the painter maps it; false where the
// item paints nothing there.
bool spriteUv(const UiItem& it, const SpritePixels& px, float x, float y, float scale, float& u, float& v) {
    // Points and boxes are in screen pixels with y growing downward; u and v come out as fractions
    // of the image. They are only meaningful when this returns true.
    const Box& b = it.box;
    if (!b.contains(x, y)) return false;
    const float tw = static_cast<float>(px.width), th = static_cast<float>(px.height);
    if (it.imageType == ImageType::Sliced) {
        const SpriteBorder& bd = it.sprite->border();
        // Turns the sprite's border from image pixels into screen pixels, so the corners keep
        // their size while the middle stretches.
        const float k = scale / it.sprite->pixelsPerUnit();
        // Maps one axis in three pieces: low border, middle, high border. With p0 = 100, a
        // 20-pixel border in a 64-pixel image and k = 2, lo is 40, so p = 120 gives 20 / 40 * 20 /
        // 64 = 0.156. A border of zero is not divided by, since a point inside the box takes
        // neither border branch.
        auto axis = [](float p, float p0, float len, float lo, float hi, float tlo, float thi, float tlen) {
            if (p < p0 + lo) return (p - p0) / lo * tlo / tlen;
            if (p > p0 + len - hi) return 1 - (p0 + len - p) / hi * thi / tlen;
            // The floor of 1 keeps the division finite when the two borders use up the whole
            // length.
            return (tlo + (p - p0 - lo) / std::max(1.0f, len - lo - hi) * (tlen - tlo - thi)) / tlen;
        };
        u = axis(x, b.x, b.w, bd.left * k, bd.right * k, bd.left, bd.right, tw);
        v = axis(y, b.y, b.h, bd.top * k, bd.bottom * k, bd.top, bd.bottom, th);
        return true;
    }
    Box area = b;
    // A covering image fills its box and is cropped, so the box maps onto the window of the image
    // that stays visible, not onto all of it.
    if (it.coverAspect && it.imageType == ImageType::Simple) {
        float u0, v0, u1, v1;
        coverWindow(b, tw, th, u0, v0, u1, v1);
        u = u0 + (x - b.x) / b.w * (u1 - u0);
        v = v0 + (y - b.y) / b.h * (v1 - v0);
        return true;
    }
    if (it.preserveAspect && it.imageType == ImageType::Simple) {
        // The smaller scale fits the whole image in the box. A 50x50 image in a 200x100 box gets s
        // = 2 and a centred 100x100 area, so the 50 pixels to its left and right paint nothing.
        const float s = std::min(b.w / tw, b.h / th);
        area = {b.centerX() - tw * s / 2, b.centerY() - th * s / 2, tw * s, th * s};
        if (!area.contains(x, y)) return false;
    }
    u = (x - area.x) / area.w;
    v = (y - area.y) / area.h;
    if (it.imageType == ImageType::Filled) {
        const bool horizontal = it.fillMethod == FillMethod::Horizontal;
        // t is the distance from the edge where the fill begins: left or right, bottom or top,
        // with origin 1 meaning right or top. At a fill of 0.25 from the left, a point at u = 0.3
        // is left unpainted.
        const float t = horizontal ? (it.fillOrigin == 1 ? 1 - u : u) : (it.fillOrigin == 1 ? v : 1 - v);
        if (t > it.fill) return false;
    }
    return true;
}

// The colour painted at a point by everything drawn before item `upto`, over `base`.
Color behind(const UiFrame& f, size_t upto, float x, float y, Color base, SpriteImages& images) {
    Color c = base;
    // Items are blended in list order, which is the painting order, so a later plate covers an
    // earlier one. Other texts are skipped: only plates and pictures count as background.
    for (size_t i = 0; i < upto; ++i) {
        const UiItem& it = f.items[i];
        if (it.kind == UiItem::Kind::Text || !it.box.contains(x, y)) continue;
        if (it.kind == UiItem::Kind::Slider) {
            // A slider counts as a black veil of alpha 0.45 over its whole box, so white behind it
            // comes out at about 0.55.
            c = blendOver({0, 0, 0, 115 / 255.0f}, c);
            continue;
        }
        Color paint = paintedColor(it);
        // An image without pixels falls through to its plain painted colour.
        if (const SpritePixels* px = it.sprite ? images.pixels(*it.sprite) : nullptr) {
            float u = 0, v = 0;
            // Where the sprite paints nothing, the colour gathered so far shows through unchanged.
            if (!spriteUv(it, *px, x, y, f.scale, u, v)) continue;
            const Color p = px->at(u, v);
            // The item's colour tints the sprite channel by channel, alpha included, so a
            // transparent pixel leaves the background as it was.
            paint = {paint.r * p.r, paint.g * p.g, paint.b * p.b, paint.a * p.a};
        } else if (it.imageType == ImageType::Filled) {
            continue;  // coloured fills: only the bar, which holds no text
        }
        c = blendOver(paint, c);
    }
    return c;
}

// The worst contrast of a text over the area its letters cover (estimated from its length).
float worstContrast(const UiFrame& f, size_t index, SpriteImages& images, float& x, float& y) {
    const UiItem& t = f.items[index];
    const float size = t.fontSize;
    // The longest line sets the width. Bytes are counted, not letters, so a character of several
    // bytes only widens the estimate.
    size_t longest = 0, lines = 1, run = 0;
    for (char ch : t.text) {
        if (ch == '\n') ++lines, run = 0;
        else longest = std::max(longest, ++run);
    }
    float w = 0.62f * size * static_cast<float>(longest);
    // A line too wide for its box is taken to wrap. At size 30, 20 characters give 372 pixels; in
    // a box 150 wide that adds 2 lines and w becomes 150. The lines must be counted before w is
    // cut down.
    if (w > t.box.w) lines += static_cast<size_t>(w / t.box.w), w = t.box.w;
    const float h = std::min(t.box.h, 1.1f * size * static_cast<float>(lines));
    const Box area{t.box.centerX() - w / 2, t.box.centerY() - h / 2, w, h};
    float worst = 100;
    const Color text = paintedColor(t);
    // Both extremes of the 3-D view are tried at each point. Behind an opaque plate they give the
    // same result; behind a translucent one the worse of the two counts.
    for (Color base : {Color{0, 0, 0, 1}, Color{1, 1, 1, 1}})
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 3; ++j) {
                // Nine columns from 5% to 95% of the width and three rows at 20%, 50% and 80% of
                // the height, so a plate that ends partway under the text is noticed.
                const float px = area.x + area.w * (0.05f + 0.9f * static_cast<float>(i) / 8);
                const float py = area.y + area.h * (0.2f + 0.3f * static_cast<float>(j));
                const Color bg = behind(f, index, px, py, base, images);
                // The text may be translucent itself, so it is blended over its background before
                // the two are compared.
                const float r = contrastRatio(blendOver(text, bg), bg);
                if (r < worst) worst = r, x = px, y = py;
            }
    return worst;
}

// A world built from the real content, with helpers that bring up one screen after another and
// measure it. An ASSERT inside a helper leaves only that helper, not the test that called it.
struct Game {
    std::unique_ptr<World> w;
    SpriteImages images{HUNT_CONTENT_DIR};

    Game() {
        std::string error;
        game::RuntimeOptions ro;
        ro.content = Content::load(HUNT_CONTENT_DIR, error);
        EXPECT_TRUE(ro.content) << error;
        ro.types = game::makeTypeRegistry();
        w = game::makeWorld(std::move(ro));
    }
    void load(const std::string& scene) {
        w->loadScene(scene);  // at the end of the next frame
        // The first frame brings the scene in; the others let its objects run before anything is
        // laid out.
        for (int i = 0; i < 4; ++i) w->runFrame(1 / 60.0f);
        ASSERT_EQ(w->activeSceneName(), scene);
    }
    // the settings and the controls as the window shows them: the desktop's settings, a key awaited
    void checkSettings(const std::string& where) {
        PlayerSettings& s = PlayerSettings::of(*w);
        // The desktop's settings are defined before the panel opens and a frame runs, so that
        // their rows are there to be measured.
        desktop::defineDesktopSettings(s);
        only("Canvas/Settings");
        w->runFrame(1 / 60.0f);  // the rows show their values
        check("the settings, " + where);
        // The settings panel stays open beneath the controls. Its texts are measured again here,
        // each against what was drawn before it, even if a later plate covers it.
        only("Canvas/Controls");
        s.beginRebind("scope");
        w->runFrame(1 / 60.0f);
        check("the controls, " + where + ", one waiting for its key");
        only("Canvas/Controls", false);
        only("Canvas/Settings", false);
    }
    // Switches this one object and leaves its siblings alone, so a test has to close a panel
    // itself before it opens the next.
    void only(const std::string& path, bool on = true) {
        SceneObject* o = w->findPath(path);
        ASSERT_NE(o, nullptr) << path;
        o->setActive(on);
    }
    // The path must name an object with a Text. The value is set directly, and check() runs no
    // frame, so no script gets to replace it before it is measured.
    void text(const std::string& path, const std::string& value) {
        SceneObject* o = w->findPath(path);
        ASSERT_NE(o, nullptr) << path;
        o->getComponent<Text>()->text = value;
    }
    // every text on screen now, at the reference size and a wide window
    void check(const std::string& screen) {
        // Each size is laid out afresh, since wrapping, cropping and the plates' places may change
        // with the shape of the window.
        for (auto [ww, wh] : {std::pair{1280, 720}, {2560, 1080}}) {
            UiFrame f = layoutUi(*w, ww, wh);
            int texts = 0;
            for (size_t i = 0; i < f.items.size(); ++i) {
                if (f.items[i].kind != UiItem::Kind::Text) continue;
                ++texts;
                float x = 0, y = 0;
                const float r = worstContrast(f, i, images, x, y);
                // With HUNT_DEBUG_CONTRAST set, a failing text lists the images under its worst
                // point in drawing order. A uv of -1,-1 marks an image without pixels.
                if (r < 4.5f && std::getenv("HUNT_DEBUG_CONTRAST"))
                    for (size_t j = 0; j < i; ++j)
                        if (f.items[j].box.contains(x, y) && f.items[j].kind == UiItem::Kind::Image) {
                            float u = -1, v = -1;
                            const SpritePixels* px = f.items[j].sprite ? images.pixels(*f.items[j].sprite) : nullptr;
                            if (px) spriteUv(f.items[j], *px, x, y, f.scale, u, v);
                            Color p = px ? px->at(u, v) : Color{};
                            std::cerr << "  under: " << (f.items[j].sprite ? f.items[j].sprite->name() : "-") << " uv "
                                      << u << "," << v << " px " << p.r << "," << p.a << "\n";
                        }
                EXPECT_GE(r, 4.5f) << screen << " (" << ww << "x" << wh << "): \"" << f.items[i].text << "\" reads at "
                                   << r << ":1 near (" << x << ", " << y << ")";
            }
            // A screen without texts would pass the loop unmeasured, for instance when a panel did
            // not open.
            EXPECT_GT(texts, 0) << screen;
        }
    }
};

TEST(Readability, EveryTextOfTheMenuReadsAgainstWhatIsBehindIt) {
    Game g;
    // The progress is stored before the scene loads, so the menu finds it when it starts.
    g.w->store().writeInt("Level1", 3);  // levels 1 to 3 of the first mode open
    g.w->store().writeInt("Stars1", 3);  // level 1 won with three stars, level 2 with one
    g.w->store().writeInt("Stars2", 1);
    g.load("MainMenu");
    g.check("the title");
    g.only("Canvas/MainCanvas/Message");
    g.check("the title with its message");
    g.only("Canvas/MainCanvas/Message", false);
    g.only("Canvas/Quite");
    g.check("the quit question");
    g.only("Canvas/Quite", false);
    g.only("Canvas/MainCanvas", false);
    g.only("Canvas/AdFree");
    g.check("the ad-free panel");
    g.only("Canvas/AdFree", false);
    g.only("Canvas/ModeSelection");
    g.check("the ground selection");
    g.only("Canvas/ModeSelection", false);
    g.only("Canvas/AnimalSelection");
    g.check("the showcase");
    g.only("Canvas/AnimalSelection", false);
    const char* animals[] = {"Deer", "Bear", "Lion", "Wolf", "Elephant"};
    for (const char* a : animals) {
        const std::string panel = std::string("Canvas/") + a + "Levels";
        g.only(panel);
        for (const char* env : {"Forest", "Savanna", "Snow"}) {
            for (const char* other : {"Forest", "Savanna", "Snow"})
                g.only(panel + "/" + other, std::string(other) == env);
            if (std::string(a) == "Deer" && std::string(env) == "Forest") {
                // open, won and closed buttons side by side, as the menu sets them
                g.w->findPath(panel + "/Forest/Level 4")->getComponent<Button>()->interactable = false;
                g.w->findPath(panel + "/Forest/Level 5")->getComponent<Button>()->interactable = false;
            }
            g.check(std::string(a) + " levels, " + env);
        }
        g.only(panel, false);
    }
    g.only("Canvas/Loading");
    g.check("loading");
    g.only("Canvas/Loading", false);
    // The title is put back first, because the settings are to be measured over it.
    g.only("Canvas/MainCanvas");
    g.checkSettings("over the title");
}

TEST(Readability, EveryTextOfALevelReadsOverAnyViewAndOnItsPanels) {
    Game g;
    g.w->store().writeInt("Levels_no", 1);
    g.load("GamePlay");
    // The test steps no frame from here until checkSettings, so the texts it sets below stay as
    // set.
    g.check("the instruction");
    g.only("Canvas/InstructionPanel", false);
    g.check("the countdown");
    g.only("Canvas/RccCarPanel");
    g.text("Canvas/RccCarPanel/Gate/Text", "GATE 3 OF 5  \u00b7  128 M");
    g.only("Canvas/RccCarPanel/Gate");
    g.only("Canvas/RideHud/Message");
    g.text("Canvas/RideHud/Message", "BARRIER HIT! CAR AT 32%");
    g.check("the drive");
    g.only("Canvas/RccCarPanel/Gate", false);
    g.text("Canvas/RccCarPanel/Passengers/Text", "PASSENGERS TO DROP: 2");
    g.only("Canvas/RccCarPanel/Passengers");
    g.text("Canvas/RideHud/Message", "PASSENGER DROPPED OFF! 2 TO GO");
    g.check("the escort");
    g.only("Canvas/RccCarPanel", false);
    auto* gm = game::GameManager::instance.get();
    ASSERT_NE(gm, nullptr);
    // The test does not switch the failure panel on itself; it relies on this call for that.
    gm->LevelFailedFor(static_cast<int32_t>(game::FailCause::TooFewKills));
    // Each reason is put into the panel in turn, not only the one for this cause, and names its
    // own screen if it fails.
    for (const std::string& reason : gm->FailReasons) {
        g.text("Canvas/FailPanel/Reason", reason);
        g.check("the failure: " + reason);
    }
    g.only("Canvas/FailPanel", false);
    g.only("Canvas/CompletePanel");
    g.text("Canvas/CompletePanel/BestShot/Value", "1523 m");
    g.text("Canvas/CompletePanel/Score/Value", "125460");
    g.check("the completion");
    g.only("Canvas/CompletePanel", false);
    g.only("Canvas/PausePanel");
    g.check("the pause");
    g.checkSettings("over the pause");
    g.only("Canvas/PausePanel", false);
    g.only("Canvas/RatePanel");
    g.check("the rating question");
}

TEST(Readability, TheOverlaysLabelsSitOnPlatesThatReadOverAnyView) {
    Game g;
    g.w->store().writeInt("Levels_no", 1);
    g.load("GamePlay");
    // These labels are not items of the UI frame, so check() does not see them. They are those
    // drawn in the last frame that load() ran.
    const auto& labels = Overlay::of(*g.w).lastFrame();
    ASSERT_FALSE(labels.empty());  // the score and the frame rate
    for (const Overlay::DrawnLabel& l : labels)
        for (Color view : {Color{0, 0, 0, 1}, Color{1, 1, 1, 1}, Color{0.5f, 0.5f, 0.5f, 1}}) {
            const Color plate = blendOver(overlayBacking(l.style.normalTextColor), view);
            EXPECT_GE(contrastRatio(blendOver(l.style.normalTextColor, plate), plate), 4.5f) << l.text;
        }
}

}  // namespace
