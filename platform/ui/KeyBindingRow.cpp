/*
 * Shows one action's keys and passes rebind requests to the player settings. The row keeps the
 * settings revision it last showed and rewrites its texts and button only when that number
 * differs.
 */
#include "platform/ui/KeyBindingRow.h"

#include <cctype>

#include "platform/core/PlayerSettings.h"
#include "platform/ui/Internal.h"

namespace platform {

using ui_internal::setLive;
using ui_internal::setText;

namespace {

std::string upper(std::string s) {
    // toupper needs a value in unsigned char's range; a plain char may be negative.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

void KeyBindingRow::Rebind() { PlayerSettings::of(world()).beginRebind(action); }

void KeyBindingRow::onFrame() {
    if (PlayerSettings::of(world()).revision() != shown_) refresh();
}

void KeyBindingRow::refresh() {
    const PlayerSettings& s = PlayerSettings::of(world());
    // Stored before the early return, so a row with an unknown action isn't refreshed every frame.
    shown_ = s.revision();
    const KeyBinding* b = s.binding(action);
    if (!b) {
        setText(keyText, "-");
        setText(otherText, "");
        setText(padText, "");
        setLive(object(), false);
        return;
    }
    // Waiting for a key takes precedence over the bound one; otherwise "space" shows as "SPACE"
    // and an empty key as "-".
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

}  // namespace platform
