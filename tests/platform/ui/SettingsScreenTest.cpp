// The rows of the settings screens: what they show of their settings, how they step them, and
// which screen a way back closes.
#include <gtest/gtest.h>

#include "platform/core/PlayerSettings.h"
#include "platform/ui/SettingsScreen.h"
#include "tests/platform/core/SomeSettings.h"

using namespace platform;
using settings_test::defineSome;
using settings_test::makeWorld;

namespace {

// One world carries the whole scenario, so each block starts from the state the block before it
// left: first the rows as built, then stepped values, then an open key wait, then the screens
// closed one at a time.
TEST(SettingsScreen, RowsShowAndStepTheirSettingsAndTheTopScreenClosesFirst) {
    auto w = makeWorld();
    PlayerSettings& s = PlayerSettings::of(*w);
    defineSome(s);
    SceneObject* canvas = w->createObject("Canvas");
    canvas->addComponent<Canvas>();
    SceneObject* settings = w->createObject("Settings", canvas);
    settings->addComponent<SettingsScreen>();
    // The button sits on the row's own object, where the interactable checks below look it up. The
    // text and the bar sit on child objects and are handed to the row as references.
    auto row = [&](SceneObject* parent, const char* name, const char* key) {
        SceneObject* r = w->createObject(name, parent);
        r->addComponent<Button>();
        auto* sr = r->addComponent<SettingRow>();
        sr->key = key;
        SceneObject* v = w->createObject("Value", r);
        sr->valueText = Ref<Text>(v->addComponent<Text>());
        SceneObject* b = w->createObject("Bar", r);
        sr->bar = Ref<Slider>(b->addComponent<Slider>());
        return sr;
    };
    SettingRow* music = row(settings, "Music", "audio.music");
    SettingRow* quality = row(settings, "Quality", "display.quality");
    // A key that names no setting: the row is expected to show a dash and switch its button off.
    SettingRow* stray = row(settings, "Stray", "no.such.setting");
    // Created after Settings under the same canvas, so it is the later sibling and the one
    // expected to close first.
    SceneObject* controls = w->createObject("Controls", canvas);
    controls->addComponent<SettingsScreen>();
    SceneObject* fireRow = w->createObject("Fire", controls);
    fireRow->addComponent<Button>();
    auto* fire = fireRow->addComponent<KeyBindingRow>();
    fire->action = "fire";
    fire->keyText = Ref<Text>(w->createObject("Key", fireRow)->addComponent<Text>());
    fire->padText = Ref<Text>(w->createObject("Pad", fireRow)->addComponent<Text>());
    SceneObject* pauseRow = w->createObject("Pause", controls);
    pauseRow->addComponent<Button>();
    auto* pause = pauseRow->addComponent<KeyBindingRow>();
    pause->action = "pause";
    // Unlike the fire row, this one gets no padText, so the frame below also runs a binding row
    // whose pad reference is unset.
    pause->keyText = Ref<Text>(w->createObject("Key", pauseRow)->addComponent<Text>());
    w->runFrame(1 / 60.0f);

    // Text and bar must agree on one value: 0.8 reads as 80% and fills the bar to 0.8.
    EXPECT_EQ(music->valueText->text, "80%");
    EXPECT_FLOAT_EQ(music->bar->fill(), 0.8f);
    EXPECT_EQ(quality->valueText->text, "MEDIUM");
    EXPECT_EQ(stray->valueText->text, "-");
    EXPECT_FALSE(stray->object().getComponent<Button>()->interactable);
    EXPECT_TRUE(music->object().getComponent<Button>()->interactable);
    EXPECT_EQ(fire->keyText->text, "F");
    EXPECT_EQ(fire->padText->text, "RIGHT TRIGGER");
    EXPECT_FALSE(pauseRow->getComponent<Button>()->interactable);  // shown, not rebindable

    // One step down is a tenth, from 80% to 70%.
    music->Previous();
    quality->Cycle();
    quality->Cycle();
    // Value 1 reads as MEDIUM, whatever the two cycles left behind.
    s.set("display.quality", 1);  // changed elsewhere: the row follows at its next frame
    w->runFrame(1 / 60.0f);
    EXPECT_EQ(music->valueText->text, "70%");
    EXPECT_EQ(quality->valueText->text, "MEDIUM");

    fire->Rebind();
    w->runFrame(1 / 60.0f);
    EXPECT_EQ(fire->keyText->text, "PRESS A KEY");
    // Escape: the controls screen (on top) closes first and gives up the key it waited for
    EXPECT_TRUE(SettingsScreen::closeTopmost(*w));
    // One call closes one screen: Controls goes inactive while Settings keeps its own active flag.
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_TRUE(settings->activeSelf());
    EXPECT_EQ(s.rebinding(), "");
    EXPECT_TRUE(SettingsScreen::closeTopmost(*w));
    EXPECT_FALSE(settings->activeSelf());
    // With both screens inactive nothing is left to close, and the result says so.
    EXPECT_FALSE(SettingsScreen::closeTopmost(*w));
}

}  // namespace
