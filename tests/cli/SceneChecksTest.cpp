// The game's own checks of the gameplay scene, run on the shipped content: clean as it is, and
// each kind of break in it found with the field it lies in.
#include <gtest/gtest.h>

#include <functional>

#include "game/GameTypes.h"
#include "game/GameWorld.h"
#include "game/flow/GameManager.h"
#include "game/flow/SceneChecks.h"
#include "game/hunt/AnimalManager.h"
#include "game/ride/MyPathManager.h"
#include "platform/physics/TriggerBinding.h"
#include "platform/scene/Content.h"

namespace {

using platform::SceneObject;

// Builds the gameplay scene from the shipped content, spoils one thing in it and looks for the
// matching fault among those that the scene check reports. The content is loaded once and shared
// as const, while each case gets a world of its own, so a break stays in the world it was made in.
// The untouched scene must give no fault at all, which shows that a fault found later comes from
// the break. The order of the build list is checked apart, on plain lists of names.
std::shared_ptr<const platform::Content> shippedContent() {
    static std::shared_ptr<const platform::Content> c = [] {
        std::string error;
        auto content = platform::Content::load(HUNT_SOURCE_CONTENT, error);
        EXPECT_TRUE(content) << error;
        return content;
    }();
    return c;
}

struct Built {
    std::unique_ptr<platform::World> world;
    // Both pointers lead into the world above and hold only while it lives. Moving a Built keeps
    // them valid, as the world itself stays where it is.
    game::GameManager* gm = nullptr;
    game::AnimalManager* am = nullptr;
};

Built buildGameplay() {
    game::RuntimeOptions ro;
    ro.content = shippedContent();
    Built b;
    b.world = game::makeWorld(std::move(ro));
    EXPECT_TRUE(shippedContent()->buildScene(*b.world, "GamePlay"));
    for (auto& r : b.world->sceneRoots()) {
        // Looks at the root objects themselves and keeps the first match. With none, the pointer
        // stays null, so callers must check it before use.
        if (!b.gm) b.gm = r->getComponent<game::GameManager>();
        if (!b.am) b.am = r->getComponent<game::AnimalManager>();
    }
    return b;
}

std::string describe(const std::vector<game::SceneFault>& faults) {
    std::string s;
    for (auto& f : faults) s += "  " + f.objectPath + " " + f.field + ": " + f.message + "\n";
    return s;
}

TEST(SceneChecks, TheShippedGameplaySceneHasNoFault) {
    Built b = buildGameplay();
    ASSERT_TRUE(b.gm && b.am);
    auto faults = game::checkGameplayScene(*b.world, game::levelNeeds());
    EXPECT_TRUE(faults.empty()) << describe(faults);
}

TEST(SceneChecks, EachBreakIsReportedAtItsField) {
    struct Case {
        const char* what;
        // Changes the built world, not the content. It returns nothing, as the fatal assertions in
        // some of these functions require.
        std::function<void(Built&)> breakIt;
        std::string field;    ///< a fault with this field must be among those reported
        std::string message;  ///< and its message must hold this
    };
    // Lists count from 0 and levels from 1: Levels[4] is level 5, and Instruction[2] is spoken of
    // as level 3. Cutting a list to 40 entries leaves 0 to 39, so the first one missing is [40].
    const std::vector<Case> cases = {
        {"objectives cut short", [](Built& b) { b.am->KillCounts.resize(40); }, "KillCounts[40]", "no objective"},
        {"an empty template entry", [](Built& b) { b.am->Level3Enemys[1] = {}; }, "Level3Enemys[1]", "stays bare"},
        {"a list shorter than its spawn group", [](Built& b) { b.am->Level7Enemys.resize(1); }, "Level7Enemys",
         "entries for the"},
        {"more kills asked than quarry placed", [](Built& b) { b.am->KillCounts[20] = 9; }, "KillCounts[20]", "places"},
        {"no alarm check times", [](Built& b) { b.am->SecondCheck.clear(); }, "SecondCheck[0]", "no time"},
        {"a level without a spawn group", [](Built& b) { b.am->SpwanPoint[30] = {}; }, "SpwanPoint[30]",
         "places no animals"},
        {"a level without a root", [](Built& b) { b.gm->Levels.resize(74); }, "Levels[74]", "no content root"},
        {"no instruction", [](Built& b) { b.gm->Instruction[12].clear(); }, "Instruction[12]", "no instruction"},
        {"a lost environment", [](Built& b) { b.gm->Enviroments.pop_back(); }, "Enviroments[2]", "cannot be shown"},
        {"a gate without its tag",
         [](Built& b) {
             auto* route = b.gm->Levels[4]->getComponentInChildren<game::MyPathManager>(true);
             route->CheckPoint[0]->child(1)->object().setTag("Untagged");
         },
         "", "tag \"CheckPoint\""},
        {"a drop zone nothing opens",
         [](Built& b) {
             // the last gate's trigger no longer shows the drop zone's switch
             SceneObject* gate = b.world->findPath("Levels/Level05/Route/Gate2");
             // A fatal assertion leaves just this function. The case still goes on, and then fails
             // again for want of its fault.
             ASSERT_NE(gate, nullptr);
             gate->getComponent<platform::TriggerBinding>()->onEnter.clear();
         },
         "", "level 5's drop zone never opens"},
        {"no start point",
         [](Built& b) {
             // Every tagged root is cleared, since one left over would still serve as a start
             // point.
             for (auto& r : b.world->sceneRoots())
                 if (r->compareTag("FPSStartingPoint")) r->setTag("Untagged");
         },
         "", "FPSStartingPoint"},
        {"no escape goal for the runners",
         [](Built& b) {
             // Captured by reference, because the function calls itself through this variable; it
             // renames every match in the level's tree, however deep.
             std::function<void(SceneObject&)> rename = [&](SceneObject& o) {
                 if (o.name() == "MoveTowards") o.setName("Goal");
                 for (auto& c : o.children()) rename(*c);
             };
             rename(*b.gm->Levels[3]);
         },
         "", "named \"MoveTowards\""},
        {"the car itself as the player switched off at the hand-over",
         [](Built& b) { b.gm->Player = platform::Ref<SceneObject>(b.gm->Car.get()); }, "Player", "the car's driver"},
        {"an instruction naming an animal the level does not place",
         [](Built& b) { b.gm->Instruction[2] = "Shoot 3 deer. Leave the zebras alone."; }, "Instruction[2]",
         "names zebras, but level 3 places no zebra"},
        {"a wolf named where only bears stand", [](Built& b) { b.gm->Instruction[20] = "Shoot 3 wolves."; },
         "Instruction[20]", "places no wolf"},
        {"a boar ground out of the player's reach",
         [](Built& b) {
             SceneObject* ground = b.world->findPath("Levels/Level28/BoarGround");
             ASSERT_NE(ground, nullptr);
             // Shrinks level 28's ground to 20 by 30, which the check must report as one where the
             // boar cannot come.
             ground->transform().setLocalScale({20, 1, 30});
         },
         "", "it never spawns"},
    };
    for (const Case& c : cases) {
        // A new world for each case, or the breaks would pile up and an earlier fault could stand
        // in for a later one.
        Built b = buildGameplay();
        ASSERT_TRUE(b.gm && b.am);
        c.breakIt(b);
        auto faults = game::checkGameplayScene(*b.world, game::levelNeeds());
        bool found = std::any_of(faults.begin(), faults.end(), [&](const game::SceneFault& f) {
            // An empty field accepts a fault anywhere, for breaks that are told by their message
            // alone. Other faults beside it are allowed, since one break can upset several checks.
            return (c.field.empty() || f.field == c.field) && f.message.find(c.message) != std::string::npos;
        });
        EXPECT_TRUE(found) << c.what << ": expected " << c.field << " \"" << c.message << "\" among\n"
                           << describe(faults);
    }
}

TEST(SceneChecks, BuildOrder) {
    EXPECT_TRUE(game::checkBuildOrder({"Boot", "MainMenu", "GamePlay"}).empty());
    // The menu is out of its place at index 1. The gameplay scene standing there instead adds no
    // second fault.
    EXPECT_EQ(game::checkBuildOrder({"Boot", "GamePlay", "MainMenu"}).size(), 1u);
    EXPECT_EQ(game::checkBuildOrder({"MainMenu", "Boot", "GamePlay"}).size(), 2u);  // menu not at 1, nothing boots
    // A list without the gameplay scene is one fault, though the two before it are in order.
    EXPECT_EQ(game::checkBuildOrder({"Boot", "MainMenu"}).size(), 1u);
}

}  // namespace
