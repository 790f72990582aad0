// The menus without a mouse: where the focus lands, how it moves, that a panel over a screen keeps
// its buttons out of reach and that the focus comes back when the panel goes; the player's keys
// and settings as the window takes them.
#include <gtest/gtest.h>

#include "platform/desktop/DesktopSettings.h"
#include "platform/desktop/Focus.h"
#include "platform/desktop/InputMap.h"
#include "platform/ui/SettingsScreen.h"
#include "tests/desktop/DesktopSupport.h"

using namespace platform;
using namespace platform::desktop;

namespace {

struct Screen {
    std::unique_ptr<World> w = desktop_test::makeWorld();
    SceneObject* canvas = nullptr;

    Screen() {
        canvas = w->createObject("Canvas");
        canvas->addComponent<Canvas>();
    }
    SceneObject* rect(const char* name, SceneObject* parent, Vec2 pos, Vec2 size) {
        SceneObject* o = w->createObject(name, parent);
        auto* r = o->addComponent<UIRect>();
        r->position = pos;
        r->size = size;
        return o;
    }
    Button* button(const char* name, SceneObject* parent, Vec2 pos, Vec2 size = {200, 60}) {
        SceneObject* o = rect(name, parent, pos, size);
        o->addComponent<Image>();
        return o->addComponent<Button>();
    }
    UiFrame frame() { return layoutUi(*w, 1280, 720); }
};

int key(const char* name) { return InputMap::keyCode(name); }

std::string at(const MenuFocus& f) { return f.current() ? f.current()->object().name() : "none"; }

// Escape's button: the cancel button of the screen on top, never one a panel covers, nor a
// disabled one; none on a screen without one (the game decides then).
TEST(MenuFocus, EscapePressesTheCancelButtonOfTheScreenOnTop) {
    Screen s;
    SceneObject* title = s.rect("Title", s.canvas, {0, 0}, {1280, 720});
    s.button("Play", title, {0, 0});
    EXPECT_EQ(backButton(s.frame()), nullptr);
    Button* back = s.button("Back", title, {-500, -300});
    back->cancel = true;
    EXPECT_EQ(backButton(s.frame()), back);
    back->interactable = false;
    EXPECT_EQ(backButton(s.frame()), nullptr);
    back->interactable = true;

    SceneObject* panel = s.rect("Panel", s.canvas, {0, 0}, {1280, 720});
    panel->addComponent<Image>();  // over the title: its BACK is out of reach
    s.button("Yes", panel, {-120, 0});
    EXPECT_EQ(backButton(s.frame()), nullptr);
    Button* no = s.button("No", panel, {120, 0});
    no->cancel = true;
    EXPECT_EQ(backButton(s.frame()), no);
    panel->setActive(false);
    EXPECT_EQ(backButton(s.frame()), back);
}

TEST(MenuFocus, LandsOnTheScreensFirstMovesInLineAndComesBackWhenAPanelOverItCloses) {
    Screen s;
    SceneObject* title = s.rect("Title", s.canvas, {0, 0}, {1280, 720});
    Button* play = s.button("Play", title, {0, 0}, {340, 100});
    s.button("Rate", title, {-200, 250});
    s.button("Quit", title, {200, 250});
    s.button("Corner", title, {-560, -300});
    // a settings row: the row takes the focus, its arrows are for the pointer
    Button* row = s.button("Row", title, {0, 130}, {500, 56});
    s.button("More", &row->object(), {200, 0}, {40, 40});

    MenuFocus f;
    UiFrame frame = s.frame();
    std::vector<std::string> names;
    for (const UiTarget* t : focusTargets(frame)) names.push_back(t->button->object().name());
    EXPECT_EQ(names, (std::vector<std::string>{"Play", "Rate", "Quit", "Corner", "Row"}));
    f.update(frame);
    EXPECT_EQ(at(f), "Play");  // the largest, with none marked first
    EXPECT_FALSE(f.visible());
    f.move(frame, FocusMove::Down);  // the first press only shows it
    EXPECT_EQ(at(f), "Play");
    EXPECT_TRUE(f.visible());
    f.move(frame, FocusMove::Down);
    EXPECT_EQ(at(f), "Row");  // in line below, before the nearer-looking ones aside
    f.move(frame, FocusMove::Down);
    EXPECT_EQ(at(f), "Rate");
    f.move(frame, FocusMove::Right);
    EXPECT_EQ(at(f), "Quit");
    f.move(frame, FocusMove::Right);
    EXPECT_EQ(at(f), "Quit");  // nothing further that way
    EXPECT_EQ(f.press(frame), f.current());

    // a panel over the title: its button takes the focus, the title's are out of reach
    SceneObject* panel = s.rect("Panel", s.canvas, {0, 0}, {1280, 720});
    panel->addComponent<Image>();  // the dimmed view behind the dialog takes every click
    Button* no = s.button("No", panel, {120, 0});
    Button* yes = s.button("Yes", panel, {-120, 0});
    no->focusFirst = true;
    frame = s.frame();
    f.update(frame);
    EXPECT_EQ(at(f), "No");
    f.move(frame, FocusMove::Down);
    EXPECT_EQ(at(f), "No");  // the title's buttons are under the panel
    yes->interactable = false;
    f.move(frame = s.frame(), FocusMove::Left);
    EXPECT_EQ(at(f), "No");  // nor does it rest on a button that is off
    panel->setActive(false);
    f.update(s.frame());
    EXPECT_EQ(at(f), "Quit");  // back where it was
    (void)play;
}

TEST(InputMap, ThePlayersKeysTakeTheirActionsAndTheFixedKeysStay) {
    PlayerSettings s;
    defineDesktopSettings(s);
    InputMap m;
    m.rebuild(s);
    EXPECT_EQ(m.action(key("F")), InputAction::Fire);
    EXPECT_EQ(m.action(key("Up")), InputAction::Forward);
    EXPECT_EQ(m.action(key("Escape")), InputAction::Pause);
    ASSERT_TRUE(s.setKey("fire", "Q"));
    ASSERT_TRUE(s.setKey("brake", "Left Shift"));  // the steadying's key: it takes Space in exchange
    m.rebuild(s);
    EXPECT_EQ(m.action(key("Q")), InputAction::Fire);
    EXPECT_EQ(m.action(key("F")), InputAction::None);
    EXPECT_EQ(m.action(key("Left Shift")), InputAction::Brake);
    EXPECT_EQ(m.action(key("Space")), InputAction::Steady);
    EXPECT_EQ(m.action(key("Up")), InputAction::Forward);  // the arrows drive whatever the keys
    EXPECT_FALSE(InputMap::bindable(key("Escape")));
    EXPECT_FALSE(InputMap::bindable(key("Return")));
    EXPECT_TRUE(InputMap::bindable(key("Left Ctrl")));
}

TEST(DesktopSettings, TheSettingsReadAsTheWindowTheRendererAndTheMixerTakeThem) {
    struct Case {
        const char* quality;
        const char* resolution;
        const char* rate;
        float scale;
        bool vsync;
        int cap;
    } cases[] = {
        {"medium", "auto", "vsync", 0.8f, true, 0},  // the preset's own scale
        {"low", "auto", "60", 0.75f, false, 60},
        {"low", "100", "unlimited", 1.0f, false, 0},
        {"high", "60", "30", 0.6f, false, 30},
    };
    for (const Case& c : cases) {
        PlayerSettings s;
        defineDesktopSettings(s);
        ASSERT_TRUE(s.setChoice(setting::kQuality, c.quality));
        s.setChoice(setting::kResolution, c.resolution);
        s.setChoice(setting::kFrameRate, c.rate);
        const DesktopPreferences p = readPreferences(s);
        RenderQuality preset;
        RenderQuality::preset(c.quality, preset);
        EXPECT_EQ(p.quality.name, c.quality);
        EXPECT_EQ(p.quality.shadowMapSize, preset.shadowMapSize) << c.quality;
        EXPECT_FLOAT_EQ(p.quality.resolutionScale, c.scale) << c.quality << " " << c.resolution;
        EXPECT_EQ(p.vsync, c.vsync) << c.rate;
        EXPECT_EQ(p.frameRateCap, c.cap) << c.rate;
    }
    {
        // unless the player picks a preset the device does: one drawing on the CPU gets the cheap one
        PlayerSettings s;
        defineDesktopSettings(s);
        EXPECT_EQ(s.choice(setting::kQuality), kQualityByDevice);
        EXPECT_EQ(readPreferences(s, RenderQuality::forDevice("llvmpipe (LLVM 15.0.6, 256 bits)")).quality.name, "low");
        EXPECT_EQ(readPreferences(s, RenderQuality::forDevice("Mesa Intel(R) UHD Graphics 620 (KBL GT2)")).quality.name,
                  "medium");
        ASSERT_TRUE(s.setChoice(setting::kQuality, "high"));
        EXPECT_EQ(readPreferences(s, "low").quality.name, "high");
    }
    PlayerSettings s;
    defineDesktopSettings(s);
    s.set(setting::kMusic, 0.3f);
    s.set(setting::kInvertLook, 1);
    const DesktopPreferences p = readPreferences(s);
    EXPECT_FLOAT_EQ(p.musicVolume, 0.3f);
    EXPECT_FLOAT_EQ(p.effectsVolume, 1);
    EXPECT_TRUE(p.invertLook);
    EXPECT_FALSE(p.frameRateShown);  // off until the player turns it on
}

}  // namespace
