/*
 * Runs the menu as a set of panels switched on and off by button names, with the player's choices
 * passed on through the store. The usual path is `MainMenuFunc` to the mode panel, `EnvirmentS` to
 * the showcase, `SelectFun` to a level panel and `Level` to the gameplay scene. `index` is the
 * showcase entry shared by the camera, name, sounds, environment groups and level panels, so their
 * lists must keep the same animal order. A missing scene reference is in most places reported with
 * `sceneFault`, and the rest of the action goes on.
 */
#include "game/flow/MainMenuManager.h"

#include <algorithm>
#include <cmath>

#include "game/ads/AdsManager.h"
#include "game/flow/Progress.h"
#include "game/flow/VehicleProperty.h"
#include "platform/audio/AudioSystem.h"

namespace game {

using platform::Ref;
using platform::SceneObject;
using platform::Sequence;

Ref<MainMenuManager> MainMenuManager::_instance;
int32_t MainMenuManager::Level_num = 0;
int32_t MainMenuManager::Carnum = 0;

namespace {
// Reports the missing controller itself and returns null, so a caller just tests the result and
// skips its ad calls.
AdsManager* ads(const platform::Component& c) {
    AdsManager* a = AdsManager::instance.get();
    if (!a)
        c.sceneFault("AdsManager.instance", "there is no ad controller (the boot scene did not run); ads are skipped");
    return a;
}
}  // namespace

// `field` serves the fault message alone; it does not choose the object, so it must be kept in
// step with `o` by hand.
void MainMenuManager::setActive(const Ref<SceneObject>& o, bool on, const char* field) {
    if (SceneObject* obj = o.get()) obj->setActive(on);
    else sceneFault(field, "is not set; it cannot be shown or hidden");
}

void MainMenuManager::playClick() {
    if (platform::AudioSource* click = Click.get()) click->play();
    else sceneFault("Click", "is not set; buttons make no sound");
}

// ------------------------------------------------------------------ creation and start

void MainMenuManager::onCreated() {
    // An instance already referenced keeps its place; a later menu does not replace it.
    if (!_instance) _instance = Ref<MainMenuManager>(this);
    platform::Store& store = world().store();
    // The level chosen last decides here, not the open counts of the ladder: level 10 leaves the
    // mode button as it is, level 11 enables it and hides `M_Select_btn`.
    if (store.readInt(progress::kLevelsNo) > 10) {
        if (modeeeeee) modeeeeee->interactable = true;
        else sceneFault("modeeeeee", "is not set; the mode button cannot open");
        setActive(M_Select_btn, false, "M_Select_btn");
    }
    // This must come before the level buttons are read, since a mode key still at 0 would leave
    // all five buttons of its mode off.
    progress::initialiseLadder(store);
    if (store.readInt(progress::kContinue) == 1) {
        int32_t last = store.readInt(progress::kLevelsNo);
        // Levels 5, 10 and so on up to 75 end a mode. A stored 7 goes on to level 8 and 74 to 75,
        // while 5 or 75 leads to the mode selection; the lower bound keeps out 0, which stands for
        // no level.
        if (last >= 1 && last <= 74 && last % 5 != 0) {
            // the next level of the same mode follows at once
            temp = last + 1;
            // `Level` writes the new number to "Levels_no" itself, so after a continue from 7 the
            // store holds 8.
            Level(last + 1);
            setActive(MainCanvas, false, "MainCanvas");
        } else {
            // the last level of a mode (or no level): back to the mode selection
            setActive(Mode_Selection_Panel, true, "Mode_Selection_Panel");
            setActive(MainCanvas, false, "MainCanvas");
        }
        // The request is used up on both branches; left at 1, it would skip the title again at the
        // next creation of the menu.
        store.writeInt(progress::kContinue, 0);
    }
}

void MainMenuManager::onStart() {
    // The menu sets its own speed and pointer state here instead of relying on what was set before
    // it.
    world().setTimeScale(1);
    world().system().setPointerVisible(true);
    world().system().setPointerLocked(false);
    if (AdsManager* a = ads(*this)) {
        a->hideAllAdmobBanners();
        a->showAdMobBannerTopLeft();
        a->showAdMobBannerTopRight();
    }
}

// ------------------------------------------------------------------ the dispatcher

void MainMenuManager::MainMenuFunc(const std::string& btn_name) {
    // The chain compares exact, case-sensitive names. A name that matches none of them still plays
    // the click and changes nothing else.
    playClick();
    if (btn_name == "Play") {
        setActive(MainCanvas, false, "MainCanvas");
        setActive(Mode_Selection_Panel, true, "Mode_Selection_Panel");
    } else if (btn_name == "Sound") {
        soundSwitch();
    } else if (btn_name == "Rate") {
        openLink("links.rate", "Rate");
    } else if (btn_name == "Quit") {
        setActive(Quite, true, "Quite");
    } else if (btn_name == "Yes") {
        world().system().quit();
    } else if (btn_name == "No") {
        setActive(Quite, false, "Quite");
    } else if (btn_name == "Back") {
        BackPressOperation();
    } else if (btn_name == "ModeSelect") {
        // This way into the animal panel stores no environment and leaves `Anima` as it is, unlike
        // `EnvirmentS`, which does both.
        setActive(Mode_Selection_Panel, false, "Mode_Selection_Panel");
        setActive(AnimalSelection_Panel, true, "AnimalSelection_Panel");
    } else if (btn_name == "MBack") {
        setActive(Mode_Selection_Panel, false, "Mode_Selection_Panel");
        setActive(MainCanvas, true, "MainCanvas");
    } else if (btn_name == "ABack") {
        setActive(AnimalSelection_Panel, false, "AnimalSelection_Panel");
        setActive(Mode_Selection_Panel, true, "Mode_Selection_Panel");
        // `Anima` goes with the animal panel: `EnvirmentS` shows it, so leaving for the mode
        // selection must hide it again.
        setActive(Anima, false, "Anima");
    } else if (btn_name == "DBack" || btn_name == "BBack" || btn_name == "LionBack" || btn_name == "WBack" ||
               btn_name == "EleBack") {
        // The outer condition admits just five names, so the last arm can stand for "EleBack"
        // without a test. A new back button needs both its name in that condition and an arm here.
        const Ref<SceneObject>& panel = btn_name == "DBack"      ? level_Deer_P
                                        : btn_name == "BBack"    ? level_Bear_P
                                        : btn_name == "LionBack" ? level_Lion_P
                                        : btn_name == "WBack"    ? level_Wolf_P
                                                                 : level_Ele_P;
        setActive(panel, false, "level panel");
        setActive(AnimalSelection_Panel, true, "AnimalSelection_Panel");
        // `SelectFun` hid `Anima` on the way into the level panel; going back restores it.
        setActive(Anima, true, "Anima");
    } else if (btn_name == "PP") {
        openLink("links.privacy", "PP");
    }
}

// `setting` is the key the address is read from, and `button` names the source in the fault. The
// error text comes back through `err`, which is read when `openUrl` returns false.
void MainMenuManager::openLink(const char* setting, const char* button) {
    std::string url = world().settings().getString(setting);
    std::string err;
    if (!world().system().openUrl(url, err)) sceneFault(button, err + " (the setting " + setting + ")");
}

void MainMenuManager::soundSwitch() {
    // `sound1` is true while sound is on. The listener is paused or resumed even without a
    // `Sound_btn`; the missing picture is reported once, after the switch.
    if (sound1) {
        if (Sound_btn) Sound_btn->sprite = Msoff;
        sound1 = false;
        platform::AudioSystem::of(world()).setListenerPaused(true);
    } else {
        if (Sound_btn) Sound_btn->sprite = MSon;
        sound1 = true;
        platform::AudioSystem::of(world()).setListenerPaused(false);
    }
    if (!Sound_btn) sceneFault("Sound_btn", "is not set; the switch's picture does not change");
}

// A shown level panel takes precedence and returns to the title. On the title, the first back
// opens the quit confirmation and the next one closes it, so back alone does not leave the game.
// When neither `LevelPanel` nor `MainCanvas` is active, nothing happens.
void MainMenuManager::BackPressOperation() {
    // `activeInHierarchy` also takes the parents into account, so a panel under a hidden parent
    // does not count as shown.
    bool levelPanel = LevelPanel && LevelPanel->activeInHierarchy();
    bool title = MainCanvas && MainCanvas->activeInHierarchy();
    bool quitShown = Quite && Quite->activeInHierarchy();
    if (levelPanel) {
        LevelSelectioBack();
    } else if (title && !quitShown) {
        Quit();
    } else if (title && quitShown) {
        setActive(Quite, false, "Quite");
    }
}

void MainMenuManager::LevelSelectioBack() {
    setActive(LevelPanel, false, "LevelPanel");
    setActive(MainCanvas, true, "MainCanvas");
}

void MainMenuManager::Quit() { setActive(Quite, true, "Quite"); }

void MainMenuManager::ShowMessage() { startSequence(SMessageDelay()); }

// The sequence is suspended at the wait while the menu keeps running; the message is hidden when
// it resumes a second later.
Sequence MainMenuManager::SMessageDelay() {
    setActive(Text_file, true, "Text_file");
    co_await platform::waitSeconds(1);
    setActive(Text_file, false, "Text_file");
}

// ------------------------------------------------------------------ the hand-off to gameplay

void MainMenuManager::Level(int32_t level) {
    // The number counts from 1 and is stored without a range check; `progress::chosenLevel` turns
    // it into an index from 0. It is stored before the scene load is scheduled, so the choice is
    // in place when gameplay begins.
    playClick();
    Level_num = level;
    world().log().write(std::to_string(Level_num));
    world().store().writeInt(progress::kLevelsNo, Level_num);
    setActive(loading, true, "loading");
    // Without an ad controller this block is skipped and the scene load below is still scheduled.
    if (AdsManager* a = ads(*this)) {
        a->showAdmobInterstitial();
        a->showAdMobRectangleBannerBottomLeft();
        a->showAdMobRectangleBannerBottomRight();
    }
    // The call is scheduled by name, so renaming `LateInvoke` means changing this string, the one
    // in its own cancel call and the one in `describe`. The second's delay leaves the loading
    // panel on screen before the scene changes.
    invoke("LateInvoke", 1);
}

// The cancel by name is meant for calls still pending, such as one from a second level press
// within the same second.
void MainMenuManager::LateInvoke() {
    world().loadScene("GamePlay");
    cancelInvoke("LateInvoke");
}

// ------------------------------------------------------------------ the selection screens

void MainMenuManager::EnvirmentS(int32_t a) {
    playClick();
    // `SelectFun` reads this number back to pick the environment group. A value outside 0 to 2 is
    // stored all the same, and the groups then stay as they are.
    world().store().writeInt(progress::kEnvironment, a);
    world().store().save();
    setActive(AnimalSelection_Panel, true, "AnimalSelection_Panel");
    setActive(Mode_Selection_Panel, false, "Mode_Selection_Panel");
    setActive(Anima, true, "Anima");
}

void MainMenuManager::glideStep(float share) {
    if (index < 0 || static_cast<size_t>(index) >= Points.size() || !Points[static_cast<size_t>(index)] || !Cam) {
        sceneFault("Points[" + std::to_string(index) + "]",
                   "no camera point for this entry (or no Cam); the camera stays");
        return;
    }
    platform::Transform& cam = Cam->transform();
    platform::Vec3 target = Points[static_cast<size_t>(index)]->transform().position();
    cam.setPosition(cam.position() + (target - cam.position()) * share);
}

// Runs each frame as well as after a step, so a change to an entry's `Name` shows on the next
// frame.
void MainMenuManager::showName() {
    if (index < 0 || static_cast<size_t>(index) >= Vehicles.size() || !Vehicles[static_cast<size_t>(index)]) {
        sceneFault("Vehicles[" + std::to_string(index) + "]", "no showcase entry here; its name is not shown");
        return;
    }
    auto* entry = Vehicles[static_cast<size_t>(index)]->getComponent<VehicleProperty>();
    if (!entry) {
        sceneFault("Vehicles[" + std::to_string(index) + "]",
                   "the entry has no VehicleProperty; its name is not shown");
        return;
    }
    if (Name_text) Name_text->text = entry->Name;
    else sceneFault("Name_text", "is not set; the entry's name is not shown");
}

void MainMenuManager::onFrame() {
    // the camera closes 6 % of the gap every sixtieth of a second, whatever the frame rate: a
    // slow frame closes as much as the fast frames it stands for would have
    const float dt = std::max(0.0f, world().deltaTime());
    // The gap left is 0.94 to the power of the sixtieths passed. A frame of 1/30 s leaves 0.94 *
    // 0.94 = 0.8836 and so closes about 11.6 %, the same as two frames of 1/60 s.
    glideStep(1.0f - std::pow(1.0f - kGlideShare, dt * 60.0f));
    showName();
}

// Works on entries 0 to 4 and enables the sound of the current one alone. A showcase with fewer
// entries gets a fault for each missing one, and an `index` past 4 changes no sound.
void MainMenuManager::switchSounds() {
    if (index < 0 || index > 4) return;
    for (int32_t i = 0; i < 5; ++i) {
        SceneObject* entry =
            static_cast<size_t>(i) < Vehicles.size() ? Vehicles[static_cast<size_t>(i)].get() : nullptr;
        auto* sound = entry ? entry->getComponent<platform::AudioSource>() : nullptr;
        if (sound) sound->setEnabled(i == index);
        else
            sceneFault("Vehicles[" + std::to_string(i) + "]",
                       "the entry has no audio source; its sound is not switched");
    }
    // The state machine of entry 3 runs while that entry is shown and stops on entry 4. Other
    // entries leave it as it was, so going from 3 to 2 does not stop it.
    if (index == 3 || index == 4) {
        SceneObject* wolf = Vehicles.size() > 3 ? Vehicles[3].get() : nullptr;
        auto* sm = wolf ? wolf->getComponent<platform::StateMachine>() : nullptr;
        if (sm) sm->setEnabled(index == 3);
        else sceneFault("Vehicles[3]", "the entry has no animation state machine; it is not switched");
    }
}

void MainMenuManager::levelsInventroy_explore(int32_t value) {
    // `n` is the last valid index. For an empty list it is -1, and the wrap below then settles on
    // index 0, which the later bounds checks catch.
    const int32_t n = static_cast<int32_t>(Vehicles.size()) - 1;
    playClick();
    // the sum is taken in 64 bits: a step near the integer limit wraps like any other step
    // past the end, instead of overflowing
    int64_t next = index;
    // An index already outside the list is not stepped; it falls straight into the wrap below.
    if (index >= 0 && index <= n) next += value;
    // Wrapping goes to the opposite end and is not a modulo. With five entries, +1 from 4 gives 0
    // and -1 from 0 gives 4, but +4 from 3 also gives 0, not 2.
    if (next > n) {
        index = 0;
    } else if (next < 0) {
        index = n;
    } else {
        index = static_cast<int32_t>(next);
    }
    // Moves the camera one 6 % step at once towards the new entry; `onFrame` glides the rest of
    // the way.
    glideStep();
    if (index >= 0 && static_cast<size_t>(index) < Vehicles.size() && Vehicles[static_cast<size_t>(index)])
        Vehicles[static_cast<size_t>(index)]->setActive(true);  // no entry is ever hidden here
    world().store().writeInt(progress::kShowcaseEntry, index);
    world().log().write("index : " + std::to_string(index));
    showName();
    switchSounds();
}

// Null stands for an entry outside 0 to 4. The pointer leads to the member list itself, not to a
// copy.
std::vector<Ref<SceneObject>>* MainMenuManager::environmentGroups(int32_t entry) {
    switch (entry) {
        case 0: return &Deer_Enviromnts;
        case 1: return &Bear_Enviromnts;
        case 2: return &Lion_Enviromnts;
        case 3: return &Wolf_Enviromnts;
        case 4: return &Elephant_Enviromnts;
        default: return nullptr;
    }
}

// Numbers the entries as `environmentGroups` does; a sixth animal needs a case in both and a wider
// range check in `SelectFun`.
Ref<SceneObject>* MainMenuManager::levelPanel(int32_t entry) {
    switch (entry) {
        case 0: return &level_Deer_P;
        case 1: return &level_Bear_P;
        case 2: return &level_Lion_P;
        case 3: return &level_Wolf_P;
        case 4: return &level_Ele_P;
        default: return nullptr;
    }
}

// The level buttons are set before the panel holding them appears, so it opens with the right ones
// enabled. An `index` outside 0 to 4 stops after that, with the animal panel still shown.
void MainMenuManager::SelectFun() {
    setActive(Anima, false, "Anima");
    OnLevelSelect();
    if (index < 0 || index > 4) return;
    // The range check just above makes this dereference valid, since `levelPanel` returns null for
    // other entries; the same holds for `environmentGroups` below.
    setActive(*levelPanel(index), true, "level panel");
    int32_t env = world().store().readInt(progress::kEnvironment);
    if (env >= 0 && env <= 2) {
        auto& groups = *environmentGroups(index);
        // All three groups must exist as list slots because the loop below indexes 0 to 2. An
        // empty reference in a slot is skipped.
        if (groups.size() < 3) {
            sceneFault("Enviromnts of entry " + std::to_string(index),
                       "fewer than three environment groups; they are left as they are");
        } else {
            // the shown group first, then the others off
            if (groups[static_cast<size_t>(env)]) groups[static_cast<size_t>(env)]->setActive(true);
            for (int32_t g = 0; g < 3; ++g)
                if (g != env && groups[static_cast<size_t>(g)]) groups[static_cast<size_t>(g)]->setActive(false);
        }
    }
    setActive(AnimalSelection_Panel, false, "AnimalSelection_Panel");
}

// `Levelbtns` must be in level order, five to a mode, because the ladder addresses buttons by
// position: the first level of mode 3 is index 10. Each button is first turned off and may then be
// turned on, so a missing one can be reported twice.
void MainMenuManager::OnLevelSelect() {
    progress::readLadder(world().store(), Levelbtns.size(), [this](size_t i, bool on) {
        if (platform::Button* b = Levelbtns[i].get()) b->interactable = on;
        else sceneFault("Levelbtns[" + std::to_string(i) + "]", "the level button is missing; it is skipped");
    });
}

void MainMenuManager::describe(platform::TypeBuilder<MainMenuManager>& d) {
    d.staticField("_instance", &MainMenuManager::_instance)
        .staticField("Level_num", &MainMenuManager::Level_num)
        .staticField("Carnum", &MainMenuManager::Carnum);
    d.field("LevelPanel", &MainMenuManager::LevelPanel)
        .field("MainCanvas", &MainMenuManager::MainCanvas)
        .field("Quite", &MainMenuManager::Quite)
        .field("loading", &MainMenuManager::loading)
        .field("Mode_Selection_Panel", &MainMenuManager::Mode_Selection_Panel)
        .field("level_Deer_P", &MainMenuManager::level_Deer_P)
        .field("level_Bear_P", &MainMenuManager::level_Bear_P)
        .field("level_Lion_P", &MainMenuManager::level_Lion_P)
        .field("level_Wolf_P", &MainMenuManager::level_Wolf_P)
        .field("level_Ele_P", &MainMenuManager::level_Ele_P)
        .field("AnimalSelection_Panel", &MainMenuManager::AnimalSelection_Panel)
        .field("temp", &MainMenuManager::temp)
        .field("MSon", &MainMenuManager::MSon)
        .field("Msoff", &MainMenuManager::Msoff)
        .internal("sound1", &MainMenuManager::sound1)
        .field("Sound_btn", &MainMenuManager::Sound_btn)
        .field("Click", &MainMenuManager::Click)
        .field("Anima", &MainMenuManager::Anima)
        .field("modeeeeee", &MainMenuManager::modeeeeee)
        .field("Text_file", &MainMenuManager::Text_file)
        .field("M_Select_btn", &MainMenuManager::M_Select_btn)
        .field("Vehicles", &MainMenuManager::Vehicles)
        .internal("index", &MainMenuManager::index)
        .field("Points", &MainMenuManager::Points)
        .field("Cam", &MainMenuManager::Cam)
        .field("Name_text", &MainMenuManager::Name_text)
        .field("Deer_Enviromnts", &MainMenuManager::Deer_Enviromnts)
        .field("Bear_Enviromnts", &MainMenuManager::Bear_Enviromnts)
        .field("Lion_Enviromnts", &MainMenuManager::Lion_Enviromnts)
        .field("Wolf_Enviromnts", &MainMenuManager::Wolf_Enviromnts)
        .field("Elephant_Enviromnts", &MainMenuManager::Elephant_Enviromnts)
        .field("Levelbtns", &MainMenuManager::Levelbtns)
        .field("CarSel", &MainMenuManager::CarSel)
        .field("Stposition", &MainMenuManager::Stposition)
        .field("CarIndex", &MainMenuManager::CarIndex)
        .field("Sadss", &MainMenuManager::Sadss);
    // The string "LateInvoke" here must match the one `Level` passes to `invoke`.
    d.method("MainMenuFunc", &MainMenuManager::MainMenuFunc)
        .method("Level", &MainMenuManager::Level)
        .method("LateInvoke", &MainMenuManager::LateInvoke)
        .method("ShowMessage", &MainMenuManager::ShowMessage)
        .method("EnvirmentS", &MainMenuManager::EnvirmentS)
        .method("levelsInventroy_explore", &MainMenuManager::levelsInventroy_explore)
        .method("SelectFun", &MainMenuManager::SelectFun)
        .method("OnLevelSelect", &MainMenuManager::OnLevelSelect);
    d.internalMethod("BackPressOperation", &MainMenuManager::BackPressOperation)
        .internalMethod("LevelSelectioBack", &MainMenuManager::LevelSelectioBack)
        .internalMethod("Quit", &MainMenuManager::Quit);
}

}  // namespace game
