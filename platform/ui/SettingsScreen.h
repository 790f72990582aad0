// The content's settings screens, over the player's settings (PlayerSettings): a row per setting
// that shows its value and steps it, a row per key binding that shows its keys and asks for a new
// one, and the screen that holds them (what Escape closes). The rows read the settings whenever
// they change, so a value changed elsewhere (F11's fullscreen) shows at once.
#pragma once

#include <string>

#include "platform/core/Describe.h"
#include "platform/ui/Widgets.h"

namespace platform {

/// One setting's row: `key` names it; `valueText` shows its value, `bar` (a slider, 0..1) where a
/// number stands in its range. The row's button (if it has one) is live while the setting is
/// defined, and its bindings call Next, Previous or Cycle.
class SettingRow : public Component {
public:
    std::string key;
    Ref<Text> valueText;
    Ref<Slider> bar;

    void Next();      ///< one step up (a toggle flips, a choice the next; stopping at the end)
    void Previous();  ///< one step down
    void Cycle();     ///< as Next, but a toggle or a choice goes round from the last to the first
    void onEnabled() override { refresh(); }
    void onStart() override { refresh(); }
    void onFrame() override;
    static void describe(TypeBuilder<SettingRow>& d);

private:
    void refresh();
    uint64_t shown_ = ~uint64_t{0};
};

/// One action's row of the controls screen: its key (or "PRESS A KEY" while it waits for one),
/// what else does it and the pad's button. Rebind asks the front end for the next key pressed.
class KeyBindingRow : public Component {
public:
    std::string action;
    Ref<Text> keyText;
    Ref<Text> otherText;
    Ref<Text> padText;

    void Rebind();
    void onEnabled() override { refresh(); }
    void onStart() override { refresh(); }
    void onFrame() override;
    static void describe(TypeBuilder<KeyBindingRow>& d);

private:
    void refresh();
    uint64_t shown_ = ~uint64_t{0};
};

/// A settings screen (the settings, the controls): closed by its BACK button or by Escape, the
/// topmost first. Closing gives up a key the controls screen was waiting for.
class SettingsScreen : public Component {
public:
    void Close();
    void ResetSettings();
    void ResetControls();
    void onDisabled() override;
    static void describe(TypeBuilder<SettingsScreen>& d);

    /// Close the settings screen drawn on top (the last open one in scene order); false when none is open.
    static bool closeTopmost(World& world);
};

}  // namespace platform
