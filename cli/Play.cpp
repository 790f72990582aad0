// The game's side of the desktop front end: what Escape means on each screen, when the view is
// the hunter's own to look around with and when the player is at the wheel, and the run itself
// (content, progress, the player's settings, services, the first scene, saving on the way out).
#include "cli/Play.h"

#include <iostream>

#include "cli/Runtime.h"
#include "game/GameTypes.h"
#include "game/flow/GameManager.h"
#include "game/flow/MainMenuManager.h"
#include "game/flow/SceneChecks.h"
#include "game/hunt/MyFollowBullet.h"
#include "platform/camera/Camera.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/DesktopSettings.h"
#include "platform/scene/PlayerSettingsFile.h"
#include "platform/system/System.h"

namespace hunt {

namespace {

constexpr const char* kHeadless =
    "; without a window, `hunt run SCRIPT` drives scenario scripts and `hunt autoplay` lets a bot play the levels\n";

bool shown(const platform::Ref<platform::SceneObject>& panel) { return panel && panel->activeInHierarchy(); }

// Escape, where the screen on top has no way back of its own (its cancel button: BACK, NO,
// RESUME, MENU of a closing panel...): in a level it pauses, or resumes when paused (a finished
// level's panel stays as it is, and so does the instruction: only its OK starts the clock, and
// nothing runs yet that a pause would hold); in the menu it is the game's own back button (on the
// title, the QUIT question).
void escape(platform::World&) {
    if (game::GameManager* gm = game::GameManager::instance.get(); gm && gm->isActiveAndEnabled()) {
        if (shown(gm->CompletePanal) || shown(gm->FailPanal) || shown(gm->InstructionPanal)) return;
        gm->GameManagerUIFunc(shown(gm->PausePanal) ? "Resume" : "Pause");
        return;
    }
    if (game::MainMenuManager* mm = game::MainMenuManager::_instance.get(); mm && mm->isActiveAndEnabled()) {
        if (shown(mm->loading)) return;  // the level is on its way: there is nothing to go back to
        mm->MainMenuFunc("Back");
    }
}

// The hunter looks around (pointer captured, mouse turns the view, left button fires) while a
// level runs on foot with none of its panels up; any panel frees the pointer for its buttons.
// At the wheel: a car level runs with the hunter in the car and none of its panels up.
bool driving(platform::World& world) {
    game::GameManager* gm = game::GameManager::instance.get();
    if (!gm || !gm->isActiveAndEnabled() || world.timeScale() < 0.5f) return false;
    if (!gm->FPSpLayer || gm->FPSpLayer->activeInHierarchy()) return false;  // on foot (or on the jeep, looking)
    for (const auto* panel :
         {&gm->InstructionPanal, &gm->PausePanal, &gm->CompletePanal, &gm->FailPanal, &gm->RatePanal})
        if (shown(*panel)) return false;
    return true;
}

bool looking(platform::World& world) {
    game::GameManager* gm = game::GameManager::instance.get();
    if (!gm || !gm->isActiveAndEnabled() || world.timeScale() < 0.5f) return false;
    if (gm->FPSpLayer && !gm->FPSpLayer->activeInHierarchy()) return false;  // on the jeep
    for (const auto* panel :
         {&gm->InstructionPanal, &gm->PausePanal, &gm->CompletePanal, &gm->FailPanal, &gm->RatePanal})
        if (shown(*panel)) return false;
    // the view is the hunter's own, not the bullet camera's
    if (platform::Camera* cam = platform::Camera::current(world); cam && gm->FPSpLayer) {
        const platform::SceneObject& eye = cam->object();
        if (&eye != gm->FPSpLayer.get() && !eye.isDescendantOf(*gm->FPSpLayer)) return false;
    }
    return true;
}

// The bullet camera riding a shot, if one is.
game::MyFollowBullet* ridingBullet(platform::World& world) {
    const platform::TypeInfo* type = world.types().find("MyFollowBullet");
    if (!type) return nullptr;
    for (platform::Component* c : world.componentsOf(*type))
        if (auto* f = static_cast<game::MyFollowBullet*>(c); f->isActiveAndEnabled() && f->following()) return f;
    return nullptr;
}

}  // namespace

int runPlay(const PlayOptions& options) {
    std::string why;
    if (!platform::desktop::displayAvailable(why)) {
        std::cerr << "hunt play: " << why << kHeadless;
        return 2;
    }
    std::string error;
    auto content = platform::Content::load(options.contentDir, error);
    if (!content) {
        std::cerr << "hunt: " << error << '\n';
        return 1;
    }
    warnContentIssues(*content, std::cerr);
    std::string message;
    auto store = openStore(options.storePath, message);
    if (!message.empty()) std::cerr << "hunt play: " << message << '\n';
    if (!store) return 1;

    RuntimeOptions ro;
    ro.content = content;
    ro.types = game::makeTypeRegistry();
    ro.store = std::move(store);
    auto world = makeWorld(std::move(ro));
    // faults met while playing (a save that failed, a fault of the scene data) go to the terminal
    world->warnings().echo = [](const std::string& line) { std::cerr << "hunt play: " << line << '\n'; };
    world->system().setLinkOpener(platform::makeDesktopLinkOpener());
    world->system().onNotice = [](const std::string& text) { std::cerr << "hunt play: " << text << '\n'; };

    platform::desktop::DesktopOptions desk;
    desk.inputScript = options.inputScript;
    desk.screenshotDir = options.screenshotDir;
    desk.contentDir = content->dir();
    if (!options.quality.empty()) {
        if (!platform::desktop::RenderQuality::preset(options.quality, desk.quality)) {
            std::cerr << "hunt play: there is no quality \"" << options.quality << "\"; use low, medium or high\n";
            return 1;
        }
        desk.forceQuality = true;
    }
    desk.gles = options.gles;

    // The player's desktop settings, apart from the game's progress: their own file, read before
    // the window opens (it opens fullscreen, at the quality chosen). A script plays with the
    // defaults and writes nothing, unless it names a file.
    platform::PlayerSettings& settings = platform::PlayerSettings::of(*world);
    platform::desktop::defineDesktopSettings(settings);
    if (options.settingsPath != ":memory:" && (options.inputScript.empty() || !options.settingsPath.empty())) {
        desk.settingsPath = options.settingsPath.empty() ? platform::defaultPlayerSettingsPath() : options.settingsPath;
        std::string said;
        platform::loadPlayerSettings(desk.settingsPath, settings, said);
        if (!said.empty()) std::cerr << "hunt play: " << said << '\n';
    }
    platform::desktop::DesktopHooks hooks;
    hooks.start = [](platform::World& w) {
        if (!w.loadSceneNow(0)) {
            std::cerr << "hunt play: the first scene of the content cannot be loaded\n";
            return false;
        }
        // a boot scene that can never hand over leaves the player on the splash screen: say why
        for (const game::SceneFault& f : game::checkBootScene(w))
            std::cerr << "hunt play: scenes/" << w.activeSceneName()
                      << ".json: " << (f.objectPath.empty() ? "" : f.objectPath + ": ")
                      << (f.field.empty() ? "" : f.field + ": ") << f.message << '\n';
        return true;
    };
    hooks.escape = escape;
    hooks.looking = looking;
    hooks.driving = driving;
    // the ride is cut short by a press, unless a panel is up: its buttons take the press
    hooks.skippable = [](platform::World& w) {
        if (game::GameManager* gm = game::GameManager::instance.get())
            for (const auto* panel : {&gm->PausePanal, &gm->CompletePanal, &gm->FailPanal, &gm->RatePanal})
                if (shown(*panel)) return false;
        return ridingBullet(w) != nullptr;
    };
    hooks.skip = [](platform::World& w) {
        if (game::MyFollowBullet* f = ridingBullet(w)) f->Skip();
    };
    int status = platform::desktop::runDesktop(*world, desk, hooks, error);
    if (status == 2) {
        std::cerr << "hunt play: " << error << kHeadless;
        return 2;
    }
    if (!error.empty()) std::cerr << "hunt play: " << error << '\n';
    world->store().saveBeforeExit();  // the progress of a normal quit is kept
    if (!world->store().lastError().empty()) {
        std::cerr << "hunt play: " << world->store().lastError() << '\n';
        if (status == 0) status = 1;
    }
    return status;
}

}  // namespace hunt
