#include "game/flow/SceneChecks.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <set>

#include "game/ads/AdsManager.h"
#include "game/extras/EnemySpawner.h"
#include "game/flow/GameManager.h"
#include "game/flow/MainMenuManager.h"
#include "game/hunt/AnimalAI.h"
#include "game/hunt/AnimalManager.h"
#include "game/hunt/AnimalPetrol.h"
#include "game/hunt/Hit_Body.h"
#include "game/ride/AutoMove.h"
#include "game/ride/CheckPointManager.h"
#include "game/ride/MyPathManager.h"
#include "game/ride/PassangerManager.h"
#include "platform/anim/Animation.h"
#include "platform/kit/Kit.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"

namespace game {

using platform::SceneObject;

namespace {

std::string at(const std::string& field, int i) { return field + "[" + std::to_string(i) + "]"; }

/// The first object of a subtree passing `test`, or null.
const SceneObject* findIn(const SceneObject& root, const std::function<bool(const SceneObject&)>& test) {
    if (test(root)) return &root;
    for (auto& c : root.children())
        if (const SceneObject* hit = findIn(*c, test)) return hit;
    return nullptr;
}

/// The animal a template stands for, as an instruction names it: "RabbitBystander" is a rabbit.
std::string speciesOf(const SceneObject& t) {
    std::string name = t.name();
    if (const size_t at = name.find("Bystander"); at != std::string::npos && at > 0) name.erase(at);
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return name;
}

/// A word of an instruction names the animal, one or many: "deer", "lion", "lions", "wolves".
bool wordNames(const std::string& word, const std::string& animal) {
    if (word == animal || word == animal + "s" || word == animal + "es") return true;
    return animal.size() > 1 && animal.back() == 'f' && word == animal.substr(0, animal.size() - 1) + "ves";
}

/// The enemy spawners of a subtree, inactive ones included.
void spawnersIn(SceneObject& o, std::vector<EnemySpawner*>& out) {
    if (auto* sp = o.getComponent<EnemySpawner>()) out.push_back(sp);
    for (auto& c : o.children()) spawnersIn(*c, out);
}

std::string metres(float m) { return std::to_string(static_cast<long>(std::lround(m))) + " m"; }

std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string w;
    for (char ch : text + " ") {
        if (std::isalpha(static_cast<unsigned char>(ch))) {
            w += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        } else if (!w.empty()) {
            words.push_back(w);
            w.clear();
        }
    }
    return words;
}

class Checker {
public:
    explicit Checker(platform::World& w) : w_(w) {}

    std::vector<SceneFault> run() {
        gm_ = findAnywhere<GameManager>();
        am_ = findAnywhere<AnimalManager>();
        if (!gm_) {
            fault("", "", "no GameManager: the scene cannot run a level");
            return std::move(faults_);
        }
        for (auto& r : gm_->Levels)
            if (r) levelRoots_.insert(r.get());
        for (auto& r : gm_->Enviroments)
            if (r) levelRoots_.insert(r.get());
        if (!anyShared([](const SceneObject& o) { return o.tag() == "FPSStartingPoint"; }))
            fault("", "", "no object is tagged \"FPSStartingPoint\": the player is not placed at the start");
        for (int e = 0; e < 3; ++e)
            if (static_cast<size_t>(e) >= gm_->Enviroments.size() || !gm_->Enviroments[static_cast<size_t>(e)])
                fault(gm_->object().path(), at("Enviroments", e), "is missing: environment " + std::to_string(e) + " cannot be shown");
        if (!am_) fault("", "", "no AnimalManager: no level places its animals or counts its kills");
        gatherAnimals();
        for (int n = 0; n < kLevelCount; ++n) level(n);
        return std::move(faults_);
    }

private:
    template <class T>
    T* findAnywhere() {
        for (auto& r : w_.sceneRoots()) {
            const SceneObject* hit = findIn(*r, [](const SceneObject& o) { return o.getComponent<T>() != nullptr; });
            if (hit) return hit->getComponent<T>();
        }
        return nullptr;
    }

    void fault(const std::string& path, const std::string& field, const std::string& message) {
        faults_.push_back({path, field, message});
    }

    /// Objects every level sees: the scene outside the level and environment roots.
    bool anyShared(const std::function<bool(const SceneObject&)>& test) {
        std::function<bool(const SceneObject&)> walk = [&](const SceneObject& o) {
            if (levelRoots_.count(&o)) return false;
            if (test(o)) return true;
            for (auto& c : o.children())
                if (walk(*c)) return true;
            return false;
        };
        for (auto& r : w_.sceneRoots())
            if (walk(*r)) return true;
        return false;
    }
    /// What level n sees: its own root and the shared objects.
    bool inScope(const SceneObject* root, const std::function<bool(const SceneObject&)>& test) {
        return (root && findIn(*root, test)) || anyShared(test);
    }

    void level(int n) {
        const std::string gmPath = gm_->object().path();
        SceneObject* root = static_cast<size_t>(n) < gm_->Levels.size() ? gm_->Levels[static_cast<size_t>(n)].get() : nullptr;
        if (!root) fault(gmPath, at("Levels", n), "is missing: level " + std::to_string(n + 1) + " has no content root");
        if (static_cast<size_t>(n) >= gm_->Instruction.size() || gm_->Instruction[static_cast<size_t>(n)].empty())
            fault(gmPath, at("Instruction", n), "is missing: level " + std::to_string(n + 1) + " shows no instruction");
        if (n >= 50 && !gm_->Jeep) fault(gmPath, "Jeep", "is not set: level " + std::to_string(n + 1) + " rides the jeep");

        bool otherEnd = false;  // completed by a drop-off rather than by kills
        if (root) {
            if (auto* route = root->getComponentInChildren<MyPathManager>(true)) checkRoute(n, *route, *root);
            if (auto* passengers = root->getComponentInChildren<PassangerManager>(true)) {
                otherEnd = true;
                if (static_cast<size_t>(n) >= passengers->TotalPassangers.size())
                    fault(passengers->object().path(), at("TotalPassangers", n), "is missing: the drop-offs never complete level " + std::to_string(n + 1));
            }
            if (root->getComponentInChildren<AutoMove>(true) &&
                !inScope(root, [](const SceneObject& o) { return o.tag() == "Cube"; }))
                fault(root->path(), "", "has a walker but no object tagged \"Cube\" to walk to");
        }
        placed_.clear();
        if (am_) hunt(n, root, otherEnd);
        if (root) spawners(n, *root);
        instruction(n);
    }

    /// Every animal any level can place (the roster's lists, the enemy spawners): the words an
    /// instruction may use for them.
    void gatherAnimals() {
        if (am_)
            for (int n = 0; n < kLevelCount; ++n)
                if (AnimalManager::Templates* list = am_->templateList(n))
                    for (auto& t : *list)
                        if (t) animals_.insert(speciesOf(*t));
        std::vector<EnemySpawner*> all;
        for (auto& r : gm_->Levels)
            if (r) spawnersIn(*r, all);
        for (auto* sp : all)
            for (auto& t : sp->Objectman)
                if (t) animals_.insert(speciesOf(*t));
    }

    /// An instruction names only animals the level places, so a player is never told to leave
    /// alone (or to hunt) an animal that is not there while the one that is goes unnamed.
    void instruction(int n) {
        if (static_cast<size_t>(n) >= gm_->Instruction.size()) return;
        std::set<std::string> here;
        for (const SceneObject* t : placed_) here.insert(speciesOf(*t));
        std::set<std::string> reported;
        for (const std::string& word : wordsOf(gm_->Instruction[static_cast<size_t>(n)]))
            for (const std::string& animal : animals_)
                if (wordNames(word, animal) && !here.count(animal) && reported.insert(animal).second)
                    fault(gm_->object().path(), at("Instruction", n),
                          "names " + word + ", but level " + std::to_string(n + 1) + " places no " + animal);
    }

    /// A spawn area that works only near the player must have the player's start in its range.
    void spawners(int n, SceneObject& root) {
        const SceneObject* start = nullptr;
        for (auto& r : w_.sceneRoots())
            if (!start) start = findIn(*r, [](const SceneObject& o) { return o.tag() == "FPSStartingPoint"; });
        std::vector<EnemySpawner*> here;
        spawnersIn(root, here);
        for (auto* sp : here) {
            for (auto& t : sp->Objectman)
                if (t) placed_.push_back(t.get());
            if (!sp->PlayerEnter || !start || (n >= 50 && n <= 75)) continue;  // the jeep carries the player about
            const float range = sp->transform().localScale().x;
            const float away = platform::Vec3::distance(sp->transform().position(), start->transform().position());
            if (!(away < range))
                fault(sp->object().path(), "", "works only with the player within " + metres(range) + ", but the player starts " +
                                                   metres(away) + " away on level " + std::to_string(n + 1) + ": it never spawns");
        }
    }

    void checkRoute(int n, MyPathManager& route, SceneObject& root) {
        const std::string path = route.object().path();
        platform::Transform* gates = route.CheckPoint.empty() ? nullptr : route.CheckPoint[0].get();
        if (!gates) {
            fault(path, "CheckPoint[0]", "is missing: level " + std::to_string(n + 1) + " has no route");
        } else if (gates->childCount() == 0) {
            fault(path, "CheckPoint[0]", "has no checkpoints");
        } else {
            for (size_t i = 0; i < gates->childCount(); ++i) {
                SceneObject& g = gates->child(i)->object();
                auto* c = g.getComponent<platform::Collider>();
                if (g.tag() != "CheckPoint" || !c || !c->isTrigger)
                    fault(g.path(), "", "a checkpoint needs the tag \"CheckPoint\" and a trigger collider, or the car never passes it");
            }
        }
        if (!findIn(root, [](const SceneObject& o) { return o.tag() == "Drop"; }))
            fault(root.path(), "", "has a route but no object tagged \"Drop\": the drive never ends");
        // the driver is switched off at the hand-over: the car itself, with the CheckPointManager
        // and its sequences, must stay on
        SceneObject* driver = gm_->Player.get();
        SceneObject* car = driver ? driver->parent() : nullptr;
        while (car && !car->getComponent<CheckPointManager>()) car = car->parent();
        if (!driver || driver->getComponent<CheckPointManager>() || !car)
            fault(gm_->object().path(), "Player",
                  "must be the car's driver, an object inside the car with the CheckPointManager, on a level with a route");
    }

    void hunt(int n, SceneObject* root, bool otherEnd) {
        const std::string path = am_->object().path();
        const std::string level = "level " + std::to_string(n + 1);
        SceneObject* group = static_cast<size_t>(n) < am_->SpwanPoint.size() ? am_->SpwanPoint[static_cast<size_t>(n)].get() : nullptr;
        if (!group) {
            fault(path, at("SpwanPoint", n), "is missing: " + level + " places no animals");
            return;
        }
        const bool hasKills = static_cast<size_t>(n) < am_->KillCounts.size();
        if (!hasKills) fault(path, at("KillCounts", n), "is missing: " + level + " has no objective");
        else if (am_->KillCounts[static_cast<size_t>(n)] < 0)
            fault(path, at("KillCounts", n), "is " + std::to_string(am_->KillCounts[static_cast<size_t>(n)]) +
                                                 ": a level asks for no kills or more, never fewer");
        if (n == 0 || n == 3)  // the herd takes alarm at the first shot and checks the kills in time
            for (auto* checks : {&am_->FirstCheck, &am_->SecondCheck})
                if (static_cast<size_t>(n) >= checks->size())
                    fault(path, at(checks == &am_->FirstCheck ? "FirstCheck" : "SecondCheck", n),
                          "is missing: the kill check of " + level + " has no time");

        const std::string list = "Level" + std::to_string(AnimalManager::listNumber(n)) + "Enemys";
        AnimalManager::Templates* templates = am_->templateList(n);
        const size_t points = group->childCount();
        if (!templates) return;
        if (templates->size() < points)
            fault(path, list, "has " + std::to_string(templates->size()) + " entries for the " + std::to_string(points) +
                                  " spawn points of " + level);
        int quarry = 0;
        std::vector<SceneObject*> placed;
        for (size_t i = 0; i < std::min(points, templates->size()); ++i) {
            SceneObject* t = (*templates)[i].get();
            if (!t) {
                fault(path, at(list, static_cast<int>(i)), "is empty: spawn point " + std::to_string(i) + " of " + level + " stays bare");
                continue;
            }
            placed.push_back(t);
            placed_.push_back(t);
            quarry += t->tag() == "Hunt";
            animal(*t);
        }
        if (hasKills && !otherEnd && quarry < am_->KillCounts[static_cast<size_t>(n)])
            fault(path, at("KillCounts", n), "asks for " + std::to_string(am_->KillCounts[static_cast<size_t>(n)]) + " kills, but " +
                                              level + " places " + std::to_string(quarry) + " quarry (tag \"Hunt\")");
        lookups(n, root, placed);
    }

    /// What the runners, the patrol and the stalking lion search for when they start.
    void lookups(int n, SceneObject* root, const std::vector<SceneObject*>& placed) {
        const std::string level = "level " + std::to_string(n + 1);
        for (SceneObject* t : placed) {
            auto* petrol = t->getComponent<AnimalPetrol>();
            if (!petrol) continue;
            auto need = [&](const char* what, const std::function<bool(const SceneObject&)>& test) {
                if (!inScope(root, test)) fault("template " + t->name(), "", std::string("patrols on ") + level + " but finds no " + what);
            };
            if (n == 0 || n == 13)
                need("circuit (an object tagged \"WayPoint\" with points)",
                     [](const SceneObject& o) { return o.tag() == "WayPoint" && o.childCount() > 0; });
            else if (n == 1 && petrol->isLion) {
                if (std::none_of(placed.begin(), placed.end(), [](SceneObject* p) { return p->tag() == "Stag"; }))
                    fault("template " + t->name(), "", "stalks on " + level + " but the level places no animal tagged \"Stag\"");
            } else if (n == 1 || n == 3 || n == 8 || n == 12)
                need("goal (an object named \"MoveTowards\")", [](const SceneObject& o) { return o.name() == "MoveTowards"; });
            else if (n == 6)
                need("goal (an object tagged \"MoveTowards\")", [](const SceneObject& o) { return o.tag() == "MoveTowards"; });
        }
    }

    /// An animal template as the hunt uses it, checked once.
    void animal(SceneObject& t) {
        if (!checkedTemplates_.insert(&t).second) return;
        const std::string where = "template " + t.name();
        auto missing = [&](bool ok, const char* what) {
            if (!ok) fault(where, "", std::string("an animal needs ") + what + " on its top object");
        };
        missing(t.getComponent<AnimalAI>() != nullptr, "an AnimalAI");
        missing(t.getComponent<platform::DamageManager>() != nullptr, "a DamageManager");
        missing(t.getComponent<platform::NavAgent>() != nullptr, "a NavAgent");
        missing(t.getComponent<platform::StateMachine>() != nullptr, "a StateMachine");
        if (!t.getComponentInChildren<Hit_Body>(true))
            fault(where, "", "an animal needs Hit_Body receivers on its body colliders, or no shot counts");
    }

    platform::World& w_;
    GameManager* gm_ = nullptr;
    AnimalManager* am_ = nullptr;
    std::set<const SceneObject*> levelRoots_;
    std::set<const SceneObject*> checkedTemplates_;
    std::set<std::string> animals_;          // every animal the scene can place, as instructions name it
    std::vector<const SceneObject*> placed_;  // the templates the level in hand places
    std::vector<SceneFault> faults_;
};

}  // namespace

std::vector<SceneFault> checkGameplayScene(platform::World& world) { return Checker(world).run(); }

namespace {

/// The first component of type T, enabled on an active object (`usable`), else any, else null;
/// the scene's own objects and those it marked to survive scene loads.
template <class T>
T* sceneComponent(platform::World& world, bool& usable) {
    T* any = nullptr;
    usable = false;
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
    if (!ads) return {{"", "", "no AdsManager: the ad controller hands the boot scene over to the menu, so the game never leaves the splash screen"}};
    if (!usable)
        return {{ads->object().path(), "AdsManager", "is disabled or on an inactive object: it never starts, and the game never leaves the splash screen"}};
    return {};
}

std::vector<SceneFault> checkMenuScene(platform::World& world) {
    bool usable = false;
    MainMenuManager* menu = sceneComponent<MainMenuManager>(world, usable);
    if (!menu) return {{"", "", "no MainMenuManager: the menu has no working buttons and never leads into a level"}};
    if (!usable)
        return {{menu->object().path(), "MainMenuManager", "is disabled or on an inactive object: the menu never leads into a level"}};
    return {};
}

std::vector<std::string> checkBuildOrder(const std::vector<std::string>& scenes) {
    std::vector<std::string> out;
    auto index = [&](const char* name) {
        auto it = std::find(scenes.begin(), scenes.end(), name);
        return it == scenes.end() ? -1 : static_cast<int>(it - scenes.begin());
    };
    if (index("GamePlay") < 0) out.push_back("no scene \"GamePlay\": the menu's level buttons load it by name");
    const int menu = index("MainMenu");
    if (menu < 0) out.push_back("no scene \"MainMenu\": the level's menu button loads it by name");
    else if (menu != 1)
        out.push_back("\"MainMenu\" is scene " + std::to_string(menu) +
                      " of the build order; it must be scene 1, which the boot scene hands over to and the gameplay "
                      "controller returns to");
    if (!scenes.empty() && (scenes[0] == "MainMenu" || scenes[0] == "GamePlay"))
        out.push_back("scene 0 of the build order is \"" + scenes[0] + "\"; the boot scene (the ad SDK's start) comes first");
    return out;
}

}  // namespace game
