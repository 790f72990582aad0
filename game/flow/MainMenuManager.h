// The main menu: its creation (the ladder, the mode button, the continue rule after "Next"), the
// button dispatcher that moves between its panels, the sound switch, the back action, the quit
// confirmation, the links, the message, the hand-off to the gameplay scene, and the selection
// screens: environment, the five-animal showcase with its gliding camera, and the level panels.
#pragma once

#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Describe.h"
#include "platform/ui/Widgets.h"

namespace game {

class MainMenuManager : public platform::Component {
public:
    static platform::Ref<MainMenuManager> _instance;
    static int32_t Level_num;
    static int32_t Carnum;

    platform::Ref<platform::SceneObject> LevelPanel;
    platform::Ref<platform::SceneObject> MainCanvas;
    platform::Ref<platform::SceneObject> Quite;
    platform::Ref<platform::SceneObject> loading;
    platform::Ref<platform::SceneObject> Mode_Selection_Panel;
    platform::Ref<platform::SceneObject> level_Deer_P, level_Bear_P, level_Lion_P, level_Wolf_P, level_Ele_P;
    platform::Ref<platform::SceneObject> AnimalSelection_Panel;
    int32_t temp = 0;
    const platform::Sprite* MSon = nullptr;
    const platform::Sprite* Msoff = nullptr;
    platform::Ref<platform::Image> Sound_btn;
    platform::Ref<platform::AudioSource> Click;
    platform::Ref<platform::SceneObject> Anima;
    platform::Ref<platform::Button> modeeeeee;
    platform::Ref<platform::SceneObject> Text_file;
    platform::Ref<platform::SceneObject> M_Select_btn;

    std::vector<platform::Ref<platform::SceneObject>> Vehicles;
    std::vector<platform::Ref<platform::SceneObject>> Points;
    platform::Ref<platform::SceneObject> Cam;
    platform::Ref<platform::Text> Name_text;
    std::vector<platform::Ref<platform::SceneObject>> Deer_Enviromnts, Bear_Enviromnts, Lion_Enviromnts,
        Wolf_Enviromnts, Elephant_Enviromnts;
    std::vector<platform::Ref<platform::Button>> Levelbtns;

    // Scene references that no operation reads.
    platform::Ref<platform::SceneObject> CarSel;
    platform::Ref<platform::Transform> Stposition;
    int32_t CarIndex = 0;
    platform::Ref<platform::SceneObject> Sadss;

    void onCreated() override;
    void onStart() override;
    void onFrame() override;

    /// Every button of the menu passes its name here; the click sound plays first.
    void MainMenuFunc(const std::string& btn_name);
    /// A level button: stores the level and loads the gameplay scene a second later.
    void Level(int32_t level);
    /// The delayed step of `Level`.
    void LateInvoke();
    /// Shows the message for one second.
    void ShowMessage();
    /// An environment button: 0, 1 or 2.
    void EnvirmentS(int32_t a);
    /// A showcase step button: +1 or -1.
    void levelsInventroy_explore(int32_t value);
    /// The showcase's confirm button.
    void SelectFun();
    /// The level-button enabling by the unlock ladder.
    void OnLevelSelect();

    static void describe(platform::TypeBuilder<MainMenuManager>& d);

private:
    void BackPressOperation();
    void LevelSelectioBack();
    void Quit();
    void soundSwitch();
    platform::Sequence SMessageDelay();
    void setActive(const platform::Ref<platform::SceneObject>& o, bool on, const char* field);
    void playClick();
    /// The showcase camera closes `share` of its gap to the entry's camera point.
    void glideStep(float share = kGlideShare);
    static constexpr float kGlideShare = 0.06f;  ///< a step, and a sixtieth of a second's glide
    void showName();
    void switchSounds();
    void openLink(const char* setting, const char* button);
    std::vector<platform::Ref<platform::SceneObject>>* environmentGroups(int32_t entry);
    platform::Ref<platform::SceneObject>* levelPanel(int32_t entry);

    bool sound1 = true;
    int32_t index = 0;
};

}  // namespace game
