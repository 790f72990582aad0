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
//   - Escape closes a full-screen ad when one is up, then the settings screen on top; otherwise
//     it is the game's (the `escape` hook). F1 shows the inspector (and frees the pointer), F11
//     toggles fullscreen.
//   - W/A/S/D or the arrow keys (Space brakes) drive a component of type "Vehicle" with float
//     fields throttle, brake and steer, found by reflection, when the game has one.
//   - Shift (the player's key) held steadies the aim through the scope (the rifle's held breath).
//   - The keys are the player's bindings (InputMap.h, kept in the settings); the controls screen
//     asks for a new one and the next key pressed takes it.
//   - Menus without the mouse (Focus.h): the arrows (or a pad's D-pad and left stick) move a
//     visible focus between the buttons on screen, Enter (or A) presses it; left and right step a
//     settings row. Not while looking, nor at the wheel (the `driving` hook).
//   - Game pads (Gamepad.h), plugged in at any time: either stick looks, the right trigger fires,
//     the left one scopes; at the wheel the left stick steers and the triggers drive; B and Start
//     back out and pause.
//   - The player's settings (DesktopSettings.h) take effect as they change and are written to
//     their file: the look's speeds and inversion, the volumes, fullscreen, the quality and
//     resolution, vsync or a frame-rate cap, the frame-rate overlay.
//   - Losing the window's focus tells the ad network the app went to the background.
//   - While the game shows a scene that may be cut short (the `skippable` hook), a click, Space,
//     Escape, Enter or the pad's A, B or Start cuts it.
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
    /// Whether the player is at the wheel: the arrows and the pad drive, the menus' focus rests.
    std::function<bool(World&)> driving;
    /// Whether the game shows a scene the player may cut short (the bullet camera); while it
    /// does, a click, Space, Escape, Enter or the pad's A, B or Start cuts it (`skip`, run as a
    /// queued event) and does nothing else.
    std::function<bool(World&)> skippable;
    std::function<void(World&)> skip;
};

struct DesktopOptions {
    int width = 1280;
    int height = 720;
    std::string title = "Hunt";
    std::string inputScript;    ///< a file of scripted input (see InputScript.h); empty: a person plays
    std::string screenshotDir;  ///< where the script's screenshots go (default: the current folder)
    std::string contentDir;     ///< the content's folder: its `sprites/` hold the UI's pictures
    RenderQuality quality;      ///< what the 3-D view draws when `forceQuality` (else the player's settings)
    bool forceQuality = false;  ///< the command line chose the quality: it holds for this run
    bool gles = false;          ///< open an OpenGL ES 3.0 context (the phones' path) instead of 3.3 core
    /// The player's settings file, read at start and written as they change; empty: the run uses
    /// the settings the world holds and keeps nothing (a script's run, unless it names a file).
    std::string settingsPath;
};

/// Whether there is a display to open a window on. Without SDL_VIDEODRIVER set, that takes
/// DISPLAY or WAYLAND_DISPLAY (SDL would otherwise fall back to drawing off screen).
bool displayAvailable(std::string& why);

/// Open the window and run the world until the player closes it, the game quits, or the input
/// script ends. Returns 0, 1 when a check of the input script failed (or the script cannot be
/// read), 2 when no window could be opened (`error` says why).
int runDesktop(World& world, const DesktopOptions& options, const DesktopHooks& hooks, std::string& error);

}  // namespace platform::desktop
