#include "game/flow/GameManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/ads/AdsManager.h"
#include "game/flow/HuntTally.h"
#include "game/flow/Progress.h"
#include "platform/kit/Kit.h"
#include "platform/nav/Navigation.h"

namespace game {

using platform::Image;
using platform::Ref;
using platform::SceneObject;
using platform::Text;

Ref<GameManager> GameManager::instance;

namespace {
/// Within this many metres of the player the animals avoid each other with the full care:
/// wider than the open sight's useful range, so the coarser avoidance is only ever far off.
constexpr float kFineAvoidance = 50.0f;

// The numeric format "00": at least two digits.
std::string twoDigits(int32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

// A level can end while it is paused (an escort's last drop-off counts in real time): its
// closing panel then takes the place of the pause panel. The time scale stays as the pause set
// it; every way out of the closing panel loads a scene, which sets it back.
void hidePauseFor(const Ref<SceneObject>& pause, const Ref<SceneObject>& closing) {
    if (SceneObject* p = pause.get(); p && closing) p->setActive(false);
}
}  // namespace

SceneObject* GameManager::entry(const std::vector<Ref<SceneObject>>& list, int32_t i, const char* field) {
    if (i < 0 || static_cast<size_t>(i) >= list.size()) {
        sceneFault(
            std::string(field) + "[" + std::to_string(i) + "]",
            "the stored number does not index this list of " + std::to_string(list.size()) + "; the step is skipped");
        return nullptr;
    }
    SceneObject* o = list[static_cast<size_t>(i)].get();
    if (!o) sceneFault(std::string(field) + "[" + std::to_string(i) + "]", "the entry is empty; the step is skipped");
    return o;
}

void GameManager::show(const Ref<SceneObject>& panel, bool shown, const char* field) {
    if (SceneObject* p = panel.get()) {
        p->setActive(shown);
    } else {
        sceneFault(field, "is not set; the panel cannot be shown or hidden");
    }
}

void GameManager::onStart() {
    if (!instance) instance = Ref<GameManager>(this);
    Stop = true;
    // A level restarted from the pause panel runs at normal speed, and starts with the scope
    // down (the kit's flag outlives the scene that raised it).
    world().setTimeScale(1);
    platform::ShootingKit::of(world()).setScopeZoomed(false);

    platform::Store& store = world().store();
    Env_no = store.readInt(progress::kEnvironment);
    Levelno = progress::chosenLevel(store);

    if (Levelno >= 0 && static_cast<size_t>(Levelno) < Instruction.size()) {
        if (InstructionText) {
            InstructionText->text = Instruction[static_cast<size_t>(Levelno)];
        } else {
            sceneFault("InstructionText", "is not set; the level's instruction is not shown");
        }
    } else {
        sceneFault("Instruction[" + std::to_string(Levelno) + "]", "no instruction for this level; none is shown");
    }

    if (SceneObject* level = entry(Levels, Levelno, "Levels")) level->setActive(true);
    if (SceneObject* env = entry(Enviroments, Env_no, "Enviroments")) env->setActive(true);

    if (ridesJeep(Levelno)) {
        if (SceneObject* jeep = Jeep.get()) {
            jeep->setActive(true);
            if (SceneObject* player = FPSpLayer.get()) player->setParent(jeep, true);
        } else {
            sceneFault("Jeep", "is not set; the player stays on foot");
        }
        if (Mode2_S) Mode2_S->play();
        else sceneFault("Mode2_S", "is not set; no music plays");
    } else {
        if (All_Level) All_Level->play();
        else sceneFault("All_Level", "is not set; no music plays");
    }

    if (SceneObject* start = world().findWithTag("FPSStartingPoint")) {
        FPSPlayerStPt = Ref<platform::Transform>(&start->transform());
        if (SceneObject* player = FPSpLayer.get()) {
            player->transform().setPosition(start->transform().position());
            // a rider sits facing the way the jeep drives, looking out over its bonnet; on foot
            // the hunter looks the way the start point does
            SceneObject* jeep = ridesJeep(Levelno) ? Jeep.get() : nullptr;
            player->transform().setRotation(jeep ? jeep->transform().rotation() : start->transform().rotation());
        } else {
            sceneFault("FPSpLayer", "is not set; nobody is seated at the start point");
        }
    } else {
        sceneFault("FPSPlayerStPt", "no active object is tagged \"FPSStartingPoint\"; the player stays where it is");
    }

    if (AdsManager* ads = AdsManager::instance.get()) {
        ads->hideAllAdmobBanners();
        ads->showAdMobBannerTopRight();
    } else {
        sceneFault("AdsManager.instance",
                   "there is no ad controller (the boot scene did not run); banners are skipped");
    }
}

int32_t GameManager::GetLeftMinutes() const { return static_cast<int32_t>(std::floor(m_leftTime / 60.0)); }

int32_t GameManager::GetLeftSeconds() const { return static_cast<int32_t>(std::floor(std::fmod(m_leftTime, 60.0))); }

void GameManager::onFrame() {
    // the animals near the player avoid each other with care, the far ones more cheaply
    // (on foot the first-person player, else whoever drives)
    SceneObject* p = FPSpLayer.get();
    if (!p || !p->activeInHierarchy()) p = Player.get();
    if (p) platform::Navigation::of(world()).setFocus(p->transform().position(), kFineAvoidance);
    if (!m_startTimer || !(m_leftTime > 0)) return;
    m_leftTime -= world().deltaTime();
    m_startingMinutes = GetLeftMinutes();
    m_seconds = GetLeftSeconds();
    if (m_leftTime > 0) {
        if (m_timerLabel) m_timerLabel->text = twoDigits(m_startingMinutes) + ":" + twoDigits(m_seconds);
        return;
    }
    if (m_timerLabel) m_timerLabel->text = "00 : 00";
    m_startTimer = false;
    if (Stop) {
        if (GameManager* gm = instance.get()) gm->LevelFailedFor(static_cast<int32_t>(FailCause::TimeOut));
        Stop = false;
    }
}

void GameManager::releaseZoom() {
    platform::ShootingKit& kit = platform::ShootingKit::of(world());
    if (kit.scopeZoomed()) kit.toggleZoom();
}

void GameManager::LevelComp() {
    progress::advanceLadder(world().store(), world().log(), Levelno);
    if (intruptComp) {
        LevelFailedFor(static_cast<int32_t>(FailCause::WrongAnimal));
        return;
    }
    if (isComp || isFail) return;
    platform::ShootingKit& kit = platform::ShootingKit::of(world());
    if (kit.scopeZoomed()) {
        kit.toggleZoom();
        kit.setScopeZoomed(false);
    }
    showSummary();
    if (endsCampaign(Levelno)) showCampaignEnd();
    show(CompletePanal, true, "CompletePanal");
    hidePauseFor(PausePanal, CompletePanal);
    isComp = true;
    m_startTimer = false;  // the clock stops with the level: the panel's time left is what it shows
}

void GameManager::LevelFailed() {
    if (isComp || isFail) return;
    releaseZoom();
    showFailReason();
    show(FailPanal, true, "FailPanal");
    hidePauseFor(PausePanal, FailPanal);
    isFail = true;
    m_startTimer = false;  // a lost level's clock stops where it was
}

void GameManager::LevelFailedFor(int32_t cause) {
    if (isComp || isFail) return;
    failCause = cause;
    LevelFailed();
}

void GameManager::showFailReason() {
    Text* label = FailReasonText.get();
    if (!label) return;  // a failure panel without a reason line
    if (failCause >= 0 && static_cast<size_t>(failCause) < FailReasons.size()) {
        label->text = FailReasons[static_cast<size_t>(failCause)];
    } else {
        sceneFault("FailReasons[" + std::to_string(failCause) + "]",
                   "no text for this cause; the reason line stays empty");
        label->text.clear();
    }
}

void GameManager::showSummary() {
    const double left = std::max(0.0, m_leftTime);
    stars = progress::starsFor(left);
    if (Levelno >= 0) progress::recordStars(world().store(), Levelno, stars);

    // the roster's kills, and the score overlay the kills went to
    const HuntTally* tally = HuntTally::of(world());
    const HuntTotals hunt = tally ? tally->totals(world()) : HuntTotals{};
    const int secs = static_cast<int>(std::floor(left));
    // A level won without the hunter ever on foot (an escort) has no kills or score to tell:
    // dashes, as for a best shot never made, not noughts that read as a hunt gone wrong.
    const SceneObject* hunter = FPSpLayer.get();
    const bool hunted = !hunter || hunter->activeInHierarchy() || hunt.kills > 0 || hunt.score > 0;
    if (KillsText) KillsText->text = hunted ? std::to_string(hunt.kills) : "-";
    if (BestShotText)
        BestShotText->text =
            hunt.scored && hunt.bestDistance > 0 ? std::to_string(static_cast<int>(hunt.bestDistance)) + " m" : "-";
    if (TimeLeftText) TimeLeftText->text = std::to_string(secs / 60) + ":" + twoDigits(secs % 60);
    if (ScoreText) ScoreText->text = hunted ? std::to_string(hunt.score) : "-";
    for (size_t i = 0; i < StarImages.size(); ++i)
        if (Image* star = StarImages[i].get()) star->sprite = static_cast<int32_t>(i) < stars ? StarOn : StarOff;
}

void GameManager::showCampaignEnd() {
    if (CompleteTitle && !CampaignTitle.empty()) CompleteTitle->text = CampaignTitle;
    if (NextText && !CampaignNext.empty()) NextText->text = CampaignNext;
    if (SceneObject* line = CampaignLine.get()) line->setActive(true);
    else sceneFault("CampaignLine", "is not set; the campaign's end is not told");
}

void GameManager::GameManagerUIFunc(const std::string& Btn_name) {
    if (Btn_name == "Restart") {
        world().loadScene(world().activeSceneName());
    } else if (Btn_name == "Menu") {
        world().loadScene(1);
    } else if (Btn_name == "Pause") {
        // The pause button stays on screen beside the closing panels: a level that is over has
        // nothing left to pause, and its panel stays the only one shown.
        if (isComp || isFail) return;
        scopeOnResume = scopeOnResume || platform::ShootingKit::of(world()).scopeZoomed();
        releaseZoom();
        show(PausePanal, true, "PausePanal");
        world().setTimeScale(0.001f);
    } else if (Btn_name == "Resume") {
        show(PausePanal, false, "PausePanal");
        world().setTimeScale(1);
        platform::ShootingKit& kit = platform::ShootingKit::of(world());
        if (scopeOnResume && !isComp && !isFail && !kit.scopeZoomed())
            if (platform::Rifle* rifle = kit.rifle(); rifle && rifle->isActiveAndEnabled()) rifle->toggleZoom();
        scopeOnResume = false;
    } else if (Btn_name == "Review") {
        std::string err;
        std::string url = world().settings().getString("links.review");
        if (!world().system().openUrl(url, err)) sceneFault("Review", err);
        show(RatePanal, false, "RatePanal");
    } else if (Btn_name == "Later") {
        show(RatePanal, false, "RatePanal");
    } else if (Btn_name == "Next") {
        // after the campaign's last win there is no next level: the title screen follows, not
        // the mode selection a finished mode goes back to
        if (!campaignComplete()) world().store().writeInt(progress::kContinue, 1);
        world().loadScene("MainMenu");
    } else if (Btn_name == "OK") {
        show(InstructionPanal, false, "InstructionPanal");
        started_ = true;
        m_startTimer = true;
        m_startingMinutes = 1;
        m_seconds = 0;
        m_leftTime = 60;
    }
}

// Levelno - 50 taken as unsigned is at most 25 just for levels 50 to 75.
bool GameManager::ridesJeep(int32_t level) { return static_cast<uint32_t>(level) - 50u <= 25u; }

bool GameManager::endsCampaign(int32_t level) { return level == progress::kLevels - 1; }

void GameManager::levelNeeds(LevelScene& s) {
    GameManager* gm = s.findAnywhere<GameManager>();
    if (!gm) return;
    const std::string gmPath = gm->object().path();
    const int n = s.level();
    if (!s.root()) s.fault(gmPath, LevelScene::at("Levels", n), "is missing: " + s.name() + " has no content root");
    if (static_cast<size_t>(n) >= gm->Instruction.size() || gm->Instruction[static_cast<size_t>(n)].empty())
        s.fault(gmPath, LevelScene::at("Instruction", n), "is missing: " + s.name() + " shows no instruction");
    if (ridesJeep(n) && !gm->Jeep) s.fault(gmPath, "Jeep", "is not set: " + s.name() + " rides the jeep");
}

void GameManager::describe(platform::TypeBuilder<GameManager>& d) {
    d.staticField("instance", &GameManager::instance);
    d.field("Levels", &GameManager::Levels)
        .internal("FPSPlayerStPt", &GameManager::FPSPlayerStPt)
        .field("Player", &GameManager::Player)
        .field("FPSpLayer", &GameManager::FPSpLayer)
        .field("CompletePanal", &GameManager::CompletePanal)
        .field("FailPanal", &GameManager::FailPanal)
        .field("PausePanal", &GameManager::PausePanal)
        .field("InstructionPanal", &GameManager::InstructionPanal)
        .field("RatePanal", &GameManager::RatePanal)
        .field("Levelno", &GameManager::Levelno)
        .field("RccCarPanal", &GameManager::RccCarPanal)
        .field("FPSPanal", &GameManager::FPSPanal)
        .field("RccCam", &GameManager::RccCam)
        .field("isComp", &GameManager::isComp)
        .field("isFail", &GameManager::isFail)
        .field("intruptComp", &GameManager::intruptComp)
        .internal("scopeOnResume", &GameManager::scopeOnResume)
        .field("Instruction", &GameManager::Instruction)
        .field("InstructionText", &GameManager::InstructionText)
        .field("Env_no", &GameManager::Env_no)
        .field("Enviroments", &GameManager::Enviroments)
        .field("Jeep", &GameManager::Jeep)
        .field("m_timerLabel", &GameManager::m_timerLabel)
        .internal("m_startingMinutes", &GameManager::m_startingMinutes)
        .internal("m_seconds", &GameManager::m_seconds)
        .internal("m_leftTime", &GameManager::m_leftTime)
        .field("m_startTimer", &GameManager::m_startTimer)
        .internal("Stop", &GameManager::Stop)
        .field("Mode2_S", &GameManager::Mode2_S)
        .field("All_Level", &GameManager::All_Level)
        .field("Car", &GameManager::Car)
        .field("CarStgPt", &GameManager::CarStgPt)
        .field("PlayerStPt", &GameManager::PlayerStPt)
        .field("PreAdPanel", &GameManager::PreAdPanel)
        .field("ActionCam", &GameManager::ActionCam)
        .field("ZoomingSlider", &GameManager::ZoomingSlider)
        .field("InsImage", &GameManager::InsImage)
        .field("instimg", &GameManager::instimg)
        .field("CutSceneCam", &GameManager::CutSceneCam)
        .field("pauseSprite", &GameManager::pauseSprite)
        .field("CompleteSprite", &GameManager::CompleteSprite)
        .field("FailSprite", &GameManager::FailSprite)
        .field("s_minutes", &GameManager::s_minutes)
        .field("s_second", &GameManager::s_second)
        .field("FailReasons", &GameManager::FailReasons)
        .field("FailReasonText", &GameManager::FailReasonText)
        .field("KillsText", &GameManager::KillsText)
        .field("BestShotText", &GameManager::BestShotText)
        .field("TimeLeftText", &GameManager::TimeLeftText)
        .field("ScoreText", &GameManager::ScoreText)
        .field("StarImages", &GameManager::StarImages)
        .field("StarOn", &GameManager::StarOn)
        .field("StarOff", &GameManager::StarOff)
        .field("CompleteTitle", &GameManager::CompleteTitle)
        .field("CampaignLine", &GameManager::CampaignLine)
        .field("NextText", &GameManager::NextText)
        .field("CampaignTitle", &GameManager::CampaignTitle)
        .field("CampaignNext", &GameManager::CampaignNext)
        .internal("failCause", &GameManager::failCause)
        .internal("stars", &GameManager::stars);
    d.method("LevelComp", &GameManager::LevelComp)
        .method("LevelFailed", &GameManager::LevelFailed)
        .method("LevelFailedFor", &GameManager::LevelFailedFor)
        .method("GameManagerUIFunc", &GameManager::GameManagerUIFunc)
        .method("GetLeftMinutes", &GameManager::GetLeftMinutes)
        .method("GetLeftSeconds", &GameManager::GetLeftSeconds)
        .method("levelStarted", &GameManager::levelStarted)
        .method("campaignComplete", &GameManager::campaignComplete);
}

}  // namespace game
