#include "platform/ui/SettingsScreen.h"

#include <cctype>

#include "platform/core/PlayerSettings.h"

namespace platform {

namespace {

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

void setText(const Ref<Text>& t, const std::string& s) {
    if (Text* text = t.get()) text->text = s;
}

void setLive(SceneObject& o, bool live) {
    if (auto* b = o.getComponent<Button>()) b->interactable = live;
}

}  // namespace

// ------------------------------------------------------------------ SettingRow

void SettingRow::Next() { PlayerSettings::of(world()).step(key, 1); }
void SettingRow::Previous() { PlayerSettings::of(world()).step(key, -1); }
void SettingRow::Cycle() { PlayerSettings::of(world()).step(key, 1, true); }

void SettingRow::onFrame() {
    if (PlayerSettings::of(world()).revision() != shown_) refresh();
}

void SettingRow::refresh() {
    const PlayerSettings& s = PlayerSettings::of(world());
    shown_ = s.revision();
    setText(valueText, s.display(key));
    if (Slider* b = bar.get()) {
        b->minValue = 0;
        b->maxValue = 1;
        b->value = s.share(key);
    }
    setLive(object(), s.find(key) != nullptr);
}

void SettingRow::describe(TypeBuilder<SettingRow>& d) {
    d.engine()
        .field("key", &SettingRow::key)
        .field("valueText", &SettingRow::valueText)
        .field("bar", &SettingRow::bar)
        .method("Next", &SettingRow::Next)
        .method("Previous", &SettingRow::Previous)
        .method("Cycle", &SettingRow::Cycle);
}

// ------------------------------------------------------------------ KeyBindingRow

void KeyBindingRow::Rebind() { PlayerSettings::of(world()).beginRebind(action); }

void KeyBindingRow::onFrame() {
    if (PlayerSettings::of(world()).revision() != shown_) refresh();
}

void KeyBindingRow::refresh() {
    const PlayerSettings& s = PlayerSettings::of(world());
    shown_ = s.revision();
    const KeyBinding* b = s.binding(action);
    if (!b) {
        setText(keyText, "-");
        setText(otherText, "");
        setText(padText, "");
        setLive(object(), false);
        return;
    }
    setText(keyText, s.rebinding() == action ? "PRESS A KEY" : b->key.empty() ? "-" : upper(b->key));
    setText(otherText, upper(b->other));
    setText(padText, upper(b->pad));
    setLive(object(), b->rebindable);
}

void KeyBindingRow::describe(TypeBuilder<KeyBindingRow>& d) {
    d.engine()
        .field("action", &KeyBindingRow::action)
        .field("keyText", &KeyBindingRow::keyText)
        .field("otherText", &KeyBindingRow::otherText)
        .field("padText", &KeyBindingRow::padText)
        .method("Rebind", &KeyBindingRow::Rebind);
}

// ------------------------------------------------------------------ SettingsScreen

void SettingsScreen::Close() { object().setActive(false); }
void SettingsScreen::ResetSettings() { PlayerSettings::of(world()).resetValues(); }
void SettingsScreen::ResetControls() { PlayerSettings::of(world()).resetBindings(); }
void SettingsScreen::onDisabled() { PlayerSettings::of(world()).cancelRebind(); }

bool SettingsScreen::closeTopmost(World& world) {
    const TypeInfo* type = world.types().find("SettingsScreen");
    if (!type) return false;
    SettingsScreen* top = nullptr;
    for (Component* c : world.componentsOf(*type))
        if (c->isActiveAndEnabled()) top = static_cast<SettingsScreen*>(c);
    if (!top) return false;
    top->Close();
    return true;
}

void SettingsScreen::describe(TypeBuilder<SettingsScreen>& d) {
    d.engine()
        .method("Close", &SettingsScreen::Close)
        .method("ResetSettings", &SettingsScreen::ResetSettings)
        .method("ResetControls", &SettingsScreen::ResetControls);
}

}  // namespace platform
