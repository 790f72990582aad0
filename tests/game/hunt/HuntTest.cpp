// The hunt on small hand-built scenes: the roster's lists and objectives, the alarm and the
// flight, deaths of quarry and of wrong animals, patrols and escapes, and shot reception.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "game/flow/GameManager.h"
#include "game/hunt/AnimalAI.h"
#include "game/hunt/AnimalManager.h"
#include "game/hunt/AnimalPetrol.h"
#include "game/hunt/Hit_Body.h"
#include "platform/anim/Animation.h"
#include "platform/core/Renderer.h"
#include "platform/kit/Kit.h"
#include "platform/physics/Physics.h"
#include "tests/game/GameWorld.h"

using namespace platform;
using game::AnimalAI;
using game::AnimalManager;
using game::AnimalPetrol;
using game::GameManager;
using game::Hit_Body;

namespace {

// Drives the hunt's gameplay components in a live world advanced by hand, a sixtieth of a second
// at a time, and checks the state they leave behind. A test builds its level first, then adds
// animals, lets a frame or two pass so that components start, and only then fires, kills or
// dismisses the instruction. Effects are read from the controller's outcome flags, the roster's
// counter, the animators' parameters, positions and the world's log. Timed rules are mostly
// checked just before and just after they fall due, so the waits in a test add up and can't be
// changed singly.
constexpr float kStep = 1.0f / 60.0f;

/// A level with a gameplay controller at `levelno`, a flat walkable floor, a player named
/// "MyPlayer" with a rifle and a weapon holder, and a roster.
class Hunt : public ::testing::Test {
protected:
    // Assigning a new world destroys the previous one with its objects, so the raw pointers below
    // are stale until makeLevel fills them again.
    void SetUp() override { w = testing_support::makeGameWorld(); }

    // Builds everything detached, places it, and runs the first frame last, so that the components
    // start with the whole level and the stored level number already there. Animals are added
    // afterwards by the test.
    void makeLevel(int32_t levelno) {
        auto floor = w->createDetached("Floor");
        auto* box = floor->addComponent<BoxCollider>();
        box->size = {400, 1, 400};
        // The box is 1 thick and centred half a unit down, which puts its top at y = 0, the height
        // at which animals and player stand. It reaches 200 units each way from the origin.
        box->center = {0, -0.5f, 0};
        box->navArea = "Walkable";
        w->place(std::move(floor));

        auto gmObj = w->createDetached("GameManager");
        gm = gmObj->addComponent<GameManager>();
        w->place(std::move(gmObj));
        auto roster = w->createDetached("Roster");
        manager = roster->addComponent<AnimalManager>();
        // The lists are indexed by level number, and 76 entries cover 0 to 75. Each level then
        // asks for two kills, with a first kill check after 4 seconds and a second one 5 seconds
        // after that; the waits in the kill check tests rest on these values.
        manager->KillCounts.assign(76, 2);
        manager->FirstCheck.assign(76, 4.0f);
        manager->SecondCheck.assign(76, 5.0f);
        w->place(std::move(roster));

        auto p = w->createDetached("MyPlayer");
        p->transform().setPosition({0, 0, -30});
        holder = p->addComponent<WeaponHolder>();
        auto eyes = w->createDetached("Eyes");
        eyes->transform().setLocalPosition({0, 1.7f, 0});
        rifle = eyes->addComponent<Rifle>();
        // The references to the rifle are taken before its object moves under the player. The move
        // hands over ownership but leaves the component where it is, so both stay valid.
        holder->currentGun = Ref<Rifle>(rifle);
        p->addChild(std::move(eyes));
        player = w->place(std::move(p));
        // The stored number is one above the level index: 11 in the store means level 10. It has
        // to be written before the first frame, when the controller starts.
        w->store().writeInt("Levels_no", levelno + 1);
        w->runFrame(kStep);  // the controller starts: Levelno is set
        // Sets the index directly as well, so the tests run on exactly the level they asked for,
        // whatever the controller worked out at its start.
        gm->Levelno = levelno;
    }

    /// An animal laid out like the game's templates: behaviour on top, colliders under child 0,
    /// the body's renderer on child 1.
    SceneObject* animal(const std::string& name, Vec3 at, const std::string& tag = "Hunt") {
        auto a = w->createDetached(name);
        // The tag decides how a death counts: "Hunt" marks quarry, while the wrong-animal test
        // passes "Untagged" to get a failure instead.
        a->setTag(tag);
        a->transform().setPosition(at);
        auto* hp = a->addComponent<DamageManager>();
        hp->hitPoints = 100;
        auto* ai = a->addComponent<AnimalAI>();
        ai->speed = 10;
        ai->Distance = 2;
        ai->multiplyBy = 20;
        // The alarm takes half a second to turn into flight, which is why tests wait at least 0.6
        // seconds after a shot before they look for a destination.
        ai->alertTime = 0.5f;
        a->addComponent<NavAgent>();
        a->addComponent<StateMachine>()->parameters = {"Run", "Walk", "Die", "Attack"};
        auto boxes = w->createDetached("Hitboxes");
        auto head = w->createDetached("Head");
        head->transform().setLocalPosition({0, 1.5f, 0});
        head->addComponent<SphereCollider>()->radius = 0.4f;
        head->addComponent<Hit_Body>()->bodyPart = 1;
        boxes->addChild(std::move(head));
        // The order of the children matters: the hitboxes go in first and the body second, because
        // tests reach the head as child 0 of child 0 and the renderer through child 1.
        a->addChild(std::move(boxes));
        auto body = w->createDetached("Body");
        body->addComponent<Renderer>();
        a->addChild(std::move(body));
        return w->place(std::move(a));
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) w->runFrame(kStep);
    }
    // Adds a half before truncating, which rounds to the nearest frame. Without it a product such
    // as 2.9 * 60 that lands a hair under 174 would lose a frame, and the tight time limits would
    // shift.
    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
    int logCount(const std::string& line) {
        const auto& l = w->log().lines();
        return static_cast<int>(std::count(l.begin(), l.end(), line));
    }

    // Owns every placed object; the pointers below only borrow from it and last no longer than
    // this world or the object they point to.
    std::unique_ptr<World> w;
    GameManager* gm = nullptr;
    AnimalManager* manager = nullptr;
    WeaponHolder* holder = nullptr;
    Rifle* rifle = nullptr;
    SceneObject* player = nullptr;
};

// Below fifty, each ten levels use five lists: level 44 gives 4 * 5 + 4 + 1 = 25, and 49 gives the
// same. From 50 on, the list is the level less 24, so 74 gives 50. Numbers outside 0 to 74 give 0,
// meaning no list.
TEST(TemplateLists, LevelsNAndNPlusFiveShareAListBelowFiftyAndEachHasItsOwnAbove) {
    struct Case {
        int levelno;
        int list;
    } cases[] = {{0, 1}, {5, 1}, {1, 2}, {6, 2}, {3, 4}, {8, 4}, {4, 5}, {10, 6}, {15, 6}, {14, 10}, {19, 10},
                 {20, 11}, {44, 25}, {49, 25}, {50, 26}, {74, 50}, {75, 0}, {-1, 0}};
    for (auto& c : cases) EXPECT_EQ(AnimalManager::listNumber(c.levelno), c.list) << c.levelno;
}

TEST_F(Hunt, SpawnPointsGetClonesAtTheirWorldPositionWithTheirLocalRotation) {
    auto group = w->createDetached("Group");
    group->transform().setPosition({10, 0, 0});
    // The parent is turned so that local and world values differ. The point ends up near (13.5, 0,
    // 3.5) with a world yaw of 135 degrees, yet the clone is expected to have the point's own 90.
    group->transform().setRotation(Quat::euler(0, 45, 0));
    auto point = w->createDetached("Point");
    point->transform().setLocalPosition({0, 0, 5});
    point->transform().setLocalRotation(Quat::euler(0, 90, 0));
    group->addChild(std::move(point));
    SceneObject* g = w->place(std::move(group));
    auto tmpl = w->createDetached("Deer");
    tmpl->setTag("Hunt");
    SceneObject* proto = w->addPrototype(std::move(tmpl));

    auto roster = w->createDetached("Roster");
    auto* m = roster->addComponent<AnimalManager>();
    // Eleven entries make index 10 valid, and level 10 maps to list 6, hence the template goes
    // into the sixth list.
    m->SpwanPoint.assign(11, Ref<SceneObject>(g));
    m->Level6Enemys = {Ref<SceneObject>(proto)};
    w->store().writeInt("Levels_no", 11);  // no controller: the level number comes from the store
    w->place(std::move(roster));
    w->runFrame(kStep);
    SceneObject* clone = w->findWithTag("Hunt");
    ASSERT_NE(clone, nullptr);
    Vec3 want = g->child(0)->transform().position();
    EXPECT_NEAR(Vec3::distance(clone->transform().position(), want), 0, 1e-4);
    EXPECT_LT(Quat::angle(clone->transform().rotation(), Quat::euler(0, 90, 0)), 0.01f);
    EXPECT_EQ(logCount("Level10"), 1);  // level 10: once per spawn point
}

TEST_F(Hunt, KillsCountTowardTheObjectiveAndCompleteThreeSecondsLater) {
    makeLevel(2);
    manager->AnimalKillCallBack();
    EXPECT_EQ(logCount("K1"), 1);
    // Waits longer than the three-second completion delay, to show that one kill out of two starts
    // nothing.
    seconds(4);
    EXPECT_FALSE(gm->isComp);
    manager->AnimalKillCallBack();
    seconds(2.9f);
    EXPECT_FALSE(gm->isComp);
    seconds(0.2f);
    EXPECT_TRUE(gm->isComp);
    manager->AnimalKillCallBack();  // beyond the objective: one more completion, nothing changes
    seconds(3.5f);
    EXPECT_TRUE(gm->isComp);
    EXPECT_FALSE(gm->isFail);
}

TEST_F(Hunt, KillCheckFailsWithoutAKillAndAgainWithTooFewAtItsSecondTest) {
    makeLevel(0);
    SceneObject* deer = animal("Deer", {0, 0, 20});
    frames(1);
    // The check runs as a sequence on the animal's own component, so it lasts only as long as that
    // animal does.
    deer->getComponent<AnimalAI>()->startSequence(manager->CheckKills());
    EXPECT_EQ(logCount("K3"), 1);
    seconds(4.1f);
    EXPECT_EQ(logCount("LevelF"), 1);
    // The first test falls at 4 seconds without a kill and the failure follows 3 seconds later, at
    // 7; by now 7.2 seconds have passed.
    seconds(3.1f);
    EXPECT_TRUE(gm->isFail);
}

TEST_F(Hunt, KillCheckWithOneKillFailsAfterItsSecondTestWithoutLevelF) {
    makeLevel(0);
    SceneObject* deer = animal("Deer", {0, 0, 20});
    frames(1);
    deer->getComponent<AnimalAI>()->startSequence(manager->CheckKills());
    manager->AnimalKillCallBack();
    // One kill passes the first test at 4 seconds but is short of two at the second, at 9. This
    // stops at 9.1, after that test and before its failure at 12.
    seconds(4.1f + 5.0f);
    EXPECT_EQ(logCount("LevelF"), 0);
    EXPECT_FALSE(gm->isFail);
    seconds(3.1f);
    EXPECT_TRUE(gm->isFail);
}

TEST_F(Hunt, KillCheckOfARemovedAnimalEndsSilently) {
    makeLevel(0);
    SceneObject* deer = animal("Deer", {0, 0, 20});
    frames(1);
    deer->getComponent<AnimalAI>()->startSequence(manager->CheckKills());
    w->destroy(deer);
    // Long enough to pass both test times, 4 and 9 seconds, and the failure at 7 that an animal
    // still present would have brought without a kill.
    seconds(12);
    EXPECT_EQ(logCount("LevelF"), 0);
    EXPECT_FALSE(gm->isFail);
}

TEST_F(Hunt, OnLevelOneAShotChangesNothingAndOnLevelZeroEveryAnimalTakesAlarm) {
    for (int level : {1, 0}) {
        // Replaces the world on each pass, so that the alarm, listeners and level of one round
        // can't leak into the next.
        SetUp();
        makeLevel(level);
        SceneObject* a = animal("A", {10, 0, 20});
        SceneObject* b = animal("B", {-10, 0, 20});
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
    // The flight goes multiplyBy units straight away from the player: from x = 10 along +x by 20
    // gives 30. The tolerance leaves room for the point to be fitted to the walkable mesh.
    EXPECT_NEAR(agent->destination().x, 30, 0.6);
    EXPECT_NEAR(agent->destination().z, -30, 0.6);
    seconds(2);
    EXPECT_GT(deer->transform().position().x, 12);  // on its way
}

TEST_F(Hunt, AnAnimalOnThePlayersSpotFleesTowardWorldForward) {
    makeLevel(0);
    SceneObject* deer = animal("Deer", {0, 0, -30});
    frames(2);
    // With both at the same point there is no direction to flee along. The expected target is then
    // 20 units along +z, from -30 to -10.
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
    // The flag is only raised briefly, so a test that looks for it must do so within 0.2 seconds
    // of the death.
    EXPECT_FALSE(deer->getComponent<StateMachine>()->getBool("Die"));  // a pulse of 0.2 s
}

TEST_F(Hunt, AWrongAnimalFailsTheLevelThreeSecondsLaterAndGoesASecondAfter) {
    makeLevel(2);
    SceneObject* zebra = animal("Zebra", {0, 0, 20}, "Untagged");
    frames(1);
    // A Ref turns false once its object is gone, so it can be tested after the removal, when the
    // raw pointer may no longer be used.
    Ref<SceneObject> ref(zebra);
    zebra->getComponent<AnimalAI>()->Dead();
    EXPECT_TRUE(gm->intruptComp);
    // Pushes the count well past the two kills needed, so a completion would be due at about the
    // same time as the failure; the interruption has to win.
    manager->counter = 5;
    manager->AnimalKillCallBack();  // the objective met in between: still a failure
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
    // The goal lies 70 units ahead of the bird and the player 20 behind it, so ending near the
    // player can't come from heading for the goal.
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
    // Arrival comes after about 2.3 seconds: 0.5 of alarm, then 18 units at 10 a second. Eight
    // more make 10.3, and 11.5 have passed here.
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
    // These frames last 0.02 seconds instead of kStep. At a falling speed of 1 each takes 2% of
    // what is left, not of the start: 10 becomes 9.8, then 9.8 * 0.98 = 9.604.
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
    // The lion has 18 units to cover before it is within its distance of 2, so it arrives inside
    // these 3 seconds, but too late for the failure 3 seconds after arrival to show yet.
    seconds(3);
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

TEST_F(Hunt, ReceiverDamageIsTheMultipliedBulletDamageTruncatedWithTheStraightDistance) {
    makeLevel(2);
    SceneObject* deer = animal("Deer", {0, 0, 20});
    frames(1);
    auto* receiver = deer->child(0)->child(0)->getComponent<Hit_Body>();
    auto* hp = deer->getComponent<DamageManager>();
    ASSERT_EQ(receiver->damageManage.get(), hp);  // found on the animal's top object
    receiver->DamageMult = 2.5f;
    auto b = w->createDetached("Bullet");
    auto* bullet = b->addComponent<Bullet>();
    bullet->damage = 3;
    bullet->hitForce = 4;
    bullet->startPoint = {0, 1.5f, -100};
    // The hit is made by hand with just a point, so no ray or bullet flight is involved and the
    // distance is exact: from z = -100 to 20 is 120.
    RaycastHit hit;
    hit.point = {0, 1.5f, 20};
    receiver->OnHit(hit, *bullet);
    // 3 * 2.5 = 7.5 is cut to 7, not rounded to 8, and 100 - 7 leaves 93.
    EXPECT_EQ(hp->hitPoints, 93);
    EXPECT_FLOAT_EQ(hp->lastDistance, 120);
    EXPECT_EQ(hp->lastBodyPart, 1);

    receiver->damageManage = nullptr;  // no holder: only the impact effects
    receiver->OnHit(hit, *bullet);
    EXPECT_EQ(hp->hitPoints, 93);

    // multipliers far past anything content may hold (the driver can set them) stay within the
    // 32-bit points: a heal tops out, a blow bottoms out, neither wraps round
    receiver->damageManage = platform::Ref<DamageManager>(hp);
    receiver->DamageMult = -1e30f;
    receiver->OnHit(hit, *bullet);
    EXPECT_EQ(hp->hitPoints, INT32_MAX);
    receiver->DamageMult = 1e30f;
    receiver->OnHit(hit, *bullet);
    // The largest blow takes INT32_MAX points from the INT32_MAX that the heal left, which comes
    // to exactly 0.
    EXPECT_EQ(hp->hitPoints, 0);
    // Taking a full blow from -5 would give -2147483652, which is below the 32-bit range, so a
    // dead animal must be left untouched.
    hp->hitPoints = -5;  // dead already: nothing more is taken
    receiver->OnHit(hit, *bullet);
    EXPECT_EQ(hp->hitPoints, -5);
}

TEST_F(Hunt, AShotAtTheHeadKillsOnTheFrameAfterItsHitAndHidesTheBody) {
    makeLevel(2);
    SceneObject* deer = animal("Deer", {0, 0, 20});
    deer->child(0)->child(0)->getComponent<Hit_Body>()->DamageMult = 3;
    frames(2);
    rifle->aimAt(deer->child(0)->child(0)->transform().position());
    EXPECT_TRUE(holder->fire());
    // The bullet needs some frames to arrive. Stopping on the very frame the points run out lets
    // the next lines tell the hit's frame from the one in which the animal dies; the limit of 30
    // keeps a miss from looping for ever.
    for (int i = 0; i < 30 && deer->getComponent<DamageManager>()->hitPoints > 0; ++i) frames(1);
    EXPECT_LE(deer->getComponent<DamageManager>()->hitPoints, 0);
    EXPECT_FALSE(deer->getComponent<AnimalAI>()->isDead());  // not within the hit's frame
    frames(1);
    EXPECT_TRUE(deer->getComponent<AnimalAI>()->isDead());
    EXPECT_FALSE(deer->child(1)->getComponent<Renderer>()->enabled());
    EXPECT_EQ(manager->counter, 1);
}

TEST_F(Hunt, NothingPatrolsUntilEightSecondsAfterOKAndArrivalAtTwoUnitsCounts) {
    makeLevel(3);
    auto goal = w->createObject("MoveTowards");
    goal->transform().setPosition({40, 0, 0});
    SceneObject* deer = animal("Deer", {0, 0, 0});
    auto* patrol = deer->addComponent<AnimalPetrol>();
    patrol->speed = 10;
    patrol->Distance = 2;
    seconds(20);  // the instruction is still shown: the level has not started
    EXPECT_NEAR(deer->transform().position().x, 0, 1e-4);
    EXPECT_FALSE(patrol->moving());
    gm->GameManagerUIFunc("OK");
    seconds(7.9f);
    EXPECT_NEAR(deer->transform().position().x, 0, 1e-4);
    // That is 11.9 seconds after OK: 8 of waiting and 3.8 of running end at 11.8. The failure due
    // 3 seconds after arrival is then covered by the last wait, which ends at 15.
    seconds(4);
    EXPECT_FALSE(patrol->moving());  // arrived: 38 units at 10 a second
    EXPECT_NEAR(deer->transform().position().x, 38, 0.2);
    seconds(3.1f);
    EXPECT_TRUE(gm->isFail);
}

// Level 3 both takes alarm and has runners: an alarmed runner flees over the mesh like any ground
// animal until its run starts, and from then on runs straight for its goal, alarm or not.
TEST_F(Hunt, AnAlarmedRunnerFleesOverTheMeshThenItsRunTakesOver) {
    makeLevel(3);
    auto goal = w->createObject("MoveTowards");
    // The goal lies to the west while the flight leads east, so the direction of travel tells
    // which of the two behaviours is moving the animal.
    goal->transform().setPosition({-60, 0, 20});
    SceneObject* deer = animal("Deer", {10, 0, -30});  // 10 units east of the player
    auto* patrol = deer->addComponent<AnimalPetrol>();
    patrol->speed = 6;
    patrol->Distance = 2;
    frames(2);
    gm->GameManagerUIFunc("OK");
    holder->fire();
    seconds(3);
    EXPECT_TRUE(deer->getComponent<AnimalAI>()->isAlert());
    EXPECT_GT(deer->transform().position().x, 14);  // fleeing east, away from the player
    EXPECT_FALSE(patrol->moving());
    seconds(5.5f);  // the run has started
    ASSERT_TRUE(patrol->moving());
    const Vec3 from = deer->transform().position();
    seconds(2);
    const Vec3 to = deer->transform().position();
    const Vec3 goalAt = goal->transform().position();
    // two seconds at 6 a second, straight at the goal
    EXPECT_NEAR(Vec3::distance(from, goalAt) - Vec3::distance(to, goalAt), 12, 0.2);
    EXPECT_TRUE(deer->getComponent<AnimalAI>()->isAlert());
    // The run has had 22.5 seconds by the end of this, enough for 135 units. From the flight's
    // first target at (30, 0, -30) the goal is about 103 away, which leaves time for the failure
    // after arrival too.
    seconds(20);
    EXPECT_FALSE(patrol->moving());  // arrived
    EXPECT_LE(Vec3::distance(deer->transform().position(), goalAt), 2.01f);
    EXPECT_TRUE(gm->isFail);
}

TEST_F(Hunt, TheCircuitOfLevelThirteenVisitsItsWaypointsInTurnAndNeverFails) {
    makeLevel(13);
    auto circuit = w->createDetached("Circuit");
    circuit->setTag("WayPoint");
    Vec3 points[] = {{10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    for (int i = 0; i < 3; ++i) {
        auto p = w->createDetached("P" + std::to_string(i));
        // The circuit stands at the origin, so these local positions are also the world positions
        // compared below.
        p->transform().setLocalPosition(points[i]);
        circuit->addChild(std::move(p));
    }
    w->place(std::move(circuit));
    SceneObject* deer = animal("Deer", {0, 0, 0});
    auto* patrol = deer->addComponent<AnimalPetrol>();
    patrol->speed = 20;
    // With no arrival distance the animal must reach each waypoint itself, which is what lets the
    // loop recognise a visit within a thousandth of a unit.
    patrol->Distance = 0;
    gm->GameManagerUIFunc("OK");
    std::vector<int> visits;
    for (int f = 0; f < 55 * 60; ++f) {  // within the countdown
        w->runFrame(kStep);
        // A point is noted only when it differs from the last one noted, so several frames spent
        // on the same waypoint count as one visit.
        for (int i = 0; i < 3; ++i)
            if (Vec3::distance(deer->transform().position(), points[i]) < 1e-3 && (visits.empty() || visits.back() != i))
                visits.push_back(i);
    }
    EXPECT_THAT(std::vector<int>(visits.begin(), visits.begin() + 5), testing::ElementsAre(0, 1, 2, 0, 1));
    EXPECT_FALSE(gm->isFail);
}

TEST_F(Hunt, ALionThatCatchesItsPreyStopsItAndPulsesItsDeath) {
    makeLevel(1);
    SceneObject* stag = animal("Stag", {30, 0, 0}, "Stag");
    auto* preyPatrol = stag->addComponent<AnimalPetrol>();
    preyPatrol->speed = 0;  // it stands
    SceneObject* lion = animal("Lion", {0, 0, 0});
    auto* lionPatrol = lion->addComponent<AnimalPetrol>();
    lionPatrol->isLion = true;
    lionPatrol->speed = 10;
    lionPatrol->Distance = 2;
    seconds(15);  // while the instruction shows, the lion waits
    EXPECT_FALSE(lion->getComponent<StateMachine>()->getBool("Attack"));
    EXPECT_NEAR(lion->transform().position().x, 0, 1e-4);
    gm->GameManagerUIFunc("OK");
    // The catch comes at 10.8 seconds and the prey's death flag lasts 0.2, so 10.9 falls inside
    // the pulse. A changed speed, distance or starting gap needs a new wait here.
    seconds(10.9f);  // 8 s of waiting, then 28 units at 10 a second
    EXPECT_TRUE(lion->getComponent<StateMachine>()->getBool("Attack"));
    EXPECT_TRUE(stag->getComponent<StateMachine>()->getBool("Die"));
    EXPECT_FALSE(preyPatrol->moving());
    seconds(0.25f);
    EXPECT_FALSE(stag->getComponent<StateMachine>()->getBool("Die"));
    // Ends 14.15 seconds after OK, past the failure that is due 3 seconds after the catch, at
    // 13.8.
    seconds(3);
    EXPECT_TRUE(gm->isFail);
}

}  // namespace
