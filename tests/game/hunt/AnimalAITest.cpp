// The animals on small hand-built levels: the alarm and the flight, deaths of quarry and of wrong
// animals, birds, lions that charge or catch their prey, and who hears a shot.
#include <gtest/gtest.h>

#include "game/hunt/AnimalPetrol.h"
#include "tests/game/hunt/HuntFixture.h"

using namespace platform;
using game::AnimalAI;
using game::AnimalPetrol;
using hunt_test::Hunt;

namespace {

TEST_F(Hunt, OnLevelOneAShotChangesNothingAndOnLevelZeroEveryAnimalTakesAlarm) {
    for (int level : {1, 0}) {
        SetUp();
        makeLevel(level);
        SceneObject* a = animal("A", {10, 0, 20});
        SceneObject* b = animal("B", {-10, 0, 20});
        // After two frames an animal is among the holder's listeners, as
        // ARemovedAnimalHearsNoMoreShots checks; the tests that need a shot heard run frames
        // first.
        frames(2);
        holder->fire();
        seconds(1);
        for (SceneObject* o : {a, b}) {
            EXPECT_EQ(o->getComponent<AnimalAI>()->isAlert(), level == 0) << level;
            EXPECT_EQ(o->getComponent<StateMachine>()->getBool("Run"), level == 0) << level;
        }
    }
}

TEST_F(Hunt, AGroundAnimalFleesAlongTheLineFromThePlayer) {
    makeLevel(0);
    SceneObject* deer = animal("Deer", {10, 0, -30});  // 10 units east of the player
    frames(2);
    holder->fire();
    seconds(0.6f);
    auto* agent = deer->getComponent<NavAgent>();
    ASSERT_TRUE(agent->hasDestination());
    // The flight's goal lies 20 units past the animal on the line from the player: x is 10 + 20 =
    // 30, and z stays at -30.
    EXPECT_NEAR(agent->destination().x, 30, 0.6);
    EXPECT_NEAR(agent->destination().z, -30, 0.6);
    seconds(2);
    EXPECT_GT(deer->transform().position().x, 12);  // on its way
}

TEST_F(Hunt, AnAnimalOnThePlayersSpotFleesTowardWorldForward) {
    makeLevel(0);
    SceneObject* deer = animal("Deer", {0, 0, -30});
    frames(2);
    // With both on one point the line between them has no length and gives no direction, so the
    // flight takes +z, from -30 to -10.
    player->transform().setPosition(deer->transform().position());  // exactly where the animal stands
    holder->fire();
    seconds(0.6f);
    auto* agent = deer->getComponent<NavAgent>();
    ASSERT_TRUE(agent->hasDestination());
    EXPECT_NEAR(agent->destination().z, -10, 0.6);
}

TEST_F(Hunt, AQuarryDeathCountsOnceHoweverOftenItDies) {
    makeLevel(2);
    SceneObject* deer = animal("Deer", {0, 0, 20});
    frames(1);
    auto* ai = deer->getComponent<AnimalAI>();
    ai->Dead();
    ai->Dead();
    EXPECT_EQ(manager->counter, 1);
    EXPECT_TRUE(deer->getComponent<StateMachine>()->getBool("Die"));
    seconds(0.25f);
    EXPECT_FALSE(deer->getComponent<StateMachine>()->getBool("Die"));  // a pulse of 0.2 s
}

TEST_F(Hunt, AWrongAnimalFailsTheLevelThreeSecondsLaterAndGoesASecondAfter) {
    makeLevel(2);
    SceneObject* zebra = animal("Zebra", {0, 0, 20}, "Untagged");
    frames(1);
    Ref<SceneObject> ref(zebra);
    zebra->getComponent<AnimalAI>()->Dead();
    EXPECT_TRUE(gm->intruptComp);
    manager->counter = 5;
    manager->AnimalKillCallBack();  // the objective met in between: still a failure
    // The checks at 2.95 s and 3.05 s after the death bracket the failure; the further second ends
    // at 4.05 s, just past the removal at 4 s.
    seconds(2.95f);
    EXPECT_FALSE(gm->isFail);
    seconds(0.1f);
    EXPECT_TRUE(gm->isFail);
    EXPECT_TRUE(ref);
    seconds(1.0f);
    EXPECT_FALSE(ref);
}

TEST_F(Hunt, ABirdThatIsAlsoALionFliesToThePlayerAndNeverAttacks) {
    makeLevel(0);
    auto goal = w->createObject("MoveTowards");
    // The goal lies at z = 60, away from the player near z = -30, so a bird that flew to it would
    // miss the distance check.
    goal->transform().setPosition({0, 10, 60});
    SceneObject* bird = animal("Eagle", {0, 0, -10});
    auto* ai = bird->getComponent<AnimalAI>();
    ai->Bird = true;
    ai->Loin = true;
    frames(2);
    holder->fire();
    seconds(3);
    EXPECT_LE(Vec3::distance(bird->transform().position(), player->transform().position()), 2.01f);
    EXPECT_FALSE(bird->getComponent<StateMachine>()->getBool("Attack"));
    Ref<SceneObject> ref(bird);
    // The bird arrived at the latest 3 s after the shot, so its 8 seconds end by 11 s, within the
    // 11.5 s run here.
    seconds(8.5f);
    EXPECT_FALSE(ref);  // removed 8 seconds after it arrived
}

TEST_F(Hunt, ADeadBirdSinksTwoPercentOfItsOffsetEachFrameAtFiftyFramesASecond) {
    makeLevel(2);
    SceneObject* bird = animal("Eagle", {0, 0, 10});
    auto* ai = bird->getComponent<AnimalAI>();
    ai->Bird = true;
    ai->fallingSpeed = 1;
    auto* agent = bird->getComponent<NavAgent>();
    agent->baseOffset = 10;
    frames(1);
    ai->Dead();
    // The share is fallingSpeed times the frame time, 1 * 0.02, of the offset still left: 10 *
    // 0.98 = 9.8, then 9.8 * 0.98 = 9.604. A fixed step would give 9.6, which the tolerance
    // rejects.
    w->runFrame(1.0f / 50);
    EXPECT_NEAR(agent->baseOffset, 9.8f, 1e-4);
    w->runFrame(1.0f / 50);
    EXPECT_NEAR(agent->baseOffset, 9.604f, 1e-4);
}

TEST_F(Hunt, AChargingLionThatArrivesAttacksAndFailsTheLevelThreeSecondsLater) {
    makeLevel(3);
    SceneObject* lion = animal("Lion", {0, 0, -10});
    lion->getComponent<AnimalAI>()->Loin = true;
    frames(2);
    holder->fire();
    seconds(3);
    // The lion starts 20 units from the player and arrives within these 3 s. Its failure is then
    // still pending and due by 6 s, inside the 6.1 s total below.
    EXPECT_TRUE(lion->getComponent<StateMachine>()->getBool("Attack"));
    EXPECT_FALSE(lion->getComponent<StateMachine>()->getBool("Run"));
    EXPECT_FALSE(gm->isFail);
    seconds(3.1f);
    EXPECT_TRUE(gm->isFail);
}

TEST_F(Hunt, ARemovedAnimalHearsNoMoreShots) {
    makeLevel(0);
    SceneObject* deer = animal("Deer", {0, 0, 20});
    frames(2);
    EXPECT_EQ(holder->listeners(), 1u);
    w->destroy(deer);
    frames(1);
    holder->fire();
    EXPECT_EQ(holder->listeners(), 0u);
}

// Level 1's lion at the origin and the stag it runs at, standing 30 m off.
struct LionAndStag {
    SceneObject* stag;
    AnimalPetrol* preyPatrol;
    SceneObject* lion;
    AnimalPetrol* lionPatrol;
};

class LionHunt : public Hunt {
protected:
    LionAndStag lionAndStag() {
        makeLevel(1);
        SceneObject* stag = animal("Stag", {30, 0, 0}, "Stag");
        auto* preyPatrol = stag->addComponent<AnimalPetrol>();
        preyPatrol->speed = 0;  // it stands
        SceneObject* lion = animal("Lion", {0, 0, 0});
        auto* lionPatrol = lion->addComponent<AnimalPetrol>();
        lionPatrol->isLion = true;
        lionPatrol->speed = 10;
        lionPatrol->Distance = 2;
        // Filled and unpacked by position: the two patrols share a type, so a swapped order would
        // still compile and check the wrong animal.
        return {stag, preyPatrol, lion, lionPatrol};
    }
};

TEST_F(LionHunt, ALionThatCatchesItsPreyStopsItAndPulsesItsDeath) {
    auto [stag, preyPatrol, lion, lionPatrol] = lionAndStag();
    // Fifteen seconds outlast the 8 s wait, which shows that the wait is counted from the OK and
    // not from the start of the level.
    seconds(15);  // while the instruction shows, the lion waits
    EXPECT_FALSE(lion->getComponent<StateMachine>()->getBool("Attack"));
    EXPECT_NEAR(lion->transform().position().x, 0, 1e-4);
    gm->GameManagerUIFunc("OK");
    // The catch comes at about 8 + 2.8 = 10.8 s and the prey's Die is a short pulse, so it must be
    // read now: 0.25 s later it is over. Changing the lion's speed, its Distance or the stag's
    // place moves this moment.
    seconds(10.9f);  // 8 s of waiting, then 28 units at 10 a second
    EXPECT_TRUE(lion->getComponent<StateMachine>()->getBool("Attack"));
    EXPECT_TRUE(stag->getComponent<StateMachine>()->getBool("Die"));
    EXPECT_FALSE(preyPatrol->moving());
    seconds(0.25f);
    EXPECT_FALSE(stag->getComponent<StateMachine>()->getBool("Die"));
    seconds(3);
    EXPECT_TRUE(gm->isFail);
}

TEST_F(LionHunt, ALionWhosePreyIsShotOnTheWayStopsWithoutAFault) {
    auto [stag, preyPatrol, lion, lionPatrol] = lionAndStag();
    gm->GameManagerUIFunc("OK");
    // One second past the wait the lion has run about 10 of its 28 units, so the prey vanishes
    // well before a catch.
    seconds(9);  // on its way
    ASSERT_TRUE(lionPatrol->moving());
    const size_t warned = w->warnings().lines().size();
    w->destroy(stag);  // the player's wrong shot took it
    seconds(1);
    EXPECT_FALSE(lionPatrol->moving());
    EXPECT_FALSE(lion->getComponent<StateMachine>()->getBool("Run"));
    EXPECT_FALSE(lion->getComponent<StateMachine>()->getBool("Attack"));
    EXPECT_EQ(w->warnings().lines().size(), warned);  // not a fault of the scene
}

}  // namespace
