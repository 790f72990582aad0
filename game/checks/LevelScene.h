// What one level of the gameplay scene offers the components that will run on it. A component type
// that looks something up in the scene when its level starts says what it needs, beside its own
// rules, in `static void levelNeeds(LevelScene&)`; the types are gathered where they are registered
// (GameTypes.cpp) and `hunt validate` runs every one of them for every level on the built, not yet
// started scene. A rule and the check of the scene it needs so cannot drift apart.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/World.h"

namespace game {

struct SceneFault {
    std::string objectPath;  ///< the object whose component holds the field, or of the fault
    std::string field;       ///< e.g. "KillCounts[12]"; empty for a fault of the object
    std::string message;
};

/// Levels the gameplay scene can start with (store "Levels_no" 1 to 75).
inline constexpr int kLevelCount = 75;

/// What the levels of one scene share while they are checked: templates already checked, the
/// animals any level can place.
struct SceneCheckState {
    std::set<const platform::SceneObject*> levelRoots;  ///< the level and environment roots
    std::set<const platform::SceneObject*> checkedTemplates;
    std::set<std::string> animals;  ///< every animal the scene can place, as instructions name it
};

class LevelScene {
public:
    using Test = std::function<bool(const platform::SceneObject&)>;

    LevelScene(platform::World& world, SceneCheckState& state, int level, platform::SceneObject* root, bool ridesJeep)
        : world_(&world), state_(&state), level_(level), root_(root), ridesJeep_(ridesJeep) {}

    /// The level as the store numbers it ("Levels_no"): 0 is the first.
    int level() const { return level_; }
    /// "level 1" for level 0: as a player counts.
    std::string name() const { return "level " + std::to_string(level_ + 1); }
    /// The level's content root, or null.
    platform::SceneObject* root() const { return root_; }
    platform::World& world() const { return *world_; }
    /// The player rides the jeep on this level, so is carried about rather than at the start.
    bool ridesJeep() const { return ridesJeep_; }

    void fault(const std::string& path, const std::string& field, const std::string& message) {
        faults_.push_back({path, field, message});
    }
    const std::vector<SceneFault>& faults() const { return faults_; }
    /// "field[i]"
    static std::string at(const std::string& field, int i) { return field + "[" + std::to_string(i) + "]"; }

    /// The first object of a subtree passing `test`, inactive ones included, or null.
    static const platform::SceneObject* findIn(const platform::SceneObject& root, const Test& test);
    /// The first component of type T anywhere in the scene, inactive objects included.
    template <class T>
    T* findAnywhere() const {
        for (auto& r : world_->sceneRoots()) {
            const platform::SceneObject* hit =
                findIn(*r, [](const platform::SceneObject& o) { return o.getComponent<T>() != nullptr; });
            if (hit) return hit->getComponent<T>();
        }
        return nullptr;
    }
    /// Objects every level sees: the scene outside the level and environment roots.
    bool anyShared(const Test& test) const;
    /// What this level sees: its own root and the shared objects.
    bool inScope(const Test& test) const { return (root_ && findIn(*root_, test)) || anyShared(test); }
    /// The object tagged "FPSStartingPoint" where the player starts, or null.
    const platform::SceneObject* startPoint() const;

    /// The level places an animal from template `t`: on the roster's spawn points, or from a spawner.
    void places(platform::SceneObject& t, bool byRoster) {
        placed_.push_back(&t);
        if (byRoster) roster_.push_back(&t);
        mayPlace(t);
    }
    /// Some level of the scene can place an animal from template `t`.
    void mayPlace(const platform::SceneObject& t) { state_->animals.insert(speciesOf(t)); }
    /// The templates the roster places on this level's spawn points, in order.
    const std::vector<platform::SceneObject*>& roster() const { return roster_; }
    /// Every template the level places.
    const std::vector<platform::SceneObject*>& placed() const { return placed_; }
    /// True the first time the scene's checks meet template `t`: each template is checked once.
    bool firstMeeting(const platform::SceneObject& t) { return state_->checkedTemplates.insert(&t).second; }
    /// The animal a template stands for, as an instruction names it: "RabbitBystander" is a rabbit.
    static std::string speciesOf(const platform::SceneObject& t);

    /// The level ends with a drop-off rather than with kills (set by the escort's manager).
    bool endsByDropOff = false;

private:
    platform::World* world_;
    SceneCheckState* state_;
    int level_;
    platform::SceneObject* root_;
    bool ridesJeep_;
    std::vector<platform::SceneObject*> placed_, roster_;
    std::vector<SceneFault> faults_;
};

/// A component type's statement of what it needs of the scene for one level.
using LevelNeeds = void (*)(LevelScene&);

}  // namespace game
