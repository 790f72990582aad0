// What a player sets in the desktop front end: how the view turns (open sight and scope apart,
// inverted or not), how loud the music and the effects are, the window or the whole screen, the
// renderer's quality preset and resolution scale, the frame rate (in step with the screen, capped,
// or free), the frame-rate overlay, and which key does what. Defined into the world's
// PlayerSettings (the content's settings screens show them), read back as what the window, the
// renderer and the mixer take.
#pragma once

#include <string>

#include "platform/core/PlayerSettings.h"
#include "platform/desktop/RenderQuality.h"

namespace platform::desktop {

namespace setting {
inline constexpr const char* kLookSpeed = "look.speed";
inline constexpr const char* kScopeLookSpeed = "look.scopeSpeed";
inline constexpr const char* kInvertLook = "look.invert";
inline constexpr const char* kMusic = "audio.music";
inline constexpr const char* kEffects = "audio.effects";
inline constexpr const char* kFullscreen = "display.fullscreen";
inline constexpr const char* kQuality = "display.quality";
inline constexpr const char* kResolution = "display.resolution";
inline constexpr const char* kFrameRate = "display.frameRate";
inline constexpr const char* kFrameRateOverlay = "display.frameRateOverlay";
}  // namespace setting

/// The quality setting's value that leaves the preset to the device.
inline constexpr const char* kQualityByDevice = "auto";

/// Define the desktop's settings and key bindings (at their defaults) in `settings`.
void defineDesktopSettings(PlayerSettings& settings);

struct DesktopPreferences {
    float lookSpeed = 1;       ///< times the normal turn of the view for the pointer's motion
    float scopeLookSpeed = 1;  ///< the same through the scope (on top of its slower turn)
    bool invertLook = false;   ///< the pointer up looks down
    float musicVolume = 0.8f;
    float effectsVolume = 1;
    bool fullscreen = false;
    RenderQuality quality;        ///< the preset, with the player's resolution scale when one is set
    bool qualityByDevice = true;  ///< the preset is the device's (the player picked none)
    bool vsync = true;            ///< frames in step with the screen
    int frameRateCap = 0;         ///< frames a second at most without it; 0: as many as it can
    bool frameRateShown = false;
};

/// The settings as the front end applies them; `deviceQuality` is the preset the device that
/// draws gets when the player picked none (RenderQuality::forDevice).
DesktopPreferences readPreferences(const PlayerSettings& settings,
                                   const std::string& deviceQuality = RenderQuality{}.name);

}  // namespace platform::desktop
