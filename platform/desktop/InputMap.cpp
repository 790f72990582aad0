/*
 * Turns SDL key codes into game actions through one table, which rebuild makes afresh from the
 * player's settings. Each action takes its key from the settings, or a default when they do not
 * name it, and the fixed keys are laid over the result.
 */
#include "platform/desktop/InputMap.h"

#include <SDL.h>

namespace platform::desktop {

namespace {

struct Named {
    const char* action;
    InputAction what;
};
// The order matters when two actions are given the same key: the later row wins, so brake would
// take it from fire.
constexpr Named kActions[] = {
    {"fire", InputAction::Fire},           {"scope", InputAction::Scope},
    {"steady", InputAction::Steady},       {"forward", InputAction::Forward},
    {"back", InputAction::Back},           {"left", InputAction::Left},
    {"right", InputAction::Right},         {"brake", InputAction::Brake},
    {"pause", InputAction::Pause},         {"fullscreen", InputAction::Fullscreen},
    {"inspector", InputAction::Inspector},
};

// the keys that are always there: the arrows drive, Escape pauses and backs out, the right Shift
// steadies as the left one does by default
void fixedKeys(std::unordered_map<int, InputAction>& keys) {
    // The right Shift yields to a player's own binding, while the keys below replace whatever was
    // bound to them.
    if (!keys.count(SDLK_RSHIFT)) keys[SDLK_RSHIFT] = InputAction::Steady;
    keys[SDLK_UP] = InputAction::Forward;
    keys[SDLK_DOWN] = InputAction::Back;
    keys[SDLK_LEFT] = InputAction::Left;
    keys[SDLK_RIGHT] = InputAction::Right;
    keys[SDLK_ESCAPE] = InputAction::Pause;
}

}  // namespace

InputMap::InputMap() { rebuild(PlayerSettings{}); }

void InputMap::rebuild(const PlayerSettings& settings) {
    keys_.clear();
    // the defaults hold until the settings name the action (a world without the desktop's settings)
    const std::unordered_map<std::string, SDL_Keycode> defaults = {
        {"fire", SDLK_f}, {"scope", SDLK_e}, {"steady", SDLK_LSHIFT}, {"forward", SDLK_w},      {"back", SDLK_s},
        {"left", SDLK_a}, {"right", SDLK_d}, {"brake", SDLK_SPACE},   {"fullscreen", SDLK_F11}, {"inspector", SDLK_F1}};
    for (const Named& n : kActions) {
        SDL_Keycode code = SDLK_UNKNOWN;
        // A binding with an empty key leaves the action without one, rather than bringing back its
        // default; a name SDL does not know ends the same way.
        if (const KeyBinding* b = settings.binding(n.action)) {
            if (!b->key.empty()) code = SDL_GetKeyFromName(b->key.c_str());
        } else if (auto it = defaults.find(n.action); it != defaults.end()) {
            code = it->second;
        }
        if (code != SDLK_UNKNOWN) keys_[code] = n.what;
    }
    // Last, so that no setting can take away the arrows or Escape.
    fixedKeys(keys_);
}

// A key without an action gives None, and looking it up adds nothing to the table.
InputAction InputMap::action(int keycode) const {
    auto it = keys_.find(keycode);
    return it == keys_.end() ? InputAction::None : it->second;
}

std::string InputMap::keyName(int keycode) { return SDL_GetKeyName(keycode); }

int InputMap::keyCode(const std::string& name) { return SDL_GetKeyFromName(name.c_str()); }

// Refuses the keys fixedKeys would overwrite, as well as Return and Enter. A key without a name is
// refused too, since bindings are kept by name and an empty one means no key.
bool InputMap::bindable(int keycode) {
    switch (keycode) {
        case SDLK_UNKNOWN:
        case SDLK_ESCAPE:
        case SDLK_UP:
        case SDLK_DOWN:
        case SDLK_LEFT:
        case SDLK_RIGHT:
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return false;
        default: return !keyName(keycode).empty();
    }
}

}  // namespace platform::desktop
