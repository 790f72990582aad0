// Broken content played through the game: each case breaks one thing in the shipped gameplay or
// menu scene (or a template), and a player then boots the game, picks a level in the menu, presses
// OK, shoots (or drives) for a few seconds and goes back to the menu. Whatever is broken, the game
// must not crash, must say what is broken (the object path and the field, on the engine's warning
// channel), and must go on: the level can be left through its menu button and the menu works.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <utility>

#include "cli/Autoplay.h"
#include "cli/Runtime.h"
#include "cli/Validate.h"
#include "game/flow/GameManager.h"
#include "game/hunt/AnimalAI.h"
#include "game/hunt/Hit_Body.h"
#include "game/ride/PassangerAI.h"
#include "platform/core/Hash.h"
#include "platform/kit/Kit.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Vehicle.h"
#include "platform/ui/Widgets.h"
#include "tests/support/JsonText.h"
#include "tests/support/ShippedFiles.h"

namespace {

namespace jt = testing_support::json_text;
using platform::SceneObject;
using platform::Vec3;

constexpr float kStep = 1.0f / 60.0f;
constexpr int kPlayFrames = 420;  // seven seconds of the level after "OK"

struct Case {
    const char* name;
    std::string file;  ///< the file that is broken ("" for none)
    std::function<std::string(std::string)> breakIt;
    int level = 1;  ///< the level the player picks, from 1
    /// What the store holds by the time the level loads, as if the file had been altered.
    std::map<std::string, int32_t> storeAfterPick;
    /// Each of these must appear in one warning.
    std::vector<std::string> warned;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// ------------------------------------------------------------------ the player

class Player {
public:
    explicit Player(platform::World& w) : w_(w) {}

    bool click(const std::string& path) {
        SceneObject* o = w_.findPath(path);
        auto* b = o ? o->getComponent<platform::Button>() : nullptr;
        const bool ran = b && b->click();
        EXPECT_TRUE(ran) << "the button " << path << (o ? " does not respond" : " is not there");
        return ran;
    }

    bool runUntilScene(const std::string& scene, int maxFrames) {
        for (int i = 0; i < maxFrames && w_.activeSceneName() != scene; ++i) w_.runFrame(kStep);
        return w_.activeSceneName() == scene;
    }

    /// One decision between frames: shoot the nearest animal in the open, or drive the car.
    void act() {
        game::GameManager* gm = game::GameManager::instance.get();
        if (!gm) return;
        // the player at the wheel sits inside the car
        SceneObject* driver = gm->Player.get();
        SceneObject* car = driver;
        while (car && !car->getComponent<platform::Vehicle>()) car = car->parent();
        if (driver && driver->activeInHierarchy() && car) drive(*car);
        else shoot();
    }

private:
    void shoot() {
        platform::ShootingKit& kit = platform::ShootingKit::of(w_);
        platform::Rifle* rifle = kit.rifle();
        platform::WeaponHolder* holder = kit.weaponHolder();
        if (!rifle || !holder || !rifle->isActiveAndEnabled()) return;
        if (w_.time() - lastShot_ < rifle->fireInterval + 0.05) return;
        const Vec3 muzzle = rifle->muzzlePosition();
        std::vector<game::AnimalAI*> animals;
        for (SceneObject* o : w_.findAllWithTag("Hunt"))
            if (auto* ai = o->getComponent<game::AnimalAI>(); ai && !ai->isDead()) animals.push_back(ai);
        std::sort(animals.begin(), animals.end(), [&](auto* a, auto* b) {
            return Vec3::distance(a->transform().position(), muzzle) <
                   Vec3::distance(b->transform().position(), muzzle);
        });
        for (game::AnimalAI* ai : animals) {
            std::vector<game::Hit_Body*> parts;
            collect(ai->object(), parts);
            for (game::Hit_Body* part : parts) {
                auto* collider = part->object().getComponent<platform::Collider>();
                if (!collider) continue;
                const Vec3 aim = collider->bounds().center();
                if (!clearShot(muzzle, aim, ai->object())) continue;
                rifle->aimFor(aim);
                if (holder->fire()) lastShot_ = w_.time();
                return;
            }
        }
    }

    static void collect(SceneObject& o, std::vector<game::Hit_Body*>& out) {
        if (auto* r = o.getComponent<game::Hit_Body>()) out.push_back(r);
        for (auto& c : o.children()) collect(*c, out);
    }

    bool clearShot(const Vec3& from, const Vec3& to, SceneObject& animal) {
        game::GameManager* gm = game::GameManager::instance.get();
        SceneObject* player = gm ? gm->FPSpLayer.get() : nullptr;
        SceneObject* jeep = gm ? gm->Jeep.get() : nullptr;
        for (auto& hit : platform::Physics::of(w_).raycastAll(from, to + (to - from).normalized() * 0.5f)) {
            SceneObject* o = hit.object();
            if (!o || (player && (o == player || o->isDescendantOf(*player))) ||
                (jeep && (o == jeep || o->isDescendantOf(*jeep))))
                continue;
            return o == &animal || o->isDescendantOf(animal);
        }
        return false;
    }

    /// To the first post whose ranger still waits, or else along the route's gates.
    void drive(SceneObject& car) {
        auto* v = car.getComponent<platform::Vehicle>();
        if (!v) return;
        Vec3 goal = car.transform().position();
        for (SceneObject* o : w_.findAllWithTag("CheckPoint")) {
            goal = o->transform().position();
            break;
        }
        for (auto* ranger : w_.componentsOf(*w_.types().find("PassangerAI"))) {
            auto* ai = static_cast<game::PassangerAI*>(ranger);
            if (!ai->object().activeInHierarchy() || ai->isLeaving() || !ai->object().parent()) continue;
            goal = ai->object().parent()->transform().position();
            break;
        }
        Vec3 to = goal - car.transform().position();
        to.y = 0;
        Vec3 f = car.transform().forward();
        f.y = 0;
        const float angle = std::atan2(Vec3::cross(f, to).y, Vec3::dot(f, to)) * 57.2958f;
        v->steer = std::clamp(angle / 25.0f, -1.0f, 1.0f);
        const float wanted = std::fabs(angle) > 35 ? 5.0f : 10.0f;
        v->throttle = v->speed() < wanted ? 1.0f : 0.0f;
        v->brake = v->speed() > wanted + 2 ? 1.0f : 0.0f;
    }

    platform::World& w_;
    double lastShot_ = -10;
};

// Where the menu shows a level's button: the animal panel (15 levels each), then the environment.
std::string levelButton(int level) {
    static const char* animals[] = {"Deer", "Bear", "Lion", "Wolf", "Elephant"};
    static const char* environments[] = {"Forest", "Savanna", "Snow"};
    return std::string("Canvas/") + animals[(level - 1) / 15] + "Levels/" + environments[((level - 1) / 5) % 3] +
           "/Level " + std::to_string(level);
}

std::string environmentButton(int level) {
    static const char* environments[] = {"Forest", "Savanna", "Snow"};
    return std::string("Canvas/ModeSelection/") + environments[((level - 1) / 5) % 3];
}

// ------------------------------------------------------------------ the cases

const std::string kGameplay = "scenes/GamePlay.json";
const std::string kMenu = "scenes/MainMenu.json";

std::vector<Case> cases() {
    using jt::cutArray;
    using jt::replaceText;
    using jt::setElement;
    using jt::setValue;
    return {
        // ---- as shipped, every kind of level plays without a warning
        {"UnbrokenAlarm", "", nullptr, 1, {}, {}},
        {"UnbrokenDrive", "", nullptr, 5, {}, {}},
        {"UnbrokenEscort", "", nullptr, 6, {}, {}},
        {"UnbrokenPatrol", "", nullptr, 14, {}, {}},
        {"UnbrokenJeep", "", nullptr, 56, {}, {}},
        // ---- references to nothing
        {"LevelRootMissing",
         kGameplay,
         [](std::string s) { return setElement(std::move(s), "Levels", 3, R"("Levels/Gone")"); },
         4,
         {},
         {"GameManager: GameManager.Levels[3]: no object at path \"Levels/Gone\"",
          "GameManager on GameManager: Levels[3]:"}},
        {"InstructionTextMissing",
         kGameplay,
         [](std::string s) { return setValue(std::move(s), "InstructionText", R"("Canvas/InstructionPanel/Gone")"); },
         1,
         {},
         {"GameManager: GameManager.InstructionText: no object at path",
          "GameManager on GameManager: InstructionText:"}},
        {"SpawnGroupMissing",
         kGameplay,
         [](std::string s) { return setElement(std::move(s), "SpwanPoint", 0, R"("Levels/Level01/Gone")"); },
         1,
         {},
         {"AnimalManager: AnimalManager.SpwanPoint[0]: no object at path",
          "AnimalManager on AnimalManager: SpwanPoint[0]:"}},
        {"TemplateEntryMissing",
         kGameplay,
         [](std::string s) { return setElement(std::move(s), "Level1Enemys", 2, R"({"template": "Gone"})"); },
         1,
         {},
         {"AnimalManager: AnimalManager.Level1Enemys[2]: no template named \"Gone\"",
          "AnimalManager on AnimalManager: Level1Enemys[2]:"}},
        {"RouteMissing",
         kGameplay,
         [](std::string s) { return setElement(std::move(s), "CheckPoint", 0, R"("Levels/Level05/Gone")"); },
         5,
         {},
         {"Levels/Level05/Path: MyPathManager.CheckPoint[0]: no object at path",
          "MyPathManager on Levels/Level05/Path: CheckPoint[0]:"}},
        // ---- arrays shorter than the levels they serve
        {"KillCountsShort",
         kGameplay,
         [](std::string s) { return cutArray(std::move(s), "KillCounts", 2); },
         3,
         {},
         {"AnimalManager on AnimalManager: KillCounts[2]:"}},
        {"FirstCheckShortOnLevel1",
         kGameplay,
         [](std::string s) { return cutArray(std::move(s), "FirstCheck", 0); },
         1,
         {},
         {"AnimalManager on AnimalManager: FirstCheck/SecondCheck[0]:"}},
        {"SecondCheckShortOnLevel4",
         kGameplay,
         [](std::string s) { return cutArray(std::move(s), "SecondCheck", 3); },
         4,
         {},
         {"AnimalManager on AnimalManager: FirstCheck/SecondCheck[3]:"}},
        {"TotalPassangersShort",
         kGameplay,
         [](std::string s) { return cutArray(std::move(s), "TotalPassangers", 5); },
         6,
         {},
         {"PassangerManager on Levels/Level06/Passengers: TotalPassangers[5]:"}},
        {"InstructionShort",
         kGameplay,
         [](std::string s) { return cutArray(std::move(s), "Instruction", 10); },
         12,
         {},
         {"GameManager on GameManager: Instruction[11]:"}},
        // ---- tags the game searches for
        {"NoStartingPoint",
         kGameplay,
         [](std::string s) {
             return replaceText(std::move(s), R"("tag": "FPSStartingPoint")", R"("tag": "Untagged")");
         },
         1,
         {},
         {"GameManager on GameManager: FPSPlayerStPt:"}},
        {"NoWayPointCircuit",
         kGameplay,
         [](std::string s) { return replaceText(std::move(s), R"("tag": "WayPoint")", R"("tag": "Untagged")"); },
         1,
         {},
         {": MoveTo: no active object is tagged \"WayPoint\""}},
        {"GateWithoutCheckPointTag",
         kGameplay,
         [](std::string s) { return replaceText(std::move(s), R"("tag": "CheckPoint")", R"("tag": "Untagged")"); },
         5,
         {},
         {"MyPathManager on Levels/Level05/Path: CheckPoint[0]: the checkpoint Levels/Level05/Route/Gate0"}},
        {"NoDropZone",
         kGameplay,
         [](std::string s) { return replaceText(std::move(s), R"("tag": "Drop")", R"("tag": "Untagged")"); },
         5,
         {},
         {"MyPathManager on Levels/Level05/Path: Drop:"}},
        {"QuarryTemplateWithoutHuntTag",
         "templates/Deer.json",
         [](std::string s) { return setValue(std::move(s), "tag", R"("Untagged")"); },
         3,
         {},
         {"AnimalManager on AnimalManager: KillCounts[2]:", "Deer"}},
        // ---- a store that says something the scene does not hold
        {"StoredLevelZero", "", nullptr, 1, {{"Levels_no", 0}}, {"GameManager on GameManager: Levels[-1]:"}},
        {"StoredLevelPastTheEnd", "", nullptr, 1, {{"Levels_no", 77}}, {"GameManager on GameManager: Levels[76]:"}},
        {"StoredLevelLowest",
         "",
         nullptr,
         1,
         {{"Levels_no", INT32_MIN}},
         {"GameManager on GameManager: Levels[-2147483648]:"}},
        {"StoredLevelHighest",
         "",
         nullptr,
         1,
         {{"Levels_no", INT32_MAX}},
         {"GameManager on GameManager: Levels[2147483646]:"}},
        {"StoredEnvironmentPastTheEnd",
         "",
         nullptr,
         1,
         {{"Env_s", 3}},
         {"GameManager on GameManager: Enviroments[3]:"}},
        {"StoredEnvironmentLowest",
         "",
         nullptr,
         1,
         {{"Env_s", INT32_MIN}},
         {"GameManager on GameManager: Enviroments[-2147483648]:"}},
        // ---- components and fields the engine does not know or cannot read
        {"UnknownComponentType",
         kGameplay,
         [](std::string s) { return replaceText(std::move(s), R"("type": "FPSDisplay")", R"("type": "FpsDisplay")"); },
         1,
         {},
         {"FrameRate: FpsDisplay: unknown component type \"FpsDisplay\""}},
        {"LevelsNotAnArray",
         kGameplay,
         [](std::string s) { return setValue(std::move(s), "Levels", R"("Levels/Level01")"); },
         1,
         {},
         {"GameManager: GameManager.Levels: must be an array", "GameManager on GameManager: Levels[0]:"}},
        {"KillCountAsText",
         kGameplay,
         [](std::string s) { return setElement(std::move(s), "KillCounts", 2, R"("three")"); },
         3,
         {},
         {"AnimalManager: AnimalManager.KillCounts[2]: expects elements of kind int"}},
        {"SpeedAsText",
         "templates/Deer.json",
         [](std::string s) { return setValue(std::move(s), "speed", R"("fast")"); },
         3,
         {},
         {"templates/Deer.json: Deer: AnimalAI.speed: expects a value of kind float"}},
        // ---- the menu
        {"MenuLevelButtonMissing",
         kMenu,
         [](std::string s) { return setElement(std::move(s), "Levelbtns", 2, R"("Canvas/Gone")"); },
         1,
         {},
         {"MenuManager: MainMenuManager.Levelbtns[2]: no object at path",
          "MainMenuManager on MenuManager: Levelbtns[2]:"}},
        {"MenuClickSoundMissing",
         kMenu,
         [](std::string s) { return setValue(std::move(s), "Click", R"("Gone")"); },
         1,
         {},
         {"MenuManager: MainMenuManager.Click: no object at path", "MainMenuManager on MenuManager: Click:"}},
        {"MenuShowcaseEntryMissing",
         kMenu,
         [](std::string s) { return setElement(std::move(s), "Vehicles", 0, R"("Showcase/Gone")"); },
         1,
         {},
         {"MenuManager: MainMenuManager.Vehicles[0]: no object at path",
          "MainMenuManager on MenuManager: Vehicles[0]:"}},
        {"MenuUnknownComponentType",
         kMenu,
         [](std::string s) { return replaceText(std::move(s), R"("type": "AudioSource")", R"("type": "AudioSauce")"); },
         1,
         {},
         {"MenuManager: AudioSauce: unknown component type"}},
    };
}

class BrokenScene : public testing::TestWithParam<Case> {};

TEST_P(BrokenScene, IsReportedAndThePlayerCanStillPlayAndLeave) {
    const Case& c = GetParam();
    auto files = testing_support::shippedFiles();
    if (c.breakIt) {
        ASSERT_TRUE(files.count(c.file)) << c.file;
        files[c.file] = c.breakIt(files[c.file]);
    }
    std::string error;
    auto content = platform::Content::fromMemory(files, error);
    ASSERT_TRUE(content) << error;
    EXPECT_TRUE(content->issues().empty()) << content->issues()[0].text();

    hunt::RuntimeOptions ro;
    ro.content = content;
    ro.deviceMemoryMB = 4096;
    auto world = hunt::makeWorld(std::move(ro));
    platform::World& w = *world;
    for (int mode = 1; mode <= 15; ++mode) w.store().writeInt("Level" + std::to_string(mode), 5);  // every level open
    Player player(w);

    // boot, then the menu: the environment, the animal, the level
    w.loadSceneNow(0);
    ASSERT_TRUE(player.runUntilScene("MainMenu", 600));
    ASSERT_TRUE(player.click("Canvas/MainCanvas/Play"));
    ASSERT_TRUE(player.click(environmentButton(c.level)));
    for (int i = 0; i < (c.level - 1) / 15; ++i) ASSERT_TRUE(player.click("Canvas/AnimalSelection/Next"));
    ASSERT_TRUE(player.click("Canvas/AnimalSelection/Select"));
    ASSERT_TRUE(player.click(levelButton(c.level)));
    for (auto& [key, value] : c.storeAfterPick) w.store().writeInt(key, value);
    ASSERT_TRUE(player.runUntilScene("GamePlay", 180));

    // the level: OK on the instruction, then a few seconds of play
    w.runFrame(kStep);
    ASSERT_TRUE(player.click("Canvas/InstructionPanel/OK"));
    for (int i = 0; i < kPlayFrames && w.activeSceneName() == "GamePlay"; ++i) {
        player.act();
        w.runFrame(kStep);
    }
    ASSERT_EQ(w.activeSceneName(), "GamePlay");
    game::GameManager* gm = game::GameManager::instance.get();
    ASSERT_NE(gm, nullptr);

    // back to the menu: through the panel that ended the level, or through the pause panel
    SceneObject* complete = w.findPath("Canvas/CompletePanel");
    SceneObject* failed = w.findPath("Canvas/FailPanel");
    if (complete && complete->activeInHierarchy()) {
        player.click("Canvas/CompletePanel/Menu");
    } else if (failed && failed->activeInHierarchy()) {
        player.click("Canvas/FailPanel/Menu");
    } else {
        ASSERT_TRUE(player.click("Canvas/PauseButton"));
        ASSERT_TRUE(player.click("Canvas/PausePanel/Menu"));
    }
    ASSERT_TRUE(player.runUntilScene("MainMenu", 60));
    w.runFrame(kStep);  // the menu starts
    EXPECT_EQ(w.timeScale(), 1.0f);
    // the menu still leads into the game
    ASSERT_TRUE(player.click("Canvas/MainCanvas/Play"));
    SceneObject* modes = w.findPath("Canvas/ModeSelection");
    ASSERT_NE(modes, nullptr);
    EXPECT_TRUE(modes->activeInHierarchy());

    std::string all;
    for (const std::string& line : w.warnings().lines()) all += "  " + line + "\n";
    if (c.warned.empty()) {
        EXPECT_EQ(all, "") << "the shipped content plays without a warning";
    }
    for (const std::string& want : c.warned) EXPECT_THAT(all, testing::HasSubstr(want)) << "warnings:\n" << all;
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenScene, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ content that cannot be played as it is

// Content broken in ways that once crashed, hung or misled the game: `hunt validate` must name
// the file and the field of each fault, and the bot's run must end, the level played through or
// the run stopped with a message saying why.
struct ContentCase {
    const char* name;
    std::string file;
    std::function<std::string(std::string)> breakIt;
    std::string validated;  ///< a line `hunt validate` prints
    int level = 1;
    /// How the bot's run ends: "completed" (the level is played through), "played" (it ends,
    /// whatever the outcome), or the start of the message that stops the run.
    std::string ends;
};

void PrintTo(const ContentCase& c, std::ostream* os) { *os << c.name; }

std::string sixTimes(const std::string& entry) {
    std::string out;
    for (int i = 0; i < 6; ++i) out += "{\"name\": \"Again" + std::to_string(i) + "\", " + entry + "}, ";
    return out;
}

std::vector<ContentCase> contentCases() {
    using jt::cutArray;
    using jt::replaceText;
    using jt::setElement;
    using jt::setValue;
    const std::string deer = "templates/Deer.json", carcass = "templates/DeerCarcass.json";
    return {
        // templates that hold themselves: a stack overflow, an exponential tree, or nothing said
        {"TemplateRefersToItself", deer,
         [](std::string s) { return setValue(std::move(s), "deadBodies", R"([{"template": "Deer"}])"); },
         "templates/Deer.json: Deer: DamageManager.deadBodies[0]: refers to the template \"Deer\" while it is being built "
         "(Deer -> Deer): a template cannot hold itself; the reference stays empty",
         1, "completed"},
        {"TemplateIncludesItselfSixTimes", deer,
         [](std::string s) {
             return replaceText(std::move(s), R"("children": [)",
                                "\"children\": [" + sixTimes(R"("template": "Deer")"));
         },
         "templates/Deer.json: Deer/Again5: template: the template \"Deer\" would hold itself (Deer -> Deer); an empty object stands in",
         1, "completed"},
        {"TemplatesIncludeEachOther", carcass,
         [](std::string s) {
             return replaceText(std::move(s), R"("components": [)",
                                R"("children": [{"name": "Back", "template": "Deer"}], "components": [)");
         },
         "templates/DeerCarcass.json: DeerCarcass/Back: template: the template \"Deer\" would hold itself (Deer -> DeerCarcass -> Deer)",
         1, "completed"},
        {"TemplatesReferToEachOther", carcass,
         [](std::string s) {
             return replaceText(std::move(s), R"("components": [)",
                                R"("components": [{"type": "DamageManager", "deadBodies": [{"template": "Deer"}]}, )");
         },
         "templates/DeerCarcass.json: DeerCarcass: DamageManager.deadBodies[0]: refers to the template \"Deer\" while it is being "
         "built (Deer -> DeerCarcass -> Deer)",
         1, "completed"},
        // the menu cannot load the level: the bot waited for ever
        {"IndexWithoutGamePlay", "index.json", [](std::string s) { return cutArray(std::move(s), "scenes", 2); },
         "index.json: scenes: no scene \"GamePlay\": the menu's level buttons load it by name", 1,
         "the menu did not load level 1 within 10 s"},
        // numbers far out of range: the sound worker aborted, the hit points overflowed
        {"ClipFarTooLong", "assets.json", [](std::string s) { return setValue(std::move(s), "length", "3e38"); },
         ": clip: is not a valid entry: its length 3e+38 is outside 0 to 600 seconds", 1, "completed"},
        {"DamageFarTooLarge", deer, [](std::string s) { return setValue(std::move(s), "DamageMult", "1e8"); },
         // the first body part with a multiplier, whichever that is: "templates/Deer.json: Deer/Hitboxes/..."
         ": Hit_Body.DamageMult: 100000000.0 is beyond a million, far outside what the game uses; the field keeps its default",
         1, "completed"},
        {"PositionFarAway", kGameplay,
         [](std::string s) { return setValue(std::move(s), "position", "[3e38, -3e38, 0]"); },
         "scenes/GamePlay.json: Levels/Level01/Spawns/Spawn0: position: must be an array of three numbers, each within a million",
         1, "played"},
        // names in the index that lead out of the content folder, or to a device
        {"AssetsOutsideTheFolder", "index.json",
         [](std::string s) { return setValue(std::move(s), "assets", R"("../../../../etc/passwd")"); },
         "index.json: assets: must name a .json file inside the content folder (such as assets.json), not "
         "\"../../../../etc/passwd\"; assets.json is read",
         1, "completed"},
        {"SettingsADevice", "index.json",
         [](std::string s) { return setValue(std::move(s), "settings", R"("/dev/zero")"); },
         "index.json: settings: must name a .json file inside the content folder (such as settings.json), not \"/dev/zero\"",
         1, "completed"},
        {"SettingsCutShort", "settings.json", [](const std::string& s) { return s.substr(0, s.size() / 2); },
         "settings.json: is not valid JSON: [json.exception.parse_error.101]", 1, "played"},
        // scenes that load but cannot lead into a level
        {"BootWithoutAdController", "scenes/Boot.json",
         [](std::string s) { return setValue(std::move(s), "components", "[]"); },
         "scenes/Boot.json: no AdsManager: the ad controller hands the boot scene over to the menu, so the game never leaves the "
         "splash screen",
         1, "the boot scene \"Boot\" did not hand over to the main menu within 10 s"},
        {"EmptyMainMenu", kMenu, [](const std::string&) { return std::string(R"({"objects": []})"); },
         "scenes/MainMenu.json: no MainMenuManager: the menu has no working buttons and never leads into a level", 1,
         "no main menu to pick level 1 from"},
        {"GameplayWithoutRoster", kGameplay,
         [](std::string s) {
             return replaceText(std::move(s), R"("type": "AnimalManager")", R"("type": "AnimalRoster")");
         },
         "scenes/GamePlay.json: no AnimalManager: no level places its animals or counts its kills", 1, "played"},
        // two of level 6's rangers in one seat: the one on the load bed moved onto the back seat
        {"TwoRangersInOneSeat", kGameplay,
         [](std::string s) {
             return replaceText(std::move(s), R"("Seat": "Car/Seats/Seat3")", R"("Seat": "Car/Seats/Seat0")");
         },
         "scenes/GamePlay.json: Levels/Level06/ExtraRangers/Ranger1: PassangerAI.Seat: is Car/Seats/Seat0, the seat of "
         "Levels/Level06/Post0/Ranger too: two rangers ride in one place",
         6, "played"},
        {"NegativeKillCount", kGameplay, [](std::string s) { return setElement(std::move(s), "KillCounts", 0, "-3"); },
         "scenes/GamePlay.json: AnimalManager: KillCounts[0]: is -3: a level asks for no kills or more, never fewer", 1,
         "played"},
        // an animal's model without a clip its state machine plays, or with a rig that holds nothing
        {"ModelWithoutRun", "assets.json",
         [](std::string s) {
             const size_t deer = s.find(R"("file": "deer.glb")");
             return s.replace(s.find(R"("Run")", deer), 5, R"("Gallop")");
         },
         "templates/Deer.json: Hitboxes: RigColliders.model: the model deer has no \"Run\" clip, which the animal plays",
         1, "played"},
        {"RigEmpty", "rigs/deer.json", [](const std::string&) { return std::string("{}"); },
         "assets.json: deer: rig: rigs/deer.json: no nodes; the body colliders of this model stand still", 1, "played"},
    };
}

class BrokenContent : public testing::TestWithParam<ContentCase> {};

TEST_P(BrokenContent, IsAFaultOfItsFileAndFieldAndTheBotsRunEnds) {
    const ContentCase& c = GetParam();
    auto files = testing_support::shippedFiles();
    ASSERT_TRUE(files.count(c.file)) << c.file;
    files[c.file] = c.breakIt(files[c.file]);
    std::string error;
    auto content = platform::Content::fromMemory(files, error);
    ASSERT_TRUE(content) << error;

    std::ostringstream listed;
    EXPECT_GT(hunt::validateContent(content, listed), 0);
    EXPECT_THAT(listed.str(), testing::HasSubstr(c.validated));

    hunt::AutoplayOptions ao;
    ao.content = content;
    ao.first = ao.last = c.level;
    ao.progress = false;
    std::ostringstream rows, said;
    const hunt::AutoplayReport report = hunt::autoplay(ao, rows, said);
    if (c.ends == "completed" || c.ends == "played") {
        EXPECT_EQ(report.problem, "") << said.str();
        ASSERT_EQ(report.levels.size(), 1u) << said.str();
        if (c.ends == "completed") {
            EXPECT_TRUE(report.levels[0].completed) << rows.str() << said.str();
        }
    } else {
        EXPECT_THAT(report.problem, testing::StartsWith(c.ends));
        EXPECT_THAT(said.str(), testing::HasSubstr("autoplay: " + c.ends));
        EXPECT_TRUE(report.levels.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenContent, testing::ValuesIn(contentCases()),
                         [](const testing::TestParamInfo<ContentCase>& info) { return std::string(info.param.name); });

// A baked navigation mesh forged with care (its first tile's header counts a million vertices,
// the checksum made good over it) is a fault of its file, and the level builds its mesh instead.
TEST(BrokenContentOnDisk, AForgedBakedMeshIsAFaultAndTheLevelBuildsItsOwn) {
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / "hunt-forged-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    fs::copy(HUNT_SOURCE_CONTENT, dir, fs::copy_options::recursive);
    std::vector<fs::path> meshes;
    for (const auto& e : fs::directory_iterator(fs::path(dir) / "navmesh")) meshes.push_back(e.path());
    ASSERT_FALSE(meshes.empty());
    for (const fs::path& file : meshes) {
        std::string b;
        {
            std::ifstream in(file, std::ios::binary);
            b.assign(std::istreambuf_iterator<char>(in), {});
        }
        // the file's header (32 bytes), the mesh's parameters (28), its counts (8), the first
        // tile's size (4), then the tile: Detour's header, its vertex count 28 bytes in
        const int32_t lie = 1000000;
        std::memcpy(b.data() + 72 + 28, &lie, sizeof lie);
        uint64_t key = 0;
        std::memcpy(&key, b.data() + 16, 8);
        const uint64_t sum = platform::hash::finish(platform::hash::bytes(key, b.data() + 32, b.size() - 32));
        std::memcpy(b.data() + 24, &sum, 8);
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(b.data(), static_cast<std::streamsize>(b.size()));
    }
    std::string error;
    auto content = platform::Content::load(dir, error);
    ASSERT_TRUE(content) << error;
    std::ostringstream listed;
    EXPECT_EQ(hunt::validateContent(content, listed), static_cast<int>(meshes.size())) << listed.str();
    EXPECT_THAT(listed.str(), testing::HasSubstr("navmesh/" + meshes[0].filename().string() + ": the baked mesh "));
    EXPECT_THAT(listed.str(), testing::HasSubstr(
                                  "holds a tile whose header counts more than the tile holds; the mesh is built anew"));

    platform::clearNavMeshCache();
    hunt::AutoplayOptions ao;
    ao.content = content;
    ao.first = ao.last = 1;
    ao.progress = false;
    std::ostringstream rows, said;
    const hunt::AutoplayReport report = hunt::autoplay(ao, rows, said);
    ASSERT_EQ(report.levels.size(), 1u) << said.str();
    EXPECT_TRUE(report.levels[0].completed) << rows.str() << said.str();
    EXPECT_THAT(said.str(), testing::HasSubstr(
                                "holds a tile whose header counts more than the tile holds; the mesh is built anew"));
    EXPECT_THAT(rows.str(), testing::HasSubstr("navigation meshes: 0 read baked, 1 built"));
    fs::remove_all(dir);
}

// The model checks that need the model files: one that is missing, and a hitbox moved off its
// bone, away from the drawn body.
TEST(BrokenContentOnDisk, AMissingModelAndAHitboxOffItsBodyAreFaults) {
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / "hunt-models-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    fs::copy(HUNT_SOURCE_CONTENT, dir, fs::copy_options::recursive);
    fs::remove(fs::path(dir) / "models" / "stag.glb");
    const fs::path deer = fs::path(dir) / "templates" / "Deer.json";
    std::string text;
    {
        std::ifstream in(deer, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // the head's hitbox half a metre above its bone
    const size_t head = text.find(R"("bone": "head")");
    ASSERT_NE(head, std::string::npos);
    const size_t offset = text.find(R"("offset")", head);
    text.replace(offset, text.find(']', offset) + 1 - offset, R"("offset": [0, 0.5, 0])");
    std::ofstream(deer, std::ios::binary | std::ios::trunc) << text;

    std::string error;
    auto content = platform::Content::load(dir, error);
    ASSERT_TRUE(content) << error;
    std::ostringstream listed;
    EXPECT_EQ(hunt::validateContent(content, listed), 2) << listed.str();
    EXPECT_THAT(listed.str(), testing::HasSubstr("models/stag.glb is missing"));
    EXPECT_THAT(listed.str(),
                testing::HasSubstr("templates/Deer.json: Hitboxes/Head: BoneFollower.offset: strays from the body "
                                   "of deer at rest: its centre is outside, 0% of it inside"));
    fs::remove_all(dir);
}

}  // namespace
