// The content's settings screens, over the player's settings (PlayerSettings): the screen that
// holds the rows (what Escape closes). Its rows have files of their own, included here: a row per
// setting (SettingRow) and a row per key binding (KeyBindingRow).
#pragma once

#include "platform/core/Describe.h"
#include "platform/ui/KeyBindingRow.h"
#include "platform/ui/SettingRow.h"
#include "platform/ui/Widgets.h"

namespace platform {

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
