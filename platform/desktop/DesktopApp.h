// The desktop front end: a resizable window (OpenGL 3.3 core through SDL2), the game loop in real
// time, the 3-D view, the UI and the ads painted over it, sound, the player's input, and the
// inspector. It knows the engine only; what a key means to the game comes in through the hooks.
//
// Input, as it plays:
//   - While the game's view is the player's own (the `looking` hook), the pointer is captured:
//     the mouse turns the view (yaw on the camera object's parent, pitch on the camera object,
//     clamped to 80 degrees), the left button fires the shooting kit's weapon holder and the
//     right button toggles the rifle's scope. Otherwise the pointer is free and shown, and the
//     left button presses the UI's buttons. A game that locks the pointer itself
//     (SystemServices::pointerLocked) gets it captured as well; one that hides it, hidden.
//   - Escape closes a full-screen ad when one is up; otherwise it is the game's (the `escape`
//     hook). F1 shows the inspector (and frees the pointer), F11 toggles fullscreen.
//   - W/A/S/D or the arrow keys (Space brakes) drive a component of type "Vehicle" with float
//     fields throttle, brake and steer, found by reflection, when the game has one.
//   - Shift held steadies the aim through the scope (the rifle's held breath).
//   - Losing the window's focus tells the ad network the app went to the background.
// The view is the camera in force; the rifle's breathing sway and recoil move it when it is the
// rifle's own (Effects.h). While the game shows another camera (the bullet camera of a long kill
// shot) the `looking` hook is the game's to answer no.
#pragma once

#include <functional>
#include <string>

#include "platform/desktop/RenderQuality.h"

namespace platform {
class World;
}

namespace platform::desktop {

struct DesktopHooks {
    /// Once the window and the sound are up, before the first frame (the first scene loads here,
    /// so its sounds that play on awake are heard). False ends the run with status 1.
    std::function<bool(World&)> start;
    /// What Escape means to the game (back, pause), run as a queued event of the next frame.
    std::function<void(World&)> escape;
    /// Whether the view is the player's own and free to look around.
    std::function<bool(World&)> looking;
};

struct DesktopOptions {
    int width = 1280;
    int height = 720;
    std::string title = "Hunt";
    std::string inputScript;    ///< a file of scripted input (see InputScript.h); empty: a person plays
    std::string screenshotDir;  ///< where the script's screenshots go (default: the current folder)
    std::string contentDir;     ///< the content's folder: its `sprites/` hold the UI's pictures
    RenderQuality quality;      ///< what the 3-D view draws (the "medium" preset unless told)
    bool gles = false;          ///< open an OpenGL ES 3.0 context (the phones' path) instead of 3.3 core
};

/// Whether there is a display to open a window on. Without SDL_VIDEODRIVER set, that takes
/// DISPLAY or WAYLAND_DISPLAY (SDL would otherwise fall back to drawing off screen).
bool displayAvailable(std::string& why);

/// Open the window and run the world until the player closes it, the game quits, or the input
/// script ends. Returns 0, 1 when a check of the input script failed (or the script cannot be
/// read), 2 when no window could be opened (`error` says why).
int runDesktop(World& world, const DesktopOptions& options, const DesktopHooks& hooks, std::string& error);

}  // namespace platform::desktop
