// Game pads through SDL's game controller interface: pads plugged in at start or at any moment
// later are opened, pads pulled out are closed (the game goes on with the rest). Their buttons come
// out as presses and releases, the triggers as buttons too (pressed past half way), and the left
// stick, pushed well over, as the D-pad in the menus, repeating while held; the sticks' and the
// triggers' travel is read each frame. For the window tests, a simulated pad (SDL's virtual
// joystick) is plugged in, pressed and pulled out by the input script.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;

namespace platform::desktop {

enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    LeftTrigger,
    RightTrigger,
    StickUp,
    StickDown,
    StickLeft,
    StickRight,  ///< the left stick pushed over, for the menus
};

struct PadPress {
    PadButton button;
    bool down;
};

/// The travel of the sticks (-1..1, y down) and the triggers (0..1) of every pad together, the
/// dead zone taken out.
struct PadAxes {
    float leftX = 0, leftY = 0, rightX = 0, rightY = 0, leftTrigger = 0, rightTrigger = 0;
};

class Gamepads {
public:
    Gamepads();
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    /// Start SDL's game controller support (after the video); false with `status` when it cannot.
    bool open(std::string& status);
    void close();
    /// A pad's event: one plugged in or pulled out, a button, a trigger. True when it was one.
    bool handle(const SDL_Event& e);
    /// Once a frame, `dt` real seconds: the stick's repeats in the menus, the script's taps let go.
    void update(float dt);
    std::vector<PadPress> takePresses();
    PadAxes axes() const;
    int connected() const;
    /// Told when a pad is plugged in or pulled out ("a pad was connected: NAME").
    std::function<void(const std::string&)> onNotice;

    /// The input script's simulated pad: `attach`, `detach`, `press BUTTON`, `release BUTTON`,
    /// `tap BUTTON` (pressed for two frames), `axis AXIS VALUE` (leftx, lefty, rightx, righty:
    /// -1..1; lefttrigger, righttrigger: 0..1). Buttons as SDL names them (a, b, start, dpup ...).
    bool script(const std::vector<std::string>& args, std::string& error);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::desktop
