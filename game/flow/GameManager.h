// The gameplay controller: runs one level of the gameplay scene. It switches on the level's content
// and environment, seats the player (on the jeep for levels 50 to 75), starts the music, runs the
// 60-second countdown from "OK", serves the level's buttons, and shows at most one of the
// completion and failure panels.
#pragma once

#include <string>
#include <vector>

#include "game/checks/LevelScene.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Describe.h"
#include "platform/ui/Widgets.h"

namespace game {

/// Why a level was lost: the index into `GameManager::FailReasons`, the text the failure panel shows.
enum class FailCause : int32_t {
    Unknown,        ///< a report that names no cause (a scene binding, the driver)
    TimeOut,        ///< the countdown ran out
    WrongAnimal,    ///< an animal that is not quarry was killed
    LionAttack,     ///< a charging lion reached the hunter
    Escape,         ///< a runner reached its escape point
    PreyCaught,     ///< a lion caught the animal it was stalking
    TooFewKills,    ///< a kill check found too few kills
    PoacherAtCamp,  ///< the poacher reached the camp
    CarWrecked,     ///< the third barrier wrecked the car
};

class GameManager : public platform::Component {
public:
    static platform::Ref<GameManager> instance;

    std::vector<platform::Ref<platform::SceneObject>> Levels;
    platform::Ref<platform::SceneObject> Player;
    platform::Ref<platform::SceneObject> FPSpLayer;
    platform::Ref<platform::SceneObject> CompletePanal;
    platform::Ref<platform::SceneObject> FailPanal;
    platform::Ref<platform::SceneObject> PausePanal;
    platform::Ref<platform::SceneObject> InstructionPanal;
    platform::Ref<platform::SceneObject> RatePanal;
    int32_t Levelno = 0;
    platform::Ref<platform::SceneObject> RccCarPanal;
    platform::Ref<platform::SceneObject> FPSPanal;
    platform::Ref<platform::SceneObject> RccCam;
    bool isComp = false;
    bool isFail = false;
    bool intruptComp = false;
    /// The scope was up when the level paused (or the bullet camera put it down during the
    /// pause): "Resume" raises it again, so the hunter comes back to the view they left.
    bool scopeOnResume = false;
    std::vector<std::string> Instruction;
    platform::Ref<platform::Text> InstructionText;
    int32_t Env_no = 0;
    std::vector<platform::Ref<platform::SceneObject>> Enviroments;
    platform::Ref<platform::SceneObject> Jeep;
    platform::Ref<platform::Text> m_timerLabel;
    bool m_startTimer = false;
    platform::Ref<platform::AudioSource> Mode2_S;
    platform::Ref<platform::AudioSource> All_Level;

    // What the closing panels tell the player: why the level was lost, and a won level's
    // summary (kills, best shot, time left, score) with its stars.
    std::vector<std::string> FailReasons;  ///< one text per FailCause, in its order
    platform::Ref<platform::Text> FailReasonText;
    platform::Ref<platform::Text> KillsText;
    platform::Ref<platform::Text> BestShotText;
    platform::Ref<platform::Text> TimeLeftText;
    platform::Ref<platform::Text> ScoreText;
    std::vector<platform::Ref<platform::Image>> StarImages;
    const platform::Sprite* StarOn = nullptr;
    const platform::Sprite* StarOff = nullptr;

    // The last level's win ends the campaign: the panel says so under its own title, and its
    // "Next" (which has no level to go on to) becomes the way back to the title screen.
    platform::Ref<platform::Text> CompleteTitle;
    platform::Ref<platform::SceneObject> CampaignLine;  ///< shown on the campaign's end only
    platform::Ref<platform::Text> NextText;
    std::string CampaignTitle;
    std::string CampaignNext;

    // Scene references that no operation reads.
    platform::Ref<platform::SceneObject> Car;
    platform::Ref<platform::Transform> CarStgPt;
    platform::Ref<platform::Transform> PlayerStPt;
    platform::Ref<platform::SceneObject> PreAdPanel;
    platform::Ref<platform::SceneObject> ActionCam;
    platform::Ref<platform::Slider> ZoomingSlider;
    platform::Ref<platform::Image> InsImage;
    const platform::Sprite* instimg = nullptr;
    platform::Ref<platform::SceneObject> CutSceneCam;
    const platform::Sprite* pauseSprite = nullptr;
    const platform::Sprite* CompleteSprite = nullptr;
    const platform::Sprite* FailSprite = nullptr;
    std::string s_minutes;
    std::string s_second;

    void onStart() override;
    void onFrame() override;

    /// The level's objective is met. Advances the ladder on every call, then shows the completion
    /// panel once (or the failure panel, when a wrong animal died before).
    void LevelComp();
    /// The level is lost; nothing changes once a panel shows.
    void LevelFailed();
    /// The level is lost for a reason (a FailCause): the failure panel names it. The first
    /// report that shows the panel sets the reason; later ones change nothing.
    void LevelFailedFor(int32_t cause);
    /// Every button of the level's screens passes its name here.
    void GameManagerUIFunc(const std::string& Btn_name);

    int32_t GetLeftMinutes() const;
    int32_t GetLeftSeconds() const;
    /// The player has pressed "OK": the level's play is under way (the instruction is read, the
    /// countdown started). What moves on its own a set time into the level counts from here.
    bool levelStarted() const { return started_; }

    /// Levels 50 to 75 (as the store numbers them) are driven in the jeep.
    static bool ridesJeep(int32_t level);
    /// The level (counted from 0) whose win ends the campaign: the last of the last mode.
    static bool endsCampaign(int32_t level);
    /// The level won was the campaign's last: its panel tells the player the campaign is over.
    bool campaignComplete() const { return isComp && endsCampaign(Levelno); }
    /// What a level needs of the scene: its content root, its instruction, the jeep it rides.
    static void levelNeeds(LevelScene& scene);

    static void describe(platform::TypeBuilder<GameManager>& d);

private:
    /// The element of a per-level or per-environment list, or null (with a warning) when the
    /// stored number does not index it.
    platform::SceneObject* entry(const std::vector<platform::Ref<platform::SceneObject>>& list, int32_t i,
                                 const char* field);
    void releaseZoom();
    void show(const platform::Ref<platform::SceneObject>& panel, bool shown, const char* field);
    void showFailReason();
    void showSummary();
    void showCampaignEnd();

    platform::Ref<platform::Transform> FPSPlayerStPt;
    int32_t m_startingMinutes = 1;
    int32_t m_seconds = 0;
    double m_leftTime = 0;  // kept in double: a minute of 1/60 s steps sums to the second it should
    bool Stop = false;
    int32_t failCause = 0;  // the FailCause of the report that showed the failure panel
    int32_t stars = 0;      // of the completed level, 1 to 3
    bool started_ = false;  // "OK" was pressed
};

}  // namespace game
