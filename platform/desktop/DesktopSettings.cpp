/*
 * Builds the desktop's settings and key bindings with their ranges, choices and defaults, and
 * turns the stored values back into the plain struct the front end applies. Small builders fill
 * one kind of SettingDef apiece, and defineDesktopSettings hands the results to a PlayerSettings.
 * readPreferences looks the same keys up again and compares the same choice strings, so a string
 * changed on one side must change on the other. Defining comes first: without it, reading gives
 * the struct's defaults with the device's quality preset.
 */
#include "platform/desktop/DesktopSettings.h"

#include <cctype>
#include <cstdlib>

namespace platform::desktop {

namespace {

using Kind = SettingDef::Kind;
using Unit = SettingDef::Unit;

SettingDef number(const char* key, float min, float max, float step, Unit unit, float value) {
    SettingDef s;
    s.key = key;
    s.kind = Kind::Number;
    s.min = min;
    s.max = max;
    s.step = step;
    s.unit = unit;
    s.defaultValue = value;
    return s;
}

// The default shares the float field that numbers use, so on is stored as 1 and off as 0.
SettingDef toggle(const char* key, bool value, std::vector<std::string> labels = {}) {
    SettingDef s;
    s.key = key;
    s.kind = Kind::Toggle;
    s.defaultValue = value ? 1.0f : 0.0f;
    s.labels = std::move(labels);
    return s;
}

// `value` is an index into `choices`, not a choice's text. The labels run parallel to the choices,
// so both lists need the same length and order.
SettingDef choice(const char* key, std::vector<std::string> choices, std::vector<std::string> labels, size_t value) {
    SettingDef s;
    s.key = key;
    s.kind = Kind::Choice;
    s.choices = std::move(choices);
    s.labels = std::move(labels);
    s.defaultValue = static_cast<float>(value);
    return s;
}

// the resolution scale: the preset's own, or one the player picks (percent of the window's pixels)
const std::vector<std::string> kResolutions = {"auto", "100", "85", "75", "60", "50"};
// readPreferences tells these apart by "vsync" and by a leading digit, so a new capped rate must
// be written as a plain number.
const std::vector<std::string> kFrameRates = {"vsync", "30", "60", "120", "unlimited"};

}  // namespace

void defineDesktopSettings(PlayerSettings& s) {
    s.define(number(setting::kLookSpeed, 0.2f, 3, 0.1f, Unit::Times, 1));
    s.define(number(setting::kScopeLookSpeed, 0.2f, 3, 0.1f, Unit::Times, 1));
    s.define(toggle(setting::kInvertLook, false));
    s.define(number(setting::kMusic, 0, 1, 0.1f, Unit::Percent, 0.8f));
    s.define(number(setting::kEffects, 0, 1, 0.1f, Unit::Percent, 1));
    s.define(toggle(setting::kFullscreen, false, {"WINDOW", "FULLSCREEN"}));
    // first the device's pick (the default), then the presets by name
    std::vector<std::string> presets = {kQualityByDevice}, labels = {"BY DEVICE"};
    for (const std::string& n : RenderQuality::names()) {
        presets.push_back(n);
        std::string label = n;
        // The cast to unsigned char matters: toupper is undefined for a negative char.
        for (char& c : label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        labels.push_back(label);
    }
    s.define(choice(setting::kQuality, presets, labels, 0));
    s.define(choice(setting::kResolution, kResolutions, {"BY QUALITY", "100%", "85%", "75%", "60%", "50%"}, 0));
    s.define(choice(setting::kFrameRate, kFrameRates, {"VSYNC", "30 FPS", "60 FPS", "120 FPS", "UNLIMITED"}, 0));
    s.define(toggle(setting::kFrameRateOverlay, false));  // a player who wants the figures turns them on

    // the keys by the names the window system gives them; the mouse and the pad do the same
    s.defineBinding({"look", "", "", "Mouse", "Either stick", false});
    s.defineBinding({"fire", "", "F", "Left mouse", "Right trigger", true});
    s.defineBinding({"scope", "", "E", "Right mouse", "Left trigger", true});
    s.defineBinding({"steady", "", "Left Shift", "Right Shift", "Right shoulder", true});
    // The pad's triggers stand under two actions: at the wheel they drive, otherwise they fire and
    // scope.
    s.defineBinding({"forward", "", "W", "Up", "Right trigger", true});
    s.defineBinding({"back", "", "S", "Down", "Left trigger", true});
    s.defineBinding({"left", "", "A", "Left", "Left stick", true});
    s.defineBinding({"right", "", "D", "Right", "Left stick", true});
    s.defineBinding({"brake", "", "Space", "", "X", true});
    s.defineBinding({"pause", "Escape", "Escape", "", "Start, B", false});
    s.defineBinding({"fullscreen", "", "F11", "", "", true});
    s.defineBinding({"inspector", "", "F1", "", "", true});
}

DesktopPreferences readPreferences(const PlayerSettings& s, const std::string& deviceQuality) {
    DesktopPreferences p;
    // The device's preset goes in first, so it remains both on the early return and when the
    // chosen name is unknown.
    RenderQuality::preset(deviceQuality, p.quality);
    if (!s.find(setting::kLookSpeed)) return p;  // nothing defined: the defaults
    p.lookSpeed = s.value(setting::kLookSpeed);
    p.scopeLookSpeed = s.value(setting::kScopeLookSpeed);
    p.invertLook = s.on(setting::kInvertLook);
    p.musicVolume = s.value(setting::kMusic);
    p.effectsVolume = s.value(setting::kEffects);
    p.fullscreen = s.on(setting::kFullscreen);
    const std::string quality = s.choice(setting::kQuality);
    p.qualityByDevice = quality == kQualityByDevice;
    if (!p.qualityByDevice) RenderQuality::preset(quality, p.quality);  // an unknown name leaves the device's
    const std::string scale = s.choice(setting::kResolution);
    // Runs after the preset is chosen, so the player's scale lands on top of it: "85" gives 0.85,
    // while "auto" keeps the preset's own.
    if (scale != "auto" && !scale.empty())
        p.quality.resolutionScale = static_cast<float>(std::atoi(scale.c_str())) / 100.0f;
    const std::string rate = s.choice(setting::kFrameRate);
    p.vsync = rate == "vsync";
    // "60" gives a cap of 60; "vsync", "unlimited" and an empty value (through the 'x') give 0.
    // The vsync flag tells the first two apart.
    p.frameRateCap =
        std::isdigit(static_cast<unsigned char>(rate.empty() ? 'x' : rate[0])) ? std::atoi(rate.c_str()) : 0;
    p.frameRateShown = s.on(setting::kFrameRateOverlay);
    return p;
}

}  // namespace platform::desktop
