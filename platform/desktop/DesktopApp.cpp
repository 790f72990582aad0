#include "platform/desktop/DesktopApp.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/audio/AudioSystem.h"
#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/desktop/DesktopSettings.h"
#include "platform/desktop/Effects.h"
#include "platform/desktop/Focus.h"
#include "platform/desktop/GL.h"
#include "platform/desktop/Gamepad.h"
#include "platform/desktop/InputMap.h"
#include "platform/desktop/InputScript.h"
#include "platform/desktop/Inspector.h"
#include "platform/desktop/Layout.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/desktop/SdlAudio.h"
#include "platform/desktop/ShaderProgram.h"
#include "platform/desktop/UiPainter.h"
#include "platform/kit/Kit.h"
#include "platform/model/HitboxRig.h"
#include "platform/physics/Vehicle.h"
#include "platform/scene/PlayerSettingsFile.h"
#include "platform/ui/SettingsScreen.h"

namespace platform::desktop {

namespace {

constexpr float kMaxStep = 0.1f;  // real seconds a frame may cover at most
// A scripted run steps the game by this much a frame, however long the frame took to draw: its
// waits, aims and time-outs come out the same on a fast machine and on a loaded one.
constexpr float kScriptStep = 1.0f / 60;
constexpr float kLookDegreesPerPixel = 0.12f;
constexpr float kPitchLimit = 80;
constexpr float kPadDegreesPerSecond = 150;  // a stick pushed all the way turns the open view this fast

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

float signedAngle(float degrees) {
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180) degrees -= 360;
    if (degrees < -180) degrees += 360;
    return degrees;
}

// The first live, active and enabled component of a described type, or null.
Component* firstActive(World& world, const char* typeName) {
    const TypeInfo* type = world.types().find(typeName);
    if (!type) return nullptr;
    for (Component* c : world.componentsOf(*type))
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

// The shooting kit's weapon holder fires (a shot the bolt is not ready for is the kit's to refuse).
void fireWeapon(World& world) {
    if (WeaponHolder* holder = ShootingKit::of(world).weaponHolder()) holder->fire();
}

void holdBreath(World& world, bool hold) {
    if (Rifle* r = ShootingKit::of(world).rifle()) r->holdBreath(hold);
}

// An object named the way the script names it: a path "A/B/C", or "tag:TAG#K/B/C", the K-th
// active object of a tag (0 when "#K" is left out) and then a path below it.
SceneObject* scriptTarget(World& world, const std::string& name) {
    if (name.rfind("tag:", 0) != 0) return world.findPath(name);
    std::string rest = name.substr(4), below;
    if (size_t slash = rest.find('/'); slash != std::string::npos) {
        below = rest.substr(slash + 1);
        rest = rest.substr(0, slash);
    }
    size_t k = 0;
    if (size_t hash = rest.find('#'); hash != std::string::npos) {
        k = static_cast<size_t>(std::strtoul(rest.c_str() + hash + 1, nullptr, 10));
        rest = rest.substr(0, hash);
    }
    const auto& tagged = world.findAllWithTag(rest);
    if (k >= tagged.size()) return nullptr;
    SceneObject* o = tagged[k];
    size_t from = 0;
    while (o && from < below.size()) {
        size_t to = below.find('/', from);
        if (to == std::string::npos) to = below.size();
        o = o->findChild(below.substr(from, to - from));
        from = to + 1;
    }
    return o;
}

// Degrees to the right (yaw) and down (pitch) of a direction, as the look turns them.
float yawOf(const Vec3& d) { return std::atan2(d.x, d.z) * 57.29578f; }
float pitchOf(const Vec3& d) { return -std::asin(std::clamp(d.y, -1.0f, 1.0f)) * 57.29578f; }

void toggleScope(World& world) {
    ShootingKit& kit = ShootingKit::of(world);
    if (Rifle* r = kit.rifle()) r->toggleZoom();
    else kit.toggleZoom();
}

// Turn the camera rig: yaw on the camera object's parent (the player's body), pitch on the
// camera object (the eyes), clamped.
void look(World& world, float yaw, float pitch) {
    Camera* cam = Camera::current(world);
    if (!cam) return;
    SceneObject& eyes = cam->object();
    Transform& et = eyes.transform();
    Vec3 e = et.localEulerAngles();
    float px = std::clamp(signedAngle(e.x) + pitch, -kPitchLimit, kPitchLimit);
    if (SceneObject* body = eyes.parent()) {
        Transform& bt = body->transform();
        bt.setLocalRotation(Quat::angleAxis(yaw, Vec3::up()) * bt.localRotation());
        et.setLocalEulerAngles({px, e.y, e.z});
    } else {
        et.setLocalEulerAngles({px, e.y + yaw, e.z});
    }
}

void setFloatField(Component& c, const char* name, float v) {
    if (const FieldInfo* f = c.typeInfo().findField(name); f && f->kind == FieldKind::Float && !f->isArray) {
        std::string err;
        f->set(&c, Value(v), err);
    }
}

bool writePng(const std::string& path, int w, int h) {
    // RGBA: the one format OpenGL ES promises to read back
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's rows run bottom up; a PNG's top down
    const size_t row = static_cast<size_t>(w) * 3;
    std::vector<unsigned char> flipped(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            std::copy_n(
                pixels.data() + (static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4,
                3, flipped.data() + static_cast<size_t>(y) * row + static_cast<size_t>(x) * 3);
    return stbi_write_png(path.c_str(), w, h, 3, flipped.data(), static_cast<int>(row)) != 0;
}

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

bool displayAvailable(std::string& why) {
    if (!envSet("SDL_VIDEODRIVER") && !envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) {
        why = "there is no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return false;
    }
    return true;
}

namespace {

class App {
public:
    App(World& world, const DesktopOptions& options, const DesktopHooks& hooks)
        : world_(world), options_(options), hooks_(hooks), settings_(PlayerSettings::of(world)) {}
    ~App() { shutdown(); }

    int run(std::string& error);

private:
    bool open(std::string& error);
    void shutdown();
    void pollEvents();
    void updatePointerMode();
    void sendInput(float dt);
    // the player's settings: applied when they change, and kept in their file
    void applySettings(bool atStart);
    void saveSettings();
    // the keys through the player's bindings, the menus' focus, the pads
    bool rebindKey(SDL_Keycode k);
    bool menuKey(SDL_Keycode k);
    void moveFocus(FocusMove m);
    void pressFocus();
    void back();
    bool trySkip();
    void padButton(PadButton b, bool down);
    void draw(const View& view);
    void afterFrame(float dt);
    bool aimStep();
    bool driveStep();

    // input, from SDL or from the script
    void mouseMove(float x, float y, float dx, float dy);
    void mouseButton(int button, bool down);
    void key(SDL_Keycode k, bool down);
    bool adOnScreen() const;
    float uiScale() const;

    // the input script
    bool loadScript(std::string& error);
    void scriptStep();
    bool scriptBlocked();
    bool execute(const ScriptCommand& c);  // returns whether to yield a frame
    void fail(const ScriptCommand& c, const std::string& what);

    World& world_;
    const DesktopOptions& options_;
    const DesktopHooks& hooks_;

    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    bool imgui_ = false;
    bool sdlVideo_ = false;
    std::unique_ptr<SceneRenderer> scene_;
    UiPainter painter_;
    Inspector inspector_;
    HitMarkers markers_;
    std::shared_ptr<SdlAudio> audio_;
    PlayerSettings& settings_;
    DesktopPreferences prefs_;
    std::string renderer_;                              // the device that draws, as its driver names it
    std::string deviceQuality_ = RenderQuality{}.name;  // the preset it gets unless the player picks one
    uint64_t appliedRevision_ = ~uint64_t{0}, savedRevision_ = 0;
    bool saveFailed_ = false;
    InputMap inputMap_;
    MenuFocus focus_;
    Gamepads pads_;
    bool navigating_ = false;  // the menus' focus moves with the arrows and the pad (no look, no drive)
    bool driving_ = false;     // the game says the player is at the wheel
    bool padBrake_ = false;

    int winW_ = 1280, winH_ = 720, fbW_ = 1280, fbH_ = 720;
    bool quit_ = false;
    bool focused_ = true;
    bool fullscreen_ = false;
    bool captured_ = false;
    bool relative_ = false;
    bool looking_ = false;

    UiFrame ui_;  // what the player saw last: the pointer acts on it
    PointerState pointer_;
    Ref<Button> pressed_;
    bool pressedClose_ = false;
    float lookYaw_ = 0, lookPitch_ = 0;
    float lookScale_ = kLookDegreesPerPixel;  // degrees a pixel of pointer motion turns
    bool keys_[5] = {};                       // up, down, left, right, brake
    bool drove_ = false;                      // the keys drove the vehicle last frame

    // the script
    bool scripted_ = false;
    std::vector<ScriptCommand> script_;
    size_t pc_ = 0;
    double waitLeft_ = 0;
    long framesLeft_ = 0;
    std::string untilScene_;
    double untilLeft_ = 0;
    const ScriptCommand* untilCommand_ = nullptr;
    std::string shotPath_;
    // aim: the object to bring the swayed aim onto, where it was last frame, frames settled
    const ScriptCommand* aimCommand_ = nullptr;
    double aimLeft_ = 0;
    Vec3 aimLast_;
    bool aimSeen_ = false;
    int aimSettled_ = 0;
    // until-heard and until-marker
    const ScriptCommand* heardCommand_ = nullptr;
    double heardLeft_ = 0;
    float heardPeak_ = 0;  // the loudest sound sent since the script's last input
    const ScriptCommand* markerCommand_ = nullptr;
    double markerLeft_ = 0;
    // drive-to: the object to drive the car to
    const ScriptCommand* driveCommand_ = nullptr;
    double driveLeft_ = 0;
    long measureLeft_ = 0, measureCount_ = 0;
    Clock::time_point measureStart_;
    double measureWorld_ = 0, measureDraw_ = 0;
    int exitCode_ = 0;

    double lastWorld_ = 0, lastDraw_ = 0;  // seconds of the last frame's two halves

    // the device's notice on screen (a link it could not open), and how long it stays
    size_t noticesSeen_ = 0;
    std::string notice_;
    double noticeLeft_ = 0;
};

bool App::open(std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("the window system cannot be reached: ") + SDL_GetError();
        return false;
    }
    sdlVideo_ = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        options_.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options_.gles ? 0 : 3);
    setGlApi(options_.gles ? GlApi::Es30 : GlApi::Core33);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    fullscreen_ = prefs_.fullscreen;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                               options_.height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                   (fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (!window_) {
        error = std::string("the window cannot be opened: ") + SDL_GetError();
        return false;
    }
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
        error = std::string(options_.gles ? "OpenGL ES 3.0" : "OpenGL 3.3") + " is not available: " + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_, gl_);
    // the device picks the preset unless the player has: a software renderer draws every pixel
    // on the CPU and gets the cheap one
    if (const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) renderer_ = r;
    deviceQuality_ = RenderQuality::forDevice(renderer_);
    prefs_ = readPreferences(settings_, deviceQuality_);
    // A person plays as the settings say (in step with the screen by default); a script runs as
    // fast as it can (and measures).
    if (scripted_) SDL_GL_SetSwapInterval(0);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // the inspector's layout is not worth a file in the player's folder
    ImGui::StyleColorsDark();
    painter_.loadFonts();
    if (!options_.contentDir.empty()) {
        auto images = std::make_shared<SpriteImages>(options_.contentDir);
        images->warn = [](const std::string& m) { std::cerr << "hunt play: " << m << '\n'; };
        painter_.setSpriteImages(std::move(images));
    }
    ImGui_ImplSDL2_InitForOpenGL(window_, gl_);
    ImGui_ImplOpenGL3_Init(options_.gles ? "#version 300 es" : "#version 330");
    imgui_ = true;

    scene_ = std::make_unique<SceneRenderer>();
    if (!scene_->init(error, options_.forceQuality ? options_.quality : prefs_.quality)) return false;

    std::string padStatus;
    if (!pads_.open(padStatus)) std::cerr << "hunt play: " << padStatus << '\n';
    pads_.onNotice = [this](const std::string& text) { world_.system().notify(text); };  // on screen and in the log

    audio_ = std::make_shared<SdlAudio>();
    if (!audio_->available()) std::cerr << "hunt play: playing without sound (" << audio_->status() << ")\n";
    audio_->setVolumes(prefs_.musicVolume, prefs_.effectsVolume);
    if (scripted_) audio_->setStepped(true);  // the sound keeps to the script's steps too
    platform::AudioSystem::of(world_).setBackend(audio_);
    audio_->setListenerPaused(platform::AudioSystem::of(world_).listenerPaused());
    return true;
}

void App::shutdown() {
    if (audio_) {
        platform::AudioSystem::of(world_).setBackend(nullptr);
        audio_.reset();
    }
    scene_.reset();
    pads_.close();
    if (gl_) painter_.releaseTextures();
    if (imgui_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        imgui_ = false;
    }
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    gl_ = nullptr;
    window_ = nullptr;
    if (sdlVideo_) SDL_Quit();
    sdlVideo_ = false;
}

bool App::adOnScreen() const {
    auto* net = world_.findService<SimulatedAdNetwork>();
    return net && net->topAd();
}

float App::uiScale() const { return canvasScale(1280, 720, winW_, winH_); }

// ------------------------------------------------------------------ input

void App::mouseMove(float x, float y, float dx, float dy) {
    if (captured_) {
        lookYaw_ += dx * lookScale_;
        lookPitch_ += dy * lookScale_;
        return;
    }
    pointer_.x = x;
    pointer_.y = y;
}

void App::mouseButton(int button, bool down) {
    if (inspector_.visible && ImGui::GetIO().WantCaptureMouse) return;
    const float px = captured_ ? static_cast<float>(winW_) * 0.5f : pointer_.x;
    const float py = captured_ ? static_cast<float>(winH_) * 0.5f : pointer_.y;
    if (down && !settings_.rebinding().empty()) settings_.cancelRebind();  // a click keeps the old key
    if (down) focus_.hide();
    if (button == SDL_BUTTON_LEFT) {
        pointer_.leftDown = down;
        if (down && !adOnScreen() && trySkip()) return;
        if (down) {
            pressed_ = nullptr;
            pressedClose_ = false;
            const UiTarget* target = targetAt(ui_, px, py);
            if (adOnScreen()) {  // a full-screen ad takes every press; only its close button acts
                pressedClose_ = target && target->kind == UiTarget::Kind::AdClose;
                return;
            }
            if (captured_ && looking_) {  // the hunter's view: the press is a shot, the UI is not pointed at
                world_.post([&w = world_] { fireWeapon(w); });
                return;
            }
            // only the topmost target answers: a panel, a banner or a disabled button swallows the press
            if (Button* b = buttonAt(ui_, px, py)) pressed_ = Ref<Button>(b);
        } else {
            const UiTarget* target = targetAt(ui_, px, py);
            if (pressedClose_ && adOnScreen() && target && target->kind == UiTarget::Kind::AdClose) {
                world_.post([&w = world_] {
                    if (auto* net = w.findService<SimulatedAdNetwork>()) net->closeTopAd();
                });
            } else if (Button* b = pressed_.get(); b && buttonAt(ui_, px, py) == b) {
                world_.post([ref = pressed_] {
                    if (Button* btn = ref.get()) btn->click();
                });
            }
            pressed_ = nullptr;
            pressedClose_ = false;
        }
        pointer_.pressed = pressed_.get();
    } else if (button == SDL_BUTTON_RIGHT && down && looking_ && !adOnScreen()) {
        world_.post([&w = world_] { toggleScope(w); });
    }
}

void App::key(SDL_Keycode k, bool down) {
    if (down && rebindKey(k)) return;
    if (down && (k == SDLK_SPACE || k == SDLK_ESCAPE || k == SDLK_RETURN) && !adOnScreen() && trySkip()) return;
    if (down && navigating_ && menuKey(k)) return;
    switch (inputMap_.action(k)) {
        case InputAction::Forward: keys_[0] = down; return;
        case InputAction::Back: keys_[1] = down; return;
        case InputAction::Left: keys_[2] = down; return;
        case InputAction::Right: keys_[3] = down; return;
        case InputAction::Brake: keys_[4] = down; return;
        case InputAction::Steady:  // held: the breath is held, and the aim steadies
            if (looking_ || !down) world_.post([&w = world_, down] { holdBreath(w, down); });
            return;
        case InputAction::Fire:
            if (down && looking_ && !adOnScreen()) world_.post([&w = world_] { fireWeapon(w); });
            return;
        case InputAction::Scope:
            if (down && looking_ && !adOnScreen()) world_.post([&w = world_] { toggleScope(w); });
            return;
        case InputAction::Pause:
            if (down) back();
            return;
        case InputAction::Inspector:
            if (down) inspector_.visible = !inspector_.visible;
            return;
        case InputAction::Fullscreen:
            // through the setting: the window follows it, and the file keeps it
            if (down) settings_.set(setting::kFullscreen, fullscreen_ ? 0.0f : 1.0f);
            return;
        case InputAction::None: return;
    }
}

// A scene the player may cut short is cut: true when one was showing (the press is spent).
bool App::trySkip() {
    if (!hooks_.skippable || !hooks_.skip || !hooks_.skippable(world_)) return false;
    world_.post([&w = world_, skip = hooks_.skip] { skip(w); });
    return true;
}

// Escape, the pad's B and Start: a full-screen ad closes first, then the screen on top is left by
// its own way back (its cancel button: BACK, NO, DONE, RESUME...), else the settings screen on top
// closes, else it is the game's (back in the menu, the pause in a level).
void App::back() {
    if (adOnScreen()) {
        world_.post([&w = world_] {
            if (auto* net = w.findService<SimulatedAdNetwork>()) net->closeTopAd();
        });
        return;
    }
    if (Button* b = backButton(ui_)) {
        world_.post([ref = Ref<Button>(b)] {
            if (Button* btn = ref.get()) btn->click();
        });
        return;
    }
    world_.post([&w = world_, escape = hooks_.escape] {
        if (!SettingsScreen::closeTopmost(w) && escape) escape(w);
    });
}

// The controls screen waits for a key: the next one pressed takes the action (Escape keeps the old one).
bool App::rebindKey(SDL_Keycode k) {
    const std::string action = settings_.rebinding();
    if (action.empty()) return false;
    if (k == SDLK_ESCAPE) settings_.cancelRebind();
    else if (InputMap::bindable(k)) settings_.setKey(action, InputMap::keyName(k));
    return true;  // the menus' keys wait on: they are not for binding
}

bool App::menuKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_UP: moveFocus(FocusMove::Up); return true;
        case SDLK_DOWN: moveFocus(FocusMove::Down); return true;
        case SDLK_LEFT: moveFocus(FocusMove::Left); return true;
        case SDLK_RIGHT: moveFocus(FocusMove::Right); return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: pressFocus(); return true;
        default: return false;
    }
}

// Left and right on a settings row step its value; everywhere else the focus moves.
void App::moveFocus(FocusMove m) {
    Button* b = focus_.visible() ? focus_.current() : nullptr;
    if (b && (m == FocusMove::Left || m == FocusMove::Right))
        if (b->getComponent<SettingRow>()) {
            world_.post([ref = Ref<Button>(b), next = m == FocusMove::Right] {
                if (Button* btn = ref.get())
                    if (auto* row = btn->getComponent<SettingRow>();
                        row && btn->isActiveAndEnabled() && btn->interactable)
                        next ? row->Next() : row->Previous();
            });
            return;
        }
    focus_.move(ui_, m);
}

void App::pressFocus() {
    if (Button* b = focus_.press(ui_))
        world_.post([ref = Ref<Button>(b)] {
            if (Button* btn = ref.get()) btn->click();
        });
}

// A pad: the triggers fire and scope while looking, the right shoulder held steadies the aim; A
// presses the menus' focus, the D-pad and the left stick move it; B and Start back out (and
// pause); X brakes at the wheel.
void App::padButton(PadButton b, bool down) {
    if (b == PadButton::X) padBrake_ = down;
    if (b == PadButton::RightShoulder && (looking_ || !down)) world_.post([&w = world_, down] { holdBreath(w, down); });
    if (!down) return;
    if (!settings_.rebinding().empty()) {
        if (b == PadButton::B || b == PadButton::Start) settings_.cancelRebind();
        return;
    }
    if ((b == PadButton::A || b == PadButton::B || b == PadButton::Start) && !adOnScreen() && trySkip()) return;
    switch (b) {
        case PadButton::RightTrigger:
            if (looking_ && !adOnScreen()) world_.post([&w = world_] { fireWeapon(w); });
            return;
        case PadButton::LeftTrigger:
            if (looking_ && !adOnScreen()) world_.post([&w = world_] { toggleScope(w); });
            return;
        case PadButton::B:
        case PadButton::Start: back(); return;
        case PadButton::A:
            if (navigating_) pressFocus();
            return;
        case PadButton::DpadUp:
        case PadButton::StickUp:
            if (navigating_) moveFocus(FocusMove::Up);
            return;
        case PadButton::DpadDown:
        case PadButton::StickDown:
            if (navigating_) moveFocus(FocusMove::Down);
            return;
        case PadButton::DpadLeft:
        case PadButton::StickLeft:
            if (navigating_) moveFocus(FocusMove::Left);
            return;
        case PadButton::DpadRight:
        case PadButton::StickRight:
            if (navigating_) moveFocus(FocusMove::Right);
            return;
        default: return;
    }
}

// ------------------------------------------------------------------ the player's settings

void App::applySettings(bool atStart) {
    if (settings_.revision() == appliedRevision_) return;
    appliedRevision_ = settings_.revision();
    prefs_ = readPreferences(settings_, deviceQuality_);
    inputMap_.rebuild(settings_);
    world_.system().setFrameRateShown(prefs_.frameRateShown);
    if (atStart) return;  // the window, the renderer and the sound take them as they open
    if (window_ && prefs_.fullscreen != fullscreen_) {
        fullscreen_ = prefs_.fullscreen;
        SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    if (scene_ && !options_.forceQuality) scene_->setQuality(prefs_.quality);
    if (gl_ && !scripted_) {
        // adaptive (a late frame is shown at once rather than a whole refresh later) where the
        // driver has it; without vsync the cap, if any, paces the frames
        if (!prefs_.vsync) SDL_GL_SetSwapInterval(0);
        else if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    }
    if (audio_) audio_->setVolumes(prefs_.musicVolume, prefs_.effectsVolume);
}

void App::saveSettings() {
    if (options_.settingsPath.empty() || settings_.savedRevision() == savedRevision_) return;
    savedRevision_ = settings_.savedRevision();
    std::string error;
    if (savePlayerSettings(options_.settingsPath, settings_, error)) {
        saveFailed_ = false;
    } else if (!saveFailed_) {  // said once, until a save works again
        saveFailed_ = true;
        std::cerr << "hunt play: the settings could not be saved: " << error << '\n';
    }
}

void App::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (imgui_) ImGui_ImplSDL2_ProcessEvent(&e);
        if (pads_.handle(e)) continue;
        switch (e.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    const bool gained = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                    if (gained != focused_) {
                        focused_ = gained;
                        if (auto* net = world_.findService<SimulatedAdNetwork>())
                            net->setAppState(gained ? AppState::Foreground : AppState::Background);
                    }
                } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    quit_ = true;
                }
                break;
            case SDL_MOUSEMOTION:
                if (!scripted_ && std::abs(e.motion.xrel) + std::abs(e.motion.yrel) > 2) focus_.hide();
                if (!scripted_)
                    mouseMove(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y),
                              static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (!scripted_) {
                    if (!captured_)
                        pointer_.x = static_cast<float>(e.button.x), pointer_.y = static_cast<float>(e.button.y);
                    mouseButton(e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (!scripted_ && !e.key.repeat && !(inspector_.visible && ImGui::GetIO().WantCaptureKeyboard))
                    key(e.key.keysym.sym, e.type == SDL_KEYDOWN);
                break;
            default: break;
        }
    }
}

void App::updatePointerMode() {
    const bool free = inspector_.visible || adOnScreen() || !focused_;
    looking_ = !free && hooks_.looking && hooks_.looking(world_);
    captured_ = !free && (looking_ || world_.system().pointerLocked());
    pointer_.captured = captured_;
    driving_ = !free && hooks_.driving && hooks_.driving(world_);
    navigating_ = !free && !looking_ && !driving_;
    // the view turns slower through the scope, so the aim stays fine; the player's speeds on top
    if (captured_) {
        const View view = View::of(world_);
        lookScale_ =
            kLookDegreesPerPixel * view.fieldOfView / 60.0f * (view.scoped ? prefs_.scopeLookSpeed : prefs_.lookSpeed);
    }
    if (!window_) return;
    if (captured_ != relative_ && !scripted_) {
        SDL_SetRelativeMouseMode(captured_ ? SDL_TRUE : SDL_FALSE);
        relative_ = captured_;
    }
    // ImGui picks the pointer's shape (and shows it) only over the inspector; elsewhere the game does
    ImGuiIO& io = ImGui::GetIO();
    if (inspector_.visible) io.ConfigFlags &= ~ImGuiConfigFlags_NoMouseCursorChange;
    else io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    const bool show = !captured_ && (world_.system().pointerVisible() || inspector_.visible || adOnScreen());
    if ((SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE) != show) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void App::sendInput(float dt) {
    const PadAxes pad = pads_.axes();
    if (looking_) {
        // either stick turns the view, as far as it is pushed, at the mouse's speed for the scope
        const float per = kPadDegreesPerSecond * dt * lookScale_ / kLookDegreesPerPixel;
        lookYaw_ += std::clamp(pad.leftX + pad.rightX, -1.0f, 1.0f) * per;
        lookPitch_ += std::clamp(pad.leftY + pad.rightY, -1.0f, 1.0f) * per;
    }
    if (prefs_.invertLook) lookPitch_ = -lookPitch_;
    if (lookYaw_ != 0 || lookPitch_ != 0) {
        world_.post([&w = world_, yaw = lookYaw_, pitch = lookPitch_] { look(w, yaw, pitch); });
        lookYaw_ = lookPitch_ = 0;
    }
    // The keys drive while held, and let go once on release: a vehicle the game drives itself
    // is left alone while no key is down.
    // at the wheel the pad drives too: the right trigger on, the left back, the left stick steers
    const float padThrottle = driving_ ? pad.rightTrigger - pad.leftTrigger : 0.0f;
    const float padSteer = driving_ ? pad.leftX : 0.0f;
    const float throttle = std::clamp((keys_[0] ? 1.0f : 0.0f) - (keys_[1] ? 1.0f : 0.0f) + padThrottle, -1.0f, 1.0f);
    const float steer = std::clamp((keys_[3] ? 1.0f : 0.0f) - (keys_[2] ? 1.0f : 0.0f) + padSteer, -1.0f, 1.0f);
    const float brake = keys_[4] || (driving_ && padBrake_) ? 1.0f : 0.0f;
    const bool held = throttle != 0 || steer != 0 || brake != 0;
    if ((held || drove_) && world_.types().find("Vehicle")) {
        drove_ = held;
        world_.post([&w = world_, throttle, steer, brake] {
            if (Component* v = firstActive(w, "Vehicle")) {
                setFloatField(*v, "throttle", throttle);
                setFloatField(*v, "steer", steer);
                setFloatField(*v, "brake", brake);
            }
        });
    }
}

// ------------------------------------------------------------------ drawing

void App::draw(const View& view) {
    scene_->draw(world_, view, fbW_, fbH_, world_.deltaTime());

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    const float scale = uiScale();
    if (view.scoped) {  // the game's UI draws its own crosshair
        const Rifle* rifle = ShootingKit::of(world_).rifle();
        painter_.paintScope(winW_, winH_, scale, rifle ? rifle->rangeToSight() : -1.0f);
    }
    ui_ = layoutUi(world_, winW_, winH_);
    focus_.update(ui_);
    pointer_.focused = navigating_ && focus_.visible() ? focus_.current() : nullptr;
    pointer_.pressed = pressed_.get();
    painter_.paintUi(ui_, pointer_);
    painter_.paintOverlay(world_);
    float markX = 0, markY = 0;  // over the reticle, or on the animal from the bullet camera
    markers_.centre(world_, view, winW_, winH_, markX, markY);
    markers_.paint(markX, markY, scale);
    painter_.paintAds(world_, winW_, winH_, scale, pointer_);
    if (noticeLeft_ > 0)
        painter_.paintNotice(notice_, ui_, scale, static_cast<float>(std::min(1.0, noticeLeft_ / 0.4)));
    inspector_.paint(world_);
    ImGui::Render();
    glViewport(0, 0, fbW_, fbH_);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// ------------------------------------------------------------------ the script

bool App::loadScript(std::string& error) {
    std::ifstream in(options_.inputScript);
    if (!in) {
        error = "cannot read the input script " + options_.inputScript;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string err;
    if (!parseInputScript(ss.str(), script_, err)) {
        error = options_.inputScript + ": " + err;
        return false;
    }
    scripted_ = true;
    return true;
}

void App::fail(const ScriptCommand& c, const std::string& what) {
    std::cout << options_.inputScript << ":" << c.line << ": FAIL " << what << '\n' << std::flush;
    exitCode_ = 1;
    quit_ = true;
}

// One frame of `aim`: turn the look (as the mouse would) so that the swayed shot goes to the
// target, led by its motion and held over for the drop. True while it is still turning.
bool App::aimStep() {
    const ScriptCommand& c = *aimCommand_;
    SceneObject* target = scriptTarget(world_, c.args[0].text);
    Rifle* rifle = ShootingKit::of(world_).rifle();
    if (!target || !rifle) {
        fail(c, target ? "there is no rifle to aim" : "no object " + c.args[0].text + " to aim at");
        return false;
    }
    if (!captured_) {
        fail(c, "the view is not the player's to turn (a panel is up, or the level is not running)");
        return false;
    }
    poseRigsUnder(*target->root());  // an animal's parts where its clip has them now
    Vec3 point = target->transform().position();
    float half = 0.5f;  // of the target's width, metres
    if (auto* col = target->getComponent<Collider>()) {
        point = col->bounds().center();
        const Vec3 e = col->bounds().extents();
        half = std::max(std::min({e.x, e.y, e.z}), 0.01f);
    }
    const Vec3 muzzle = rifle->muzzlePosition();
    const float flight = Vec3::distance(muzzle, point) / std::max(rifle->muzzleSpeed, 1.0f);
    // led by the animal's own run, not by its part's bob in the stride
    const Vec3 base = target->root()->transform().position();
    Vec3 velocity;
    if (aimSeen_ && world_.deltaTime() > 0) velocity = (base - aimLast_) / world_.deltaTime();
    aimLast_ = base;
    aimSeen_ = true;
    const Vec3 lead = rifle->holdPoint(point + velocity * flight);
    const Vec3 want = (lead - muzzle).normalized(), have = rifle->shotDirection();
    const float yaw = signedAngle(yawOf(want) - yawOf(have)), pitch = pitchOf(want) - pitchOf(have);
    // settled within a third of the target's half-width (a leg at 150 m asks for more than a body)
    const float tolerance = std::atan2(half / 3, Vec3::distance(muzzle, point)) * 57.2958f;
    if (std::fabs(yaw) < tolerance && std::fabs(pitch) < tolerance) {
        if (++aimSettled_ >= 2) return false;
        return true;
    }
    aimSettled_ = 0;
    const float dx = yaw / lookScale_, dy = pitch / lookScale_;
    mouseMove(pointer_.x + dx, pointer_.y + dy, dx, dy);
    return true;
}

// One frame of `drive-to`: steer and pace the car at the wheel toward the target, as a driver's
// keys would. True while it is still on its way.
bool App::driveStep() {
    const ScriptCommand& c = *driveCommand_;
    SceneObject* target = scriptTarget(world_, c.args[0].text);
    Vehicle* car = nullptr;
    world_.forEachObject([&car](SceneObject& o) {
        if (auto* v = o.getComponent<Vehicle>(); !car && v && o.activeInHierarchy() && v->enabled()) car = v;
    });
    if (!target || !car) {
        fail(c, target ? "there is no car to drive" : "no object " + c.args[0].text + " to drive to");
        return false;
    }
    Vec3 goal = target->transform().position();
    if (c.args.size() >= 4) goal += Vec3{static_cast<float>(c.number(2)), 0, static_cast<float>(c.number(3))};
    Vec3 to = goal - car->transform().position();
    to.y = 0;
    Vec3 f = car->transform().forward();
    f.y = 0;
    const float distance = to.length();
    if (distance < 2.5f || !car->driven()) return false;  // there, or the driver has let go
    const float angle = std::atan2(Vec3::cross(f, to).y, Vec3::dot(f, to)) * 57.2958f;
    // a careful driver: slow in the turns and near the goal (gates stand between barriers)
    const float wanted = std::fabs(angle) > 30 ? 3.5f : (distance < 12 ? 5.0f : 8.0f);
    const float speed = car->speed();
    car->steer = std::clamp(angle / 25.0f, -1.0f, 1.0f);
    car->throttle = speed < wanted ? 1.0f : 0.0f;
    car->brake = speed > wanted + 2 ? 1.0f : 0.0f;
    return true;
}

bool App::scriptBlocked() {
    if (waitLeft_ > 0 || framesLeft_ > 0 || measureLeft_ > 0 || !shotPath_.empty()) return true;
    if (driveCommand_) {
        if (driveLeft_ <= 0) {
            std::string where;
            if (SceneObject* car = world_.findWithTag("Vehicle")) {
                const Vec3 p = car->transform().position();
                char at[96];
                std::snprintf(at, sizeof at, " (the car is at %.1f, %.1f, %.1f)", p.x, p.y, p.z);
                where = at;
            }
            fail(*driveCommand_, "the car did not reach " + driveCommand_->args[0].text + where);
            driveCommand_ = nullptr;
            return true;
        }
        if (driveStep()) return true;
        driveCommand_ = nullptr;
        return quit_;
    }
    if (aimCommand_) {
        if (aimLeft_ <= 0) {
            fail(*aimCommand_, "the aim did not settle on " + aimCommand_->args[0].text);
            aimCommand_ = nullptr;
            return true;
        }
        if (aimStep()) return true;
        aimCommand_ = nullptr;
        return quit_;
    }
    if (heardCommand_) {
        const float level = static_cast<float>(heardCommand_->number(0));
        if (heardPeak_ >= level) {
            heardCommand_ = nullptr;
            return false;
        }
        if (heardLeft_ <= 0) {
            char line[160];
            std::snprintf(line, sizeof line, "the loudest sound was %.3f, not %.3f or more", heardPeak_, level);
            fail(*heardCommand_, line);
            heardCommand_ = nullptr;
        }
        return true;
    }
    if (markerCommand_) {
        const bool kill = markerCommand_->args[0].text == "kill";
        if (markers_.showing() == (kill ? HitMarkers::Kind::Kill : HitMarkers::Kind::Hit)) {
            markerCommand_ = nullptr;
            return false;
        }
        if (markerLeft_ <= 0) {
            fail(*markerCommand_, "no " + markerCommand_->args[0].text + " marker showed");
            markerCommand_ = nullptr;
        }
        return true;
    }
    if (!untilScene_.empty()) {
        if (world_.activeSceneName() == untilScene_) {
            untilScene_.clear();
            return false;
        }
        if (untilLeft_ <= 0) {
            fail(*untilCommand_, "the scene " + untilScene_ + " did not become active (the active scene is " +
                                     world_.activeSceneName() + ")");
            untilScene_.clear();
        }
        return true;
    }
    return false;
}

void App::scriptStep() {
    while (!quit_) {
        if (scriptBlocked()) return;
        if (pc_ >= script_.size()) {
            quit_ = true;  // the script is over: the run ends as if the window were closed
            return;
        }
        const ScriptCommand& c = script_[pc_++];
        if (execute(c)) return;
    }
}

bool App::execute(const ScriptCommand& c) {
    const std::string& v = c.verb;
    auto arg = [&](size_t i) -> const std::string& { return c.args[i].text; };
    if (v == "wait") {
        waitLeft_ = c.number(0);
        return true;
    }
    if (v == "frames") {
        framesLeft_ = static_cast<long>(c.number(0));
        return true;
    }
    if (v == "click" || v == "mouse" || v == "move" || v == "key") heardPeak_ = 0;  // what this input makes heard
    if (v == "click") {
        pointer_.x = static_cast<float>(c.number(0));
        pointer_.y = static_cast<float>(c.number(1));
        mouseButton(SDL_BUTTON_LEFT, true);
        mouseButton(SDL_BUTTON_LEFT, false);
        return true;
    }
    if (v == "mouse") {
        if (c.args.size() == 3) {
            pointer_.x = static_cast<float>(c.number(1));
            pointer_.y = static_cast<float>(c.number(2));
        }
        int b = arg(0) == "left" ? SDL_BUTTON_LEFT : arg(0) == "right" ? SDL_BUTTON_RIGHT : SDL_BUTTON_MIDDLE;
        mouseButton(b, true);
        mouseButton(b, false);
        return true;
    }
    if (v == "move") {
        float dx = static_cast<float>(c.number(0)), dy = static_cast<float>(c.number(1));
        mouseMove(pointer_.x + dx, pointer_.y + dy, dx, dy);
        return true;
    }
    if (v == "key") {
        SDL_Keycode k = SDL_GetKeyFromName(arg(0).c_str());
        if (k == SDLK_UNKNOWN) {
            fail(c, "unknown key \"" + arg(0) + "\"");
            return true;
        }
        key(k, true);
        key(k, false);
        return true;
    }
    if (v == "screenshot") {
        std::string dir = options_.screenshotDir.empty() ? "." : options_.screenshotDir;
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        shotPath_ = (std::filesystem::path(dir) / arg(0)).string();
        return true;
    }
    if (v == "until-scene") {
        untilScene_ = arg(0);
        untilLeft_ = c.number(1);
        untilCommand_ = &c;
        return false;  // checked at once: it may hold already
    }
    if (v == "expect-scene") {
        if (world_.activeSceneName() != arg(0))
            fail(c, "the active scene is " + world_.activeSceneName() + ", not " + arg(0));
        return false;
    }
    if (v == "expect-active" || v == "expect-inactive") {
        SceneObject* o = world_.findPath(arg(0));
        if (!o) fail(c, "no object at " + arg(0));
        else if (o->activeInHierarchy() != (v == "expect-active"))
            fail(c, arg(0) + " is " + (o->activeInHierarchy() ? "active" : "inactive"));
        return false;
    }
    if (v == "expect-ad") {
        auto* net = world_.findService<SimulatedAdNetwork>();
        const FullScreenAd* top = net ? net->topAd() : nullptr;
        std::string shown = top ? adKindName(top->kind()) : "none";
        if (shown != arg(0)) fail(c, "the full-screen ad on top is " + shown + ", not " + arg(0));
        return false;
    }
    if (v == "call") {
        std::vector<Value> args;
        for (size_t i = 1; i < c.args.size(); ++i) args.push_back(scriptValue(c.args[i]));
        std::string result, err;
        if (!callDescribed(world_, arg(0), args, result, err)) fail(c, err);
        else if (!result.empty())
            std::cout << options_.inputScript << ":" << c.line << ": " << arg(0) << " = " << result << '\n';
        return true;
    }
    if (v == "set") {
        std::string err;
        if (!setDescribed(world_, arg(0), scriptValue(c.args[1]), err)) fail(c, err);
        return false;
    }
    if (v == "expect-text") {
        SceneObject* o = world_.findPath(arg(0));
        const Text* t = o ? o->getComponent<Text>() : nullptr;
        if (!t) fail(c, "no text label at " + arg(0));
        else if (t->text != arg(1)) fail(c, arg(0) + " shows \"" + t->text + "\", not \"" + arg(1) + "\"");
        return false;
    }
    if (v == "inspect") {
        SceneObject* o = world_.findPath(arg(0));
        if (!o) fail(c, "no object at " + arg(0));
        inspector_.visible = true;
        inspector_.select(o);
        return true;
    }
    if (v == "aim") {
        aimCommand_ = &c;
        aimLeft_ = c.number(1);
        aimSeen_ = false;
        aimSettled_ = 0;
        return false;  // it turns the look from this frame on
    }
    if (v == "until-heard") {
        if (!audio_ || !audio_->available()) {
            fail(
                c,
                "nothing can be heard without a sound device (SDL_AUDIODRIVER=dummy runs the mixer without a sound card)");
            return true;
        }
        heardCommand_ = &c;
        heardLeft_ = c.number(1);
        return false;
    }
    if (v == "drive-to") {
        driveCommand_ = &c;
        driveLeft_ = c.number(1);
        return false;  // it drives from this frame on
    }
    if (v == "until-marker") {
        markerCommand_ = &c;
        markerLeft_ = c.number(1);
        return false;
    }
    if (v == "pad") {
        std::vector<std::string> words;
        for (const ScriptArg& a : c.args) words.push_back(a.text);
        std::string err;
        if (!pads_.script(words, err)) fail(c, err);
        return true;  // a frame for the pad's state to be read
    }
    if (v == "expect-focus") {
        const Button* f = focus_.visible() ? focus_.current() : nullptr;
        const std::string at = f ? f->object().path() : "none";
        if (at != arg(0)) fail(c, "the focus is on " + at + ", not " + arg(0));
        return false;
    }
    if (v == "expect-shots") {
        const auto shots = ShootingKit::of(world_).shotsFired;
        if (static_cast<double>(shots) != c.number(0))
            fail(c, std::to_string(shots) + " shots were fired, not " + arg(0));
        return false;
    }
    if (v == "expect-setting") {
        std::string shown;
        if (arg(0).rfind("keys.", 0) == 0) {
            const KeyBinding* b = settings_.binding(arg(0).substr(5));
            shown = b ? b->key : "no such binding";
        } else {
            shown = settings_.display(arg(0));
        }
        if (shown != arg(1)) fail(c, arg(0) + " is " + shown + ", not " + arg(1));
        return false;
    }
    if (v == "measure-frames") {
        measureLeft_ = measureCount_ = static_cast<long>(c.number(0));
        measureStart_ = Clock::now();
        measureWorld_ = measureDraw_ = 0;
        return measureLeft_ > 0;
    }
    if (v == "resize") {
        SDL_SetWindowSize(window_, static_cast<int>(c.number(0)), static_cast<int>(c.number(1)));
        return true;
    }
    if (v == "quit") {
        quit_ = true;
        return true;
    }
    return false;
}

void App::afterFrame(float dt) {
    if (!scripted_) return;
    if (waitLeft_ > 0) waitLeft_ -= dt;
    if (framesLeft_ > 0) --framesLeft_;
    if (!untilScene_.empty()) untilLeft_ -= dt;
    if (aimCommand_) aimLeft_ -= dt;
    if (heardCommand_) heardLeft_ -= dt;
    if (markerCommand_) markerLeft_ -= dt;
    if (driveCommand_) driveLeft_ -= dt;
    if (measureLeft_ > 0) {
        measureWorld_ += lastWorld_;
        measureDraw_ += lastDraw_;
        if (--measureLeft_ == 0) {
            glFinish();
            const double total = seconds(Clock::now() - measureStart_);
            const double n = static_cast<double>(measureCount_);
            const RenderStats& st = scene_->stats();
            char line[512];
            std::snprintf(line, sizeof line,
                          "measure-frames: %ld frames at %dx%d in %s: average %.2f ms a frame (%.0f fps); the world "
                          "%.2f ms, drawing %.2f ms; %d draw calls, %d instances, %ld triangles, %d models, %d plants",
                          measureCount_, fbW_, fbH_, world_.activeSceneName().c_str(), 1000 * total / n, n / total,
                          1000 * measureWorld_ / n, 1000 * measureDraw_ / n, st.drawCalls, st.instances, st.triangles,
                          st.models, st.plants);
            std::cout << line << '\n' << std::flush;
        }
    }
}

int App::run(std::string& error) {
    if (!options_.inputScript.empty() && !loadScript(error)) return 1;
    applySettings(true);
    savedRevision_ = settings_.savedRevision();  // what was read is in the file already
    if (!open(error)) return 2;
    appliedRevision_ = ~uint64_t{0};
    applySettings(false);
    {
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const std::string quality = scene_->quality().name;
        const std::string how = options_.forceQuality                        ? "as asked"
                                : !prefs_.qualityByDevice                    ? "the player's setting"
                                : RenderQuality::softwareRenderer(renderer_) ? "by device: a software renderer"
                                                                             : "by device";
        std::cout << "hunt play: " << (scripted_ ? "scripted input from " + options_.inputScript + " " : std::string())
                  << "(OpenGL: " << (renderer_.empty() ? "?" : renderer_) << ", " << (version ? version : "?")
                  << "; quality " << quality << ", " << how << ")\n";
    }
    if (hooks_.start && !hooks_.start(world_)) return 1;
    auto last = Clock::now();
    while (!quit_) {
        const auto now = Clock::now();
        const float dt = scripted_ ? kScriptStep : std::min(kMaxStep, static_cast<float>(seconds(now - last)));
        last = now;

        pollEvents();
        pads_.update(dt);
        for (const PadPress& p : pads_.takePresses()) padButton(p.button, p.down);
        SDL_GetWindowSize(window_, &winW_, &winH_);
        SDL_GL_GetDrawableSize(window_, &fbW_, &fbH_);
        world_.screen().width = winW_;
        world_.screen().height = winH_;
        if (scripted_) scriptStep();
        if (quit_) break;
        applySettings(false);
        saveSettings();
        updatePointerMode();
        sendInput(dt);

        const auto t0 = Clock::now();
        world_.runFrame(dt);
        View view = View::of(world_);
        applyRifleMotion(world_, view);  // the breathing and the recoil, as the eye sees them
        if (audio_) {
            audio_->update(listenerOf(view));
            if (scripted_) {
                audio_->advance(dt);  // this step's sound, mixed as the device would have been sent it
                heardPeak_ = std::max(heardPeak_, audio_->takePeak());
            }
        }
        markers_.update(world_);
        if (const auto& notices = world_.system().notices(); notices.size() > noticesSeen_) {
            noticesSeen_ = notices.size();
            notice_ = notices.back();
            noticeLeft_ = 4;
        } else if (noticeLeft_ > 0) {
            noticeLeft_ -= dt;
        }
        const auto t1 = Clock::now();
        draw(view);
        if (!shotPath_.empty()) {
            if (!writePng(shotPath_, fbW_, fbH_)) {
                std::cout << options_.inputScript << ": FAIL the screenshot " << shotPath_ << " cannot be written\n";
                exitCode_ = 1;
                quit_ = true;
            }
            shotPath_.clear();
        }
        SDL_GL_SwapWindow(window_);
        const auto t2 = Clock::now();
        lastWorld_ = seconds(t1 - t0);
        lastDraw_ = seconds(t2 - t1);
        afterFrame(dt);
        if (world_.system().quitRequested()) quit_ = true;
        // a frame-rate cap without vsync: the rest of the frame's share of a second is slept
        if (!scripted_ && !prefs_.vsync && prefs_.frameRateCap > 0)
            std::this_thread::sleep_until(now + std::chrono::microseconds(1000000 / prefs_.frameRateCap));
    }
    saveSettings();
    return exitCode_;
}

}  // namespace

int runDesktop(World& world, const DesktopOptions& options, const DesktopHooks& hooks, std::string& error) {
    if (!displayAvailable(error)) return 2;
    App app(world, options, hooks);
    return app.run(error);
}

}  // namespace platform::desktop
