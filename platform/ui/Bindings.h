// Scene-data hooks that call described methods, the way animation events do in a level: a list of
// bindings run by a button, a shot or a timer, a set time after an object becomes active, and a
// switch for buttons to flip. (The trigger volume's binding is in physics/TriggerBinding.h.)
#pragma once

#include <vector>

#include "platform/ui/Widgets.h"

namespace platform {

/// Runs a list of bindings (target component, method, optional argument), warning once about a
/// binding whose target or method is missing.
void runBindings(const Component& owner, const std::vector<ButtonBinding>& bindings, const char* field);

/// `delay` seconds of game time after its object becomes active, the bindings run (once per
/// activation).
class TimedBinding : public Component {
public:
    float delay = 1;
    std::vector<ButtonBinding> onTime;

    void onEnabled() override;
    static void describe(TypeBuilder<TimedBinding>& d);

private:
    Sequence fire();
};

/// A switch for buttons to flip: `Toggle()` shows `target` when it is hidden and hides it when it
/// shows; `Show()` and `Hide()` set it. The image on the switch's own object, if it has one, shows
/// `shownSprite` while the target shows and `hiddenSprite` while it is hidden (an empty one is left
/// as it is), from the switch's first activation on.
class ObjectSwitch : public Component {
public:
    Ref<SceneObject> target;
    const Sprite* shownSprite = nullptr;
    const Sprite* hiddenSprite = nullptr;

    void Toggle();
    void Show();
    void Hide();
    void onEnabled() override { showState(); }
    static void describe(TypeBuilder<ObjectSwitch>& d);

private:
    void set(bool shown);
    void showState();
};

}  // namespace platform
