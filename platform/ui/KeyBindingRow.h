// The controls screen's row for one action's key binding (PlayerSettings): it shows the keys and
// asks the front end for a new one; it reads the settings again whenever they change.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Describe.h"
#include "platform/ui/Widgets.h"

namespace platform {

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

}  // namespace platform
