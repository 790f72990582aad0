// Scene-data hooks that call described methods, the way animation events and trigger scripts do
// in a level: when an object of a tag enters a trigger volume, and a set time after the object
// becomes active.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Widgets.h"

namespace platform {

/// Runs a list of bindings (target component, method, optional argument), warning once about a
/// binding whose target or method is missing.
void runBindings(const Component& owner, const std::vector<ButtonBinding>& bindings, const char* field);

/// On a trigger volume: when an object with `tag` (or its body) enters, the bindings run; with
/// `once`, only the first time.
class TriggerBinding : public Component {
public:
    std::string tag = "Player";
    bool once = true;
    std::vector<ButtonBinding> onEnter;

    void onTriggerEnter(const TriggerEvent& e) override;
    static void describe(TypeBuilder<TriggerBinding>& d);

private:
    bool fired_ = false;
};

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

/// When its object becomes active it switches others on and off: how a level's content root puts
/// the scene into the level's mode (driving, on foot) as it is switched on.
class ActivateOnEnable : public Component {
public:
    std::vector<Ref<SceneObject>> activate;
    std::vector<Ref<SceneObject>> deactivate;

    void onEnabled() override;
    static void describe(TypeBuilder<ActivateOnEnable>& d);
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

/// Drives its object along the children of `path` (in child order, looping) the way a vehicle
/// does: it goes where it faces, at `speed`, and turns toward the point ahead by at most
/// `turnRate` degrees a second (0: at once), taking the next point once it is within `lookAhead`
/// so that corners are rounded and what it carries (a rider looking out) swings round rather than
/// jumping; it slows into a sharp turn. Without `loop` it comes to rest exactly on the last point.
/// Game code stops and starts it through `moving`.
class PathFollower : public Component {
public:
    Ref<SceneObject> path;
    float speed = 4;
    float turnRate = 0;    ///< degrees a second; 0 turns at once
    float lookAhead = 0;   ///< metres: how far from a point it already heads for the next (0: from the point)
    bool loop = true;
    bool moving = true;
    int32_t next = 0;

    void onFrame() override;
    static void describe(TypeBuilder<PathFollower>& d);
};

}  // namespace platform
