// Which key does what in the window: the player's key bindings (PlayerSettings, "keys.<action>")
// turned into the window system's key codes, with the fixed keys beside them (the arrows drive as
// W/A/S/D do, Escape pauses and backs out). Key codes are SDL's, carried as plain integers so
// this header needs none of SDL.
#pragma once

#include <string>
#include <unordered_map>

#include "platform/core/PlayerSettings.h"

namespace platform::desktop {

enum class InputAction { None, Fire, Scope, Steady, Forward, Back, Left, Right, Brake, Pause, Fullscreen, Inspector };

class InputMap {
public:
    InputMap();
    /// Take the bindings as they are now (a key name the window system does not know binds nothing).
    void rebuild(const PlayerSettings& settings);
    InputAction action(int keycode) const;
    /// The window system's name of a key ("F", "Left Shift"), as the bindings keep it.
    static std::string keyName(int keycode);
    /// The key code of a name (0 for a name the window system does not know).
    static int keyCode(const std::string& name);
    /// Whether a key may take an action: a known key, not Escape (it keeps the old key while the
    /// controls screen waits for one) nor one of the menus' keys.
    static bool bindable(int keycode);

private:
    std::unordered_map<int, InputAction> keys_;
};

}  // namespace platform::desktop
