/*
 * Checks scenes and the build order before play and returns its findings as lists, empty when it
 * found nothing. The gameplay check builds one `LevelScene` per level over a shared
 * `SceneCheckState`, runs the caller's `LevelNeeds` on each, and then compares the instructions
 * with the animals placed. The boot and menu checks look for a single controller that is enabled
 * on an active object. The build order check works on scene names alone.
 */
#include "game/flow/SceneChecks.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>

#include "game/ads/AdsManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/MainMenuManager.h"

namespace game {

using platform::SceneObject;

namespace {

const SceneObject* findIn(const SceneObject& root, const std::function<bool(const SceneObject&)>& test) {
    return LevelScene::findIn(root, test);
}

/// A word of an instruction names the animal, one or many: "deer", "lion", "lions", "wolves".
bool wordNames(const std::string& word, const std::string& animal) {
    // Covers a plural equal to the singular, as in "deer", and the endings "s" and "es".
    if (word == animal || word == animal + "s" || word == animal + "es") return true;
    // Swaps a final "f" for "ves", so "wolf" matches "wolves". The length test keeps a lone "f"
    // from matching "ves".
    return animal.size() > 1 && animal.back() == 'f' && word == animal.substr(0, animal.size() - 1) + "ves";
}

std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string w;
    // The added space ends the last word, which would otherwise stay in `w` and be lost. "Hunt 2
    // wolves" gives "hunt" and "wolves".
    for (char ch : text + " ") {
        // The cast is required: `isalpha` and `tolower` are undefined for negative values, which a
        // plain `char` can hold for bytes outside ASCII.
        if (std::isalpha(static_cast<unsigned char>(ch))) {
            w += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        } else if (!w.empty()) {
            words.push_back(w);
            w.clear();
        }
    }
    return words;
}

/// An instruction names only animals the level places, so a player is never told to leave
/// alone (or to hunt) an animal that is not there while the one that is goes unnamed.
void checkInstruction(const GameManager& gm, const LevelScene& s, const std::set<std::string>& animals,
                      std::vector<SceneFault>& out) {
    // The level counts from 0 here and is shown as n + 1 in the message. A level without an
    // instruction entry has nothing to compare.
    const int n = s.level();
    if (static_cast<size_t>(n) >= gm.Instruction.size()) return;
    std::set<std::string> here;
    for (const SceneObject* t : s.placed()) here.insert(LevelScene::speciesOf(*t));
    // Holds animals, not words, so "lion" and "lions" in one instruction yield a single fault.
    std::set<std::string> reported;
    for (const std::string& word : wordsOf(gm.Instruction[static_cast<size_t>(n)]))
        for (const std::string& animal : animals)
            if (wordNames(word, animal) && !here.count(animal) && reported.insert(animal).second)
                out.push_back(
                    {gm.object().path(), LevelScene::at("Instruction", n),
                     ("names " + word + ", but level " + std::to_string(n + 1) + " places no ").append(animal)});
}

}  // namespace

std::vector<SceneFault> checkGameplayScene(platform::World& world, const std::vector<LevelNeeds>& needs) {
    std::vector<SceneFault> faults;
    SceneCheckState state;
    // Level -1 with no root serves the searches that belong to no single level.
    LevelScene whole(world, state, -1, nullptr, false);
    GameManager* gm = whole.findAnywhere<GameManager>();
    // Everything below reads the manager's lists, so its absence is the one finding returned.
    if (!gm) return {{"", "", "no GameManager: the scene cannot run a level"}};
    // The level and environment roots go into the shared state before the shared-object search and
    // the level checks run.
    for (auto& r : gm->Levels)
        if (r) state.levelRoots.insert(r.get());
    for (auto& r : gm->Enviroments)
        if (r) state.levelRoots.insert(r.get());
    if (!whole.anyShared([](const SceneObject& o) { return o.tag() == "FPSStartingPoint"; }))
        faults.push_back({"", "", "no object is tagged \"FPSStartingPoint\": the player is not placed at the start"});
    // These are the three environments the menu's `SelectFun` accepts, 0 to 2. A list that is too
    // short and an empty slot count as the same fault.
    for (int e = 0; e < 3; ++e)
        if (static_cast<size_t>(e) >= gm->Enviroments.size() || !gm->Enviroments[static_cast<size_t>(e)])
            faults.push_back({gm->object().path(), LevelScene::at("Enviroments", e),
                              "is missing: environment " + std::to_string(e) + " cannot be shown"});
    // every level first: an instruction may name any animal some level places
    std::vector<LevelScene> levels;
    // Reserving up front keeps the scenes already built from being relocated as the vector grows.
    levels.reserve(kLevelCount);
    // A level missing from the list still gets a `LevelScene`, with a null root, so each
    // `LevelNeeds` function must cope with one.
    for (int n = 0; n < kLevelCount; ++n) {
        SceneObject* root =
            static_cast<size_t>(n) < gm->Levels.size() ? gm->Levels[static_cast<size_t>(n)].get() : nullptr;
        LevelScene& s = levels.emplace_back(world, state, n, root, GameManager::ridesJeep(n));
        for (LevelNeeds need : needs) need(s);
    }
    // A second pass, because `state.animals` has to be complete first. Each level's own faults
    // come before those of its instruction.
    for (const LevelScene& s : levels) {
        faults.insert(faults.end(), s.faults().begin(), s.faults().end());
        checkInstruction(*gm, s, state.animals, faults);
    }
    return faults;
}

namespace {

/// The first component of type T, enabled on an active object (`usable`), else any, else null;
/// the scene's own objects and those it marked to survive scene loads.
template <class T>
T* sceneComponent(platform::World& world, bool& usable) {
    // `any` is filled from inside the search predicate, as a side effect: the predicate rejects an
    // unusable component but remembers the first one seen. That lets a caller tell "missing"
    // (null) from "present but cannot run" (`usable` false).
    T* any = nullptr;
    usable = false;
    // Persistent roots are searched first, so a usable component there wins over one in the scene.
    for (auto* roots : {&world.persistentRoots(), &world.sceneRoots()})
        for (auto& r : *roots) {
            const SceneObject* hit = findIn(*r, [&](const SceneObject& o) {
                T* c = o.getComponent<T>();
                if (c && !any) any = c;
                return c && c->enabled() && o.activeInHierarchy();
            });
            if (hit) {
                usable = true;
                return hit->getComponent<T>();
            }
        }
    return any;
}

}  // namespace

std::vector<SceneFault> checkBootScene(platform::World& world) {
    bool usable = false;
    AdsManager* ads = sceneComponent<AdsManager>(world, usable);
    if (!ads)
        return {
            {"", "",
             "no AdsManager: the ad controller hands the boot scene over to the menu, so the game never leaves the splash screen"}};
    // The pointer is valid here but refers to a component that cannot run, so the fault can give
    // its path.
    if (!usable)
        return {{ads->object().path(), "AdsManager",
                 "is disabled or on an inactive object: it never starts, and the game never leaves the splash screen"}};
    return {};
}

// Makes the same two-step distinction as `checkBootScene`: no component at all, or one that is
// disabled or on an inactive object.
std::vector<SceneFault> checkMenuScene(platform::World& world) {
    bool usable = false;
    MainMenuManager* menu = sceneComponent<MainMenuManager>(world, usable);
    if (!menu) return {{"", "", "no MainMenuManager: the menu has no working buttons and never leads into a level"}};
    if (!usable)
        return {{menu->object().path(), "MainMenuManager",
                 "is disabled or on an inactive object: the menu never leads into a level"}};
    return {};
}

std::vector<std::string> checkBuildOrder(const std::vector<std::string>& scenes) {
    std::vector<std::string> out;
    // Gives the position of the first match, or -1 when the name is absent.
    auto index = [&](const char* name) {
        auto it = std::find(scenes.begin(), scenes.end(), name);
        return it == scenes.end() ? -1 : static_cast<int>(it - scenes.begin());
    };
    if (index("GamePlay") < 0) out.push_back("no scene \"GamePlay\": the menu's level buttons load it by name");
    // The order "Boot", "MainMenu", "GamePlay" yields no message. "MainMenu", "GamePlay" yields
    // two: the menu is scene 0 instead of 1, and no boot scene comes first.
    const int menu = index("MainMenu");
    if (menu < 0) out.push_back("no scene \"MainMenu\": the level's menu button loads it by name");
    else if (menu != 1)
        out.push_back("\"MainMenu\" is scene " + std::to_string(menu) +
                      " of the build order; it must be scene 1, which the boot scene hands over to and the gameplay "
                      "controller returns to");
    // The emptiness test must come first, as `scenes[0]` does not exist in an empty list; such a
    // list yields just the two messages about absent scenes.
    if (!scenes.empty() && (scenes[0] == "MainMenu" || scenes[0] == "GamePlay"))
        out.push_back("scene 0 of the build order is \"" + scenes[0] +
                      "\"; the boot scene (the ad SDK's start) comes first");
    return out;
}

}  // namespace game
