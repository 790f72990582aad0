/*
 * Steps a setting through the player settings and shows the result. The step methods don't touch
 * the widgets: onFrame notices a new revision and refresh then rewrites the text, the bar and the
 * button's state.
 */
#include "platform/ui/SettingRow.h"

#include "platform/core/PlayerSettings.h"
#include "platform/ui/Internal.h"

namespace platform {

using ui_internal::setLive;
using ui_internal::setText;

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
        // The share is already a fraction of the setting's range, so the slider's limits must be 0
        // and 1: a share of 0.25 then fills a quarter of the bar.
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

}  // namespace platform
