// A few settings of each kind and key bindings, and a world with the engine's types: what the
// settings tests and the settings screen's tests start from.
#pragma once

#include <memory>

#include "platform/EngineTypes.h"
#include "platform/core/PlayerSettings.h"
#include "platform/core/World.h"

namespace settings_test {

using namespace platform;

// Entries are matched by position, so the numbers and the two lists at the end must keep their
// places. The toggle display.fullscreen puts its pair of words in the second list, while
// display.quality names its choices in the first.
inline void defineSome(PlayerSettings& s) {
    s.define({"look.speed", SettingDef::Kind::Number, 0.2f, 3, 0.1f, SettingDef::Unit::Times, 1, {}, {}});
    s.define({"audio.music", SettingDef::Kind::Number, 0, 1, 0.1f, SettingDef::Unit::Percent, 0.8f, {}, {}});
    s.define({"look.invert", SettingDef::Kind::Toggle, 0, 1, 1, SettingDef::Unit::Plain, 0, {}, {}});
    s.define({"display.fullscreen",
              SettingDef::Kind::Toggle,
              0,
              1,
              1,
              SettingDef::Unit::Plain,
              0,
              {},
              {"WINDOW", "FULLSCREEN"}});
    s.define({"display.quality",
              SettingDef::Kind::Choice,
              0,
              0,
              1,
              SettingDef::Unit::Plain,
              1,
              {"low", "medium", "high"},
              {}});
    // Bindings go through a call of their own, with the keyboard key, mouse button and pad control
    // as texts in that order.
    s.defineBinding({"fire", "", "F", "Left mouse button", "Right trigger", true});
    s.defineBinding({"scope", "", "E", "Right mouse button", "Left trigger", true});
    s.defineBinding({"pause", "", "Escape", "", "Start", false});
}

// Each call builds a new registry, so worlds share no types. The engine's types are registered
// before the registry is moved into the options, because the local pointer is empty afterwards.
inline std::unique_ptr<World> makeWorld() {
    auto types = std::make_shared<TypeRegistry>();
    registerEngineTypes(*types);
    WorldOptions o;
    o.types = std::move(types);
    return std::make_unique<World>(std::move(o));
}

}  // namespace settings_test
