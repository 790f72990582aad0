/*
 * Gathers input from the pads SDL reports into one queue of presses and one set of axes. Button
 * and trigger events become presses in `handle`, while `update` turns the polled left stick into
 * held, repeating directions; `takePresses` empties the queue. A simulated pad driven by `script`
 * is a virtual SDL joystick, so its input comes back through the same events as a real pad's.
 * `open` must succeed before `script` works, and `update` counts frames by its calls, so it
 * belongs once in each frame.
 */
#include "platform/desktop/Gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::desktop {

namespace {

constexpr float kDeadZone = 0.2f;
constexpr float kTriggerDown = 0.5f, kTriggerUp = 0.3f;  // apart, so a trigger held near half does not chatter
// Measured after the dead zone is taken out: 0.6 here is 0.2 + 0.6 * 0.8 = 0.68 of the stick's raw
// travel.
constexpr float kStickPushed = 0.6f;                     // the stick as the D-pad: pushed this far over
// A direction held for one second steps at about 0, 0.45, 0.63, 0.81 and 0.99 s.
constexpr float kFirstRepeat = 0.45f, kRepeat = 0.18f;   // seconds held before it steps again, then between steps

// False leaves `out` unset, so the caller must test the result before reading it.
bool buttonOf(Uint8 sdl, PadButton& out) {
    switch (sdl) {
        case SDL_CONTROLLER_BUTTON_A: out = PadButton::A; return true;
        case SDL_CONTROLLER_BUTTON_B: out = PadButton::B; return true;
        case SDL_CONTROLLER_BUTTON_X: out = PadButton::X; return true;
        case SDL_CONTROLLER_BUTTON_Y: out = PadButton::Y; return true;
        case SDL_CONTROLLER_BUTTON_BACK: out = PadButton::Back; return true;
        case SDL_CONTROLLER_BUTTON_START: out = PadButton::Start; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = PadButton::LeftShoulder; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = PadButton::RightShoulder; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: out = PadButton::DpadUp; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = PadButton::DpadDown; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = PadButton::DpadLeft; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = PadButton::DpadRight; return true;
        default: return false;
    }
}

// A stick's travel without the dead zone, scaled back to the full range beyond it.
float live(Sint16 raw) {
    // SDL's lowest value, -32768, would come out just below -1 without the max.
    const float v = std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
    const float a = std::fabs(v);
    if (a < kDeadZone) return 0;
    // Starts from 0 at the zone's edge, so there is no jump: a raw 0.6 gives (0.6 - 0.2) / 0.8 =
    // 0.5.
    return std::copysign((a - kDeadZone) / (1 - kDeadZone), v);
}

}  // namespace

struct Gamepads::Impl {
    bool opened = false;
    // Owns its open controller until `removed` or `close` closes it. The instance id is kept
    // because a device index shifts as pads come and go.
    struct Pad {
        SDL_GameController* controller = nullptr;
        SDL_JoystickID id = -1;
        std::string name;
        bool leftTrigger = false, rightTrigger = false;
    };
    std::vector<Pad> pads;
    // In order of arrival, from all pads together; a press does not say which pad it came from.
    std::vector<PadPress> presses;
    int stick = -1;  // the D-pad direction the left stick holds (a PadButton), or -1
    // Seconds until the held stick direction steps again.
    float repeatIn = 0;
    // the script's simulated pad
    SDL_Joystick* virtualPad = nullptr;
    // `frames` is the number of updates left until the button is let go.
    struct Tap {
        int button;
        int frames;
    };
    std::vector<Tap> taps;
    // a press of a button let go this very frame waits for the next: SDL reads the pad's state
    // once a frame, and a release and a press between two reads would be no change at all
    uint64_t frame = 0;
    std::vector<std::pair<int, uint64_t>> released;  // button, frame it was let go in
    std::vector<Tap> delayed;                        // presses (taps, or holds with frames 0) to make next frame

    bool releasedThisFrame(int button) const {
        for (const auto& [b, f] : released)
            if (b == button && f == frame) return true;
        return false;
    }
    // Needs the simulated pad. It sets only the joystick's state; the press reaches the queue
    // later, as an SDL event through `handle`.
    void setButton(int button, bool down) {
        SDL_JoystickSetVirtualButton(virtualPad, button, down ? 1 : 0);
        if (!down) released.emplace_back(button, frame);
    }

    void notice(Gamepads& g, const std::string& text) {
        if (g.onNotice) g.onNotice(text);
    }

    // SDL's added event carries a device index, but its removed event carries an instance id, so
    // this and `removed` take different numbers.
    void added(Gamepads& g, int deviceIndex) {
        if (!SDL_IsGameController(deviceIndex)) return;
        SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
        if (!c) {
            notice(g, std::string("a pad could not be opened: ") + SDL_GetError());
            return;
        }
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        for (const Pad& p : pads)
            if (p.id == id) {
                // Opening an open controller again gives the same one with its count raised, so
                // this close drops the extra reference and the listed pad stays usable.
                SDL_GameControllerClose(c);  // told twice (at start and as it was opened): one is enough
                return;
            }
        const char* name = SDL_GameControllerName(c);
        pads.push_back({c, id, name ? name : "a pad"});
        notice(g, "a pad was connected: " + pads.back().name);
    }

    // A direction its left stick held ends at the next `update`, since `axes` no longer counts
    // this pad.
    void removed(Gamepads& g, SDL_JoystickID id) {
        for (size_t i = 0; i < pads.size(); ++i) {
            if (pads[i].id != id) continue;
            // what it held is let go: a trigger held as it was pulled out does not stay down
            if (pads[i].leftTrigger) presses.push_back({PadButton::LeftTrigger, false});
            if (pads[i].rightTrigger) presses.push_back({PadButton::RightTrigger, false});
            notice(g, "a pad was disconnected: " + pads[i].name);
            SDL_GameControllerClose(pads[i].controller);
            pads.erase(pads.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }

    // Each pad remembers its own triggers. A pull to 0.6 presses, easing to 0.4 changes nothing,
    // and falling to 0.25 lets go.
    void trigger(Pad& p, Uint8 axis, Sint16 raw) {
        const float v = static_cast<float>(raw) / 32767.0f;
        bool& held = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? p.leftTrigger : p.rightTrigger;
        const PadButton b = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? PadButton::LeftTrigger : PadButton::RightTrigger;
        if (!held && v > kTriggerDown) held = true, presses.push_back({b, true});
        else if (held && v < kTriggerUp) held = false, presses.push_back({b, false});
    }

    // Looked up afresh by instance id, as the index may have moved since the pad was attached; -1
    // when it is not listed.
    int virtualDeviceIndex() const {
        if (!virtualPad) return -1;
        const SDL_JoystickID id = SDL_JoystickInstanceID(virtualPad);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
        return -1;
    }
};

Gamepads::Gamepads() : impl_(std::make_unique<Impl>()) {}

// The controllers are plain SDL handles that destroying `Impl` would not close.
Gamepads::~Gamepads() { close(); }

bool Gamepads::open(std::string& status) {
    // A second init would raise SDL's count for the subsystem, which `close` lowers only once.
    if (impl_->opened) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        status = std::string("game pads cannot be used: ") + SDL_GetError();
        return false;
    }
    impl_->opened = true;  // pads already plugged in come as "added" events
    return true;
}

void Gamepads::close() {
    if (!impl_->opened) return;
    for (auto& p : impl_->pads) SDL_GameControllerClose(p.controller);
    impl_->pads.clear();
    if (impl_->virtualPad) {
        // Found before the joystick is closed, because the search asks the open joystick for its
        // id.
        const int index = impl_->virtualDeviceIndex();
        SDL_JoystickClose(impl_->virtualPad);
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        impl_->virtualPad = nullptr;
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    impl_->opened = false;
}

// True means the event was a pad's, even if no press came of it, as with a button `buttonOf` does
// not know.
bool Gamepads::handle(const SDL_Event& e) {
    Impl& m = *impl_;
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: m.added(*this, e.cdevice.which); return true;
        case SDL_CONTROLLERDEVICEREMOVED: m.removed(*this, e.cdevice.which); return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            PadButton b;
            if (buttonOf(e.cbutton.button, b)) m.presses.push_back({b, e.type == SDL_CONTROLLERBUTTONDOWN});
            return true;
        }
        // Only the triggers are handled as events; the sticks are read by polling in `axes`.
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
                for (auto& p : m.pads)
                    if (p.id == e.caxis.which) m.trigger(p, e.caxis.axis, e.caxis.value);
            return true;
        default: return false;
    }
}

void Gamepads::update(float dt) {
    Impl& m = *impl_;
    // the left stick, pushed well over, steps the menus as the D-pad does, again while it is held
    const PadAxes a = axes();
    int dir = -1;
    // The axis pushed further wins, and a tie goes to up or down. SDL's y grows downwards, so a
    // negative value is up.
    if (std::fabs(a.leftY) >= std::fabs(a.leftX) && std::fabs(a.leftY) > kStickPushed)
        dir = static_cast<int>(a.leftY < 0 ? PadButton::StickUp : PadButton::StickDown);
    else if (std::fabs(a.leftX) > kStickPushed)
        dir = static_cast<int>(a.leftX < 0 ? PadButton::StickLeft : PadButton::StickRight);
    if (dir != m.stick) {
        // The old direction is let go before the new one is pressed, so a swing straight from left
        // to up leaves neither stuck.
        if (m.stick >= 0) m.presses.push_back({static_cast<PadButton>(m.stick), false});
        m.stick = dir;
        if (dir >= 0) m.presses.push_back({static_cast<PadButton>(dir), true});
        m.repeatIn = kFirstRepeat;
    } else if (dir >= 0 && (m.repeatIn -= dt) <= 0) {
        // A repeat is another press with no release between, so a held direction gives several
        // presses and a single release.
        m.presses.push_back({static_cast<PadButton>(dir), true});
        // Set afresh rather than added to, so one very long frame gives one step and not a burst.
        m.repeatIn = kRepeat;
    }
    // The order matters: the new frame begins and old releases are forgotten before taps run out
    // below, so a button let go here still counts as released for scripts run in this frame.
    ++m.frame;
    m.released.clear();
    if (m.virtualPad)
        for (const Impl::Tap& t : m.delayed) {
            m.setButton(t.button, true);
            // Joins the countdown below at once: a delayed tap of 2 frames drops to 1 now and is
            // let go at the next update.
            if (t.frames > 0) m.taps.push_back(t);
        }
    m.delayed.clear();
    for (size_t i = 0; i < m.taps.size();) {
        if (--m.taps[i].frames > 0) {
            ++i;
            continue;
        }
        if (m.virtualPad) m.setButton(m.taps[i].button, false);
        m.taps.erase(m.taps.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// The swap leaves the queue empty, so each press is handed out once.
std::vector<PadPress> Gamepads::takePresses() {
    std::vector<PadPress> out;
    out.swap(impl_->presses);
    return out;
}

// Pads are added together and then clamped: 0.7 and 0.6 give 1, and opposite pushes cancel. The
// dead zone applies to the sticks, not the triggers.
PadAxes Gamepads::axes() const {
    PadAxes a;
    for (const auto& p : impl_->pads) {
        SDL_GameController* c = p.controller;
        a.leftX += live(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX));
        a.leftY += live(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
        a.rightX += live(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX));
        a.rightY += live(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY));
        a.leftTrigger += std::max(
            0.0f, static_cast<float>(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT)) / 32767.0f);
        a.rightTrigger += std::max(
            0.0f, static_cast<float>(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT)) / 32767.0f);
    }
    auto clamp = [](float& v, float lo) { v = std::clamp(v, lo, 1.0f); };
    clamp(a.leftX, -1), clamp(a.leftY, -1), clamp(a.rightX, -1), clamp(a.rightY, -1);
    clamp(a.leftTrigger, 0), clamp(a.rightTrigger, 0);
    return a;
}

// Includes the simulated pad once its added event has been handled.
int Gamepads::connected() const { return static_cast<int>(impl_->pads.size()); }

bool Gamepads::script(const std::vector<std::string>& args, std::string& error) {
    Impl& m = *impl_;
    if (!m.opened) {
        error = "game pads are not available";
        return false;
    }
    // Both branches yield a temporary string, which the reference keeps alive to the end of the
    // function.
    const std::string& what = args.empty() ? std::string() : args[0];
    if (what == "attach") {
        if (m.virtualPad) {
            error = "the simulated pad is plugged in already";
            return false;
        }
        // Sized by SDL's controller enums, so that button and axis values below can be passed
        // directly as the joystick's own numbers.
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index < 0 || !(m.virtualPad = SDL_JoystickOpen(index))) {
            error = std::string("the simulated pad cannot be plugged in: ") + SDL_GetError();
            return false;
        }
        return true;
    }
    if (!m.virtualPad) {
        error = "the simulated pad is not plugged in (pad attach)";
        return false;
    }
    if (what == "detach") {
        const int index = m.virtualDeviceIndex();
        SDL_JoystickClose(m.virtualPad);
        m.virtualPad = nullptr;
        // Otherwise taps left over would act on the next simulated pad attached.
        m.taps.clear();
        m.delayed.clear();
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        return true;
    }
    if ((what == "press" || what == "release" || what == "tap") && args.size() == 2) {
        const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(args[1].c_str());
        if (b == SDL_CONTROLLER_BUTTON_INVALID) {
            error = "no pad button \"" + args[1] + "\" (a, b, x, y, back, start, dpup, dpdown, dpleft, dpright ...)";
            return false;
        }
        const int frames = what == "tap" ? 2 : 0;  // a tap is held over a frame, so the pad's state is read pressed
        if (what == "release") {
            // The tap's countdown is dropped too, or it would later let go of a button pressed
            // again since.
            m.taps.erase(
                std::remove_if(m.taps.begin(), m.taps.end(), [&](const Impl::Tap& t) { return t.button == b; }),
                m.taps.end());
            m.setButton(b, false);
        } else if (m.releasedThisFrame(b) ||
                   std::any_of(m.taps.begin(), m.taps.end(), [&](const Impl::Tap& t) { return t.button == b; })) {
            // still held by a tap, or let go too lately to be seen: the press comes next frame
            for (auto& t : m.taps)
                if (t.button == b) t.frames = 0;
            m.taps.erase(
                std::remove_if(m.taps.begin(), m.taps.end(), [&](const Impl::Tap& t) { return t.button == b; }),
                m.taps.end());
            // For a button still held by a tap, this release makes the coming press a change SDL
            // can see: the game gets release, then press.
            if (!m.releasedThisFrame(b)) m.setButton(b, false);
            m.delayed.push_back({b, frames});
        } else {
            m.setButton(b, true);
            // A plain press has 0 frames and no countdown, so it stays down until a release.
            if (frames) m.taps.push_back({b, frames});
        }
        return true;
    }
    if (what == "axis" && args.size() == 3) {
        const SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(args[1].c_str());
        if (a == SDL_CONTROLLER_AXIS_INVALID) {
            error = "no pad axis \"" + args[1] + "\" (leftx, lefty, rightx, righty, lefttrigger, righttrigger)";
            return false;
        }
        const bool trigger = a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        // Text that is not a number reads as 0, which centres the axis.
        const float v = std::clamp(static_cast<float>(std::atof(args[2].c_str())), trigger ? 0.0f : -1.0f, 1.0f);
        // The axis keeps this value until it is set again. A stick at 0.5 is stored as 16384 and
        // read back by `axes` as about 0.375, past the dead zone.
        SDL_JoystickSetVirtualAxis(m.virtualPad, a, static_cast<Sint16>(std::lround(v * 32767)));
        return true;
    }
    // Reached by an unknown command and by a known one with the wrong number of arguments.
    error = "pad wants attach, detach, press|release|tap BUTTON or axis AXIS VALUE";
    return false;
}

}  // namespace platform::desktop
