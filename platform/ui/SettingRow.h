// A settings screen's row for one of the player's settings (PlayerSettings): it shows the value
// and steps it, and reads the settings again whenever they change (F11's fullscreen shows at once).
#pragma once

#include <cstdint>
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

}  // namespace platform
