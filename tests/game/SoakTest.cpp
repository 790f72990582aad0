// A soak of the whole game through the player's own inputs, on fixed seeds: from the boot scene
// through the menu and into the levels and out again, thousands of random steps of clicks on the
// buttons the current screen shows, rifle shots, scope toggles, ad network answers, closes and
// failures, the app going to the background and back, odd time scales and frame steps, quits and
// crashes with a relaunch on the progress left behind. After every frame and every store write
// the rules that must hold whatever the player does are checked.
#include <gtest/gtest.h>

#include <deque>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/ads/AdsManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/Progress.h"
#include "game/hunt/Hit_Body.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/kit/Kit.h"
#include "platform/model/HitboxRig.h"
#include "tests/game/GameWorld.h"
#include "tests/game/ads/AdChecks.h"

namespace progress = game::progress;
using Values = std::map<std::string, int32_t, std::less<>>;

namespace {

// Levels the ladder opens, as the level selection enables its buttons.
int openLevels(const Values& v) {
    std::set<size_t> open;
    for (int k = 1; k <= progress::kModes; ++k) {
        auto it = v.find(progress::modeKey(k));
        const int32_t count = it == v.end() ? 0 : it->second;
        for (int32_t i = 0; i < count; ++i) {
            const size_t index = static_cast<size_t>(progress::kLevelsPerMode) * (k - 1) + i;
            if (index >= static_cast<size_t>(progress::kLevels)) break;
            open.insert(index);
        }
    }
    return static_cast<int>(open.size());
}

// The player's progress across launches: what the running game holds, and what its last save
// made durable (what a crash leaves).
struct PlayerProgress {
    Values values;
    Values saved;
    std::vector<std::string> faults;
    uint64_t saves = 0;
    uint64_t advances = 0;
};

// The store the game writes to, checking every write against the ladder's rules: a mode key is
// only ever set from 0 to 1 by the menu's initialisation, or raised by one by the completion of
// a level of that mode at or beyond its highest open level; the ladder then opens at most one
// more level and never more than the 75 there are.
class CheckedStore final : public platform::Store {
public:
    explicit CheckedStore(PlayerProgress& p) : p_(p) {}

    int32_t readInt(std::string_view key) const override {
        auto it = p_.values.find(key);
        return it == p_.values.end() ? 0 : it->second;
    }
    void writeInt(std::string_view key, int32_t value) override {
        const int32_t old = readInt(key);
        if (key == progress::kLevelsNo && (value < 1 || value > progress::kLevels))
            fault("Levels_no set to " + std::to_string(value));
        if (key == progress::kEnvironment && (value < 0 || value > 2)) fault("Env_s set to " + std::to_string(value));
        for (int k = 1; k <= 16; ++k) {
            if (key != progress::modeKey(k)) continue;
            if (old == 0 && value == 1) break;  // the menu's initialisation
            const game::GameManager* gm = game::GameManager::instance.get();
            const int32_t level = gm ? gm->Levelno : -1;
            const int32_t first = progress::kLevelsPerMode * (k - 1);
            if (k > progress::kModes || value != old + 1 || !gm || level < first ||
                level >= first + progress::kLevelsPerMode || level + 1 < old + first) {
                fault(std::string(key) + " set from " + std::to_string(old) + " to " + std::to_string(value) +
                      (gm ? " while level " + std::to_string(level + 1) + " is played" : " with no level played"));
                break;
            }
            Values after = p_.values;
            after.insert_or_assign(std::string(key), value);
            const int before = openLevels(p_.values), now = openLevels(after);
            if (now < before || now > before + 1 || now > progress::kLevels)
                fault(std::string(key) + " to " + std::to_string(value) + " takes the open levels from " +
                      std::to_string(before) + " to " + std::to_string(now));
            ++p_.advances;
        }
        p_.values.insert_or_assign(std::string(key), value);
    }
    void save() override {
        p_.saved = p_.values;
        ++p_.saves;
    }
    Values snapshot() const override { return p_.values; }
    uint64_t saveCount() const override { return p_.saves; }

private:
    void fault(std::string what) {
        if (p_.faults.size() < 20) p_.faults.push_back(std::move(what));
    }
    PlayerProgress& p_;
};

struct Figures {
    uint64_t steps = 0, frames = 0, launches = 0, quits = 0, crashes = 0, clicks = 0, shots = 0, toggles = 0;
    uint64_t levelsEntered = 0, completed = 0, failed = 0, pauses = 0;
    testing_support::AdChecks::Counts ads;
    std::map<std::string, uint64_t> buttons;  // clicks by button path
    int mostOpen = 0;
    size_t mostAdsAlive = 0;
};

class Soak {
public:
    explicit Soak(uint64_t seed) : rnd_(seed), seed_(seed) { launch(); }

    void step() {
        ++f_.steps;
        if (world_->system().quitRequested()) {
            // the window closes: a normal quit saves, then the player starts the game again
            world_->store().save();
            ++f_.quits;
            note("quit");
            launch();
            return;
        }
        const bool covered = net_->adsOnScreen() > 0;
        const bool away = net_->appState() == platform::AppState::Background;
        const bool inLevel = world_->activeSceneName() == "GamePlay";
        if ((covered || away) && rnd_.range(0, 100) < 40) {
            // what the player does when the game cannot be reached: close the ad, or come back
            if (away) {
                net_->setAppState(platform::AppState::Foreground);
                note("app foreground");
            } else if (rnd_.range(0, 4)) {
                f_.ads.closes += net_->closeTopAd();
                note("ad closed");
            } else {
                f_.ads.fails += net_->failTopAd();
                note("ad failed to show");
            }
        } else {
            switch (pick(inLevel && !panelShown())) {
                case Action::Click:
                    if (!covered && !away) clickSomething();
                    break;
                case Action::Shoot: shoot(); break;
                case Action::Scope:
                    if (platform::ShootingKit::of(*world_).rifle()) {
                        platform::ShootingKit::of(*world_).toggleZoom();
                        ++f_.toggles;
                        note("scope toggled");
                    }
                    break;
                case Action::AdEvent: {
                    const auto before = f_.ads;
                    checks_->randomEvent(rnd_, f_.ads);
                    const bool nowAway = net_->appState() == platform::AppState::Background;
                    note(f_.ads.closes != before.closes ? "ad closed"
                         : f_.ads.fails != before.fails ? "ad failed to show"
                         : f_.ads.notices != before.notices
                             ? std::string("app ") + (nowAway ? "background" : "foreground")
                             : "network answers or expiry changed");
                    break;
                }
                case Action::TimeScale:
                    // odd speeds and stops, but not over the game's own pause: its panel owns the scale
                    if (!paused()) {
                        constexpr float kScales[] = {0.0f, 0.001f, 0.25f, 1.0f, 1.0f, 2.0f};
                        world_->setTimeScale(kScales[rnd_.range(0, 6)]);
                        note("time scale set");
                    }
                    break;
                case Action::FrameStep: {
                    constexpr float kSteps[] = {1.0f / 30, 1.0f / 60, 1.0f / 60, 1.0f / 120};
                    step_ = kSteps[rnd_.range(0, 4)];
                    note("frame step " + std::to_string(step_));
                    break;
                }
                case Action::Crash:
                    note("crash");
                    crash();
                    return;
                case Action::Wait: break;
            }
        }
        const int frames = rnd_.range(1, inLevel && !panelShown() ? 60 : 25);
        for (int i = 0; i < frames && fault_.empty(); ++i) frame();
        note(std::to_string(frames) + " frames");
        if (fault_.empty()) check(checks_->fault(*ads()));
        f_.mostAdsAlive = std::max(f_.mostAdsAlive, checks_->mostAlive());
        if (fault_.empty() && !progress_.faults.empty()) fault_ = "store: " + progress_.faults.front();
    }

    const std::string& fault() const { return fault_; }
    /// The last steps, for the report of a fault.
    std::string history() const {
        std::string out;
        for (const std::string& h : history_) out += "\n  " + h;
        return out;
    }
    const Figures& figures() const { return f_; }
    const PlayerProgress& progress() const { return progress_; }

private:
    enum class Action { Click, Shoot, Scope, AdEvent, TimeScale, FrameStep, Crash, Wait };

    // In a running level the player mostly hunts; on the menu and on the level's panels mostly
    // presses buttons. Weights in thousandths; what is left over is waiting.
    Action pick(bool hunting) {
        struct Weight {
            Action action;
            int hunting, elsewhere;
        };
        constexpr Weight kWeights[] = {{Action::Click, 20, 400},    {Action::Shoot, 450, 50},
                                       {Action::Scope, 50, 20},     {Action::AdEvent, 100, 150},
                                       {Action::TimeScale, 20, 30}, {Action::FrameStep, 20, 20},
                                       {Action::Crash, 2, 3}};
        int roll = rnd_.range(0, 1000);
        for (const Weight& w : kWeights) {
            roll -= hunting ? w.hunting : w.elsewhere;
            if (roll < 0) return w.action;
        }
        return Action::Wait;
    }

    game::AdsManager* ads() const { return game::AdsManager::instance.get(); }
    bool panelShown() const {
        game::GameManager* gm = game::GameManager::instance.get();
        return gm && (gm->isComp || gm->isFail || paused() ||
                      (gm->InstructionPanal && gm->InstructionPanal->activeInHierarchy()));
    }
    bool paused() const {
        game::GameManager* gm = game::GameManager::instance.get();
        return gm && gm->PausePanal && gm->PausePanal->activeInHierarchy();
    }

    void launch() {
        ++f_.launches;
        game::RuntimeOptions o;
        o.content = testing_support::gameContent();
        o.deviceMemoryMB = 4096;
        o.seed = seed_ * 1000 + f_.launches;
        o.store = std::make_unique<CheckedStore>(progress_);
        world_.reset();  // the old run is over before the new one starts
        world_ = game::makeWorld(std::move(o));
        net_ = world_->findService<platform::SimulatedAdNetwork>();
        checks_ = std::make_unique<testing_support::AdChecks>(*net_, true);
        warningsSeen_ = 0;
        step_ = 1.0f / 60.0f;
        world_->loadSceneNow(0);
        for (int i = 0; i < 60 && world_->activeSceneName() != "MainMenu"; ++i) frame();
        if (world_->activeSceneName() != "MainMenu" && fault_.empty())
            fault_ = "the boot scene did not hand over to the menu";
        if (!ads() && fault_.empty()) fault_ = "no ad controller after the boot scene";
    }

    // The process ends without saving; the next launch sees only what was saved. The ladder is
    // always saved as it changes, so none of it may be lost.
    void crash() {
        ++f_.crashes;
        for (int k = 1; k <= 16; ++k) {
            const std::string key = progress::modeKey(k);
            auto now = progress_.values.find(key);
            auto kept = progress_.saved.find(key);
            if (now != progress_.values.end() && (kept == progress_.saved.end() || kept->second != now->second) &&
                fault_.empty())
                fault_ = key + " was " + std::to_string(now->second) + " and a crash lost it";
        }
        progress_.values = progress_.saved;
        launch();
    }

    void frame() {
        const bool inLevel = world_->activeSceneName() == "GamePlay";
        world_->runFrame(step_);
        ++f_.frames;
        if (!inLevel && world_->activeSceneName() == "GamePlay") {
            ++f_.levelsEntered;
            wasComp_ = wasFail_ = wasPaused_ = false;
        }
        if (!ads()) {
            fault_ = "the ad controller is gone";
            return;
        }
        check(checks_->frameFault(*ads()));
        checkLevel();
        checkWarnings();
        f_.mostOpen = std::max(f_.mostOpen, openLevels(progress_.values));
        if (world_->log().lines().size() > 5000) world_->log().clear();
    }

    void note(std::string what) {
        if (history_.size() == 16) history_.pop_front();
        history_.push_back("step " + std::to_string(f_.steps) + " (" + world_->activeSceneName() + ", time scale " +
                           std::to_string(world_->timeScale()) + "): " + std::move(what));
    }

    void check(const std::string& what) {
        if (!what.empty() && fault_.empty()) fault_ = "ads: " + what;
    }

    // At most one of the level's completion, failure and pause panels shows, and a level is never
    // both won and lost.
    void checkLevel() {
        game::GameManager* gm = game::GameManager::instance.get();
        if (!gm || world_->activeSceneName() != "GamePlay") return;
        auto shown = [](const platform::Ref<platform::SceneObject>& p) { return p && p->activeInHierarchy(); };
        const bool comp = shown(gm->CompletePanal), fail = shown(gm->FailPanal), pause = shown(gm->PausePanal);
        if (comp + fail + pause > 1 && fault_.empty())
            fault_ = std::string("panels shown together:") + (comp ? " complete" : "") + (fail ? " fail" : "") +
                     (pause ? " pause" : "") + " on level " + std::to_string(gm->Levelno + 1);
        if (gm->isComp && gm->isFail && fault_.empty()) fault_ = "a level both completed and failed";
        if (gm->isComp && !wasComp_) ++f_.completed;
        if (gm->isFail && !wasFail_) ++f_.failed;
        if (pause && !wasPaused_) ++f_.pauses;
        wasComp_ = gm->isComp;
        wasFail_ = gm->isFail;
        wasPaused_ = pause;
    }

    void checkWarnings() {
        const auto& lines = world_->warnings().lines();
        for (; warningsSeen_ < lines.size(); ++warningsSeen_)
            if (fault_.empty()) fault_ = "engine warning: " + lines[warningsSeen_];
    }

    static std::string pathOf(const platform::SceneObject& o) {
        return o.parent() ? pathOf(*o.parent()) + "/" + o.name() : o.name();
    }

    // A press on one of the buttons the current screen shows and lets the player press.
    void clickSomething() {
        std::vector<platform::Button*> shown;
        for (platform::Component* c : world_->componentsOf(*world_->types().of<platform::Button>())) {
            auto* b = static_cast<platform::Button*>(c);
            if (b->isActiveAndEnabled() && b->interactable) shown.push_back(b);
        }
        if (shown.empty()) return;
        platform::Button* b = shown[static_cast<size_t>(rnd_.range(0, static_cast<int32_t>(shown.size())))];
        if (b->object().name() == "Yes" && rnd_.range(0, 5) != 0) return;  // the player seldom quits
        ++f_.buttons[pathOf(b->object())];
        std::string state;
        if (game::GameManager* gm = game::GameManager::instance.get(); gm && world_->activeSceneName() == "GamePlay")
            state = gm->isComp ? " with the level completed" : gm->isFail ? " with the level failed" : "";
        note("click " + pathOf(b->object()) + state);
        if (b->click()) ++f_.clicks;
        else if (fault_.empty()) fault_ = "a shown, interactable button did not run: " + pathOf(b->object());
    }

    static void partsOf(platform::SceneObject& o, std::vector<game::Hit_Body*>& out) {
        if (auto* part = o.getComponent<game::Hit_Body>(); part && part->isActiveAndEnabled()) out.push_back(part);
        for (auto& child : o.children()) partsOf(*child, out);
    }

    // A shot through the weapon holder: mostly at the quarry, now and then at any animal (a wrong
    // kill fails the level) or anywhere at all.
    void shoot() {
        platform::ShootingKit& kit = platform::ShootingKit::of(*world_);
        platform::Rifle* rifle = kit.rifle();
        platform::WeaponHolder* holder = kit.weaponHolder();
        if (!rifle || !holder || !rifle->isActiveAndEnabled()) return;
        std::vector<game::Hit_Body*> parts;
        const int aim = rnd_.range(0, 10);
        if (aim < 7) {
            for (platform::SceneObject* quarry : world_->findAllWithTag("Hunt")) partsOf(*quarry, parts);
        } else if (aim < 9) {
            if (const platform::TypeInfo* t = world_->types().of<game::Hit_Body>())
                for (platform::Component* c : world_->componentsOf(*t))
                    if (c->isActiveAndEnabled()) parts.push_back(static_cast<game::Hit_Body*>(c));
        }
        // a part picked by its size, as shots at an animal land (a leg is a narrow mark)
        platform::Collider* collider = nullptr;
        std::vector<float> sizes;
        float total = 0;
        for (game::Hit_Body* part : parts) {
            auto* c = part->object().getComponent<platform::Collider>();
            const platform::Vec3 s = c ? c->bounds().size() : platform::Vec3{};
            sizes.push_back(total += s.x * s.y * s.z);
        }
        if (total > 0) {
            const float pick = rnd_.range(0.0f, total);
            size_t i = 0;
            while (i + 1 < sizes.size() && sizes[i] < pick) ++i;
            collider = parts[i]->object().getComponent<platform::Collider>();
        }
        if (collider) {
            platform::poseRigsUnder(*collider->object().root());  // the part where its clip has it now
            rifle->aimFor(collider->bounds().center());
        } else {
            const platform::Vec3 from = rifle->muzzlePosition();
            rifle->aimAt(
                from + platform::Vec3{rnd_.range(-50.0f, 50.0f), rnd_.range(-10.0f, 10.0f), rnd_.range(-50.0f, 50.0f)});
        }
        if (holder->fire()) {
            ++f_.shots;
            note("shot");
        }
    }

    platform::Random rnd_;
    uint64_t seed_;
    PlayerProgress progress_;
    std::unique_ptr<platform::World> world_;
    platform::SimulatedAdNetwork* net_ = nullptr;
    std::unique_ptr<testing_support::AdChecks> checks_;
    size_t warningsSeen_ = 0;
    float step_ = 1.0f / 60.0f;
    bool wasComp_ = false, wasFail_ = false, wasPaused_ = false;
    std::string fault_;
    Figures f_;
    std::deque<std::string> history_;
};

TEST(GameSoak, RandomPlayThroughMenusLevelsAndAdsKeepsTheGamesRules) {
    constexpr int kSteps = 5000;
    for (uint64_t seed : {11u, 12u, 13u}) {
        Soak s(seed);
        for (int i = 0; i < kSteps && s.fault().empty(); ++i) s.step();
        ASSERT_EQ(s.fault(), "") << "seed " << seed << ", step " << s.figures().steps << ", after" << s.history();
        const Figures& f = s.figures();
        // The random player must get where the rules are tested, or the soak proves little.
        EXPECT_GT(f.levelsEntered, 10u) << "seed " << seed;
        EXPECT_GT(f.completed + f.failed, 3u) << "seed " << seed;
        EXPECT_GT(f.shots, 100u) << "seed " << seed;
        EXPECT_GT(f.ads.closes, 10u) << "seed " << seed;
        EXPECT_GT(s.progress().advances, 2u) << "seed " << seed;

        std::string figures =
            std::to_string(f.steps) + " steps, " + std::to_string(f.frames) + " frames, " + std::to_string(f.launches) +
            " launches (" + std::to_string(f.quits) + " quits, " + std::to_string(f.crashes) + " crashes), " +
            std::to_string(f.clicks) + " clicks on " + std::to_string(f.buttons.size()) + " buttons, " +
            std::to_string(f.levelsEntered) + " levels entered, " + std::to_string(f.completed) + " completed, " +
            std::to_string(f.failed) + " failed, " + std::to_string(f.pauses) + " pauses, " + std::to_string(f.shots) +
            " shots, " + std::to_string(f.toggles) + " scope toggles, " + std::to_string(f.ads.closes) +
            " ad closes, " + std::to_string(f.ads.fails) + " failures to show, " + std::to_string(f.ads.notices) +
            " app notices, " + std::to_string(f.mostAdsAlive) + " ads alive at most, " +
            std::to_string(s.progress().advances) + " ladder advances, " + std::to_string(f.mostOpen) +
            " levels open at most";
        RecordProperty("seed" + std::to_string(seed), figures);
        std::cout << "seed " << seed << ": " << figures << "\n";
    }
}

}  // namespace
