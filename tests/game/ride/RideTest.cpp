// Routes, the vehicle's contacts, passengers and walkers, on small hand-built scenes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/audio/AudioManagerBG.h"
#include "game/flow/GameManager.h"
#include "game/ride/AutoMove.h"
#include "game/ride/CheckPointManager.h"
#include "game/ride/MyPathManager.h"
#include "game/ride/PassangerAI.h"
#include "game/ride/PassangerManager.h"
#include "game/ride/RideHud.h"
#include "game/ride/UsmenMove.h"
#include "platform/audio/AudioSystem.h"
#include "platform/camera/Camera.h"
#include "platform/core/Renderer.h"
#include "platform/physics/Physics.h"
#include "platform/ui/UIRect.h"
#include "tests/game/GameWorld.h"

using namespace platform;
using namespace game;

namespace {

constexpr float kStep = 1.0f / 60.0f;

class Ride : public ::testing::Test {
protected:
    void SetUp() override {
        w = testing_support::makeGameWorld();
        auto g = w->createDetached("GameManager");
        gm = g->addComponent<GameManager>();
        w->place(std::move(g));
        w->runFrame(kStep);
    }
    SceneObject* tagged(const std::string& name, const std::string& tag) {
        SceneObject* o = w->createObject(name);
        o->setTag(tag);
        return o;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) w->runFrame(kStep);
    }
    std::unique_ptr<World> w;
    GameManager* gm = nullptr;
};

TEST_F(Ride, ThreeBarrierContactsEndTheDriveAndWaterOnlyMarksTheLog) {
    SceneObject* car = w->createObject("Car");
    auto* handler = car->addComponent<CheckPointManager>();
    auto* bar = w->createObject("Health")->addComponent<Slider>();
    bar->maxValue = 100;
    bar->value = 100;
    handler->HealthSlider = Ref<Slider>(bar);
    Contact barrier;
    barrier.other = tagged("Rock", "Barrier");
    Contact water;
    water.other = tagged("Lake", "Water");
    Contact grass;
    grass.other = tagged("Grass", "Untagged");
    std::vector<float> values;
    handler->onContact(water);
    handler->onContact(grass);
    EXPECT_FLOAT_EQ(bar->value, 100);
    EXPECT_THAT(w->log().lines(), testing::ElementsAre("LevelFailed"));
    EXPECT_FALSE(gm->isFail);
    for (int i = 0; i < 3; ++i) {
        handler->onContact(barrier);
        values.push_back(bar->value);
        EXPECT_EQ(gm->isFail, i == 2);
    }
    EXPECT_THAT(values, testing::ElementsAre(66, 32, -2));
    EXPECT_FLOAT_EQ(bar->fill(), 0);  // drawn empty below its range
}

TEST_F(Ride, TheDriveEndsOnTheContactThatTakesTheHealthToZeroOrBelowAndNotBefore) {
    struct Case {
        int32_t health, damage, contactsToEnd;
    };
    for (const Case c : {Case{100, 25, 4}, Case{100, 50, 2}, Case{100, 34, 3}, Case{1, 1, 1}, Case{100, 33, 4}}) {
        gm->isFail = false;
        auto* handler = w->createObject("Car")->addComponent<CheckPointManager>();
        handler->HealthSlider = Ref<Slider>(w->createObject("Health")->addComponent<Slider>());
        // the health and the damage are the car's own (internal) fields: set as a scene sets them
        std::string err;
        ASSERT_TRUE(handler->typeInfo().findField("CurrentHealth")->set(handler, int32_t{c.health}, err)) << err;
        ASSERT_TRUE(handler->typeInfo().findField("maxDamage")->set(handler, int32_t{c.damage}, err)) << err;
        Contact barrier;
        barrier.other = tagged("Rock", "Barrier");
        int contacts = 0;
        while (!gm->isFail && contacts < 10) {
            handler->onContact(barrier);
            ++contacts;
        }
        EXPECT_EQ(contacts, c.contactsToEnd) << c.health << " health, " << c.damage << " a contact";
    }
}

TEST_F(Ride, TheRouteShowsOneCheckpointAtATimeAndStaysOnTheLast) {
    w->setTimeScale(0.001f);
    auto route = w->createDetached("Route");
    for (int i = 0; i < 3; ++i) route->addChild(w->createDetached("CP" + std::to_string(i)));
    SceneObject* r = w->place(std::move(route));
    auto p = w->createDetached("Path");
    p->setActive(false);
    auto* path = p->addComponent<MyPathManager>();
    path->CheckPoint = {Ref<Transform>(&r->transform())};
    SceneObject* pathObj = w->place(std::move(p));
    pathObj->setActive(true);  // created now: the route is laid out
    EXPECT_FLOAT_EQ(w->timeScale(), 1.0f);
    EXPECT_EQ(path->co, 3);
    auto active = [&] {
        std::vector<bool> a;
        for (size_t i = 0; i < r->childCount(); ++i) a.push_back(r->child(i)->activeSelf());
        return a;
    };
    EXPECT_THAT(active(), testing::ElementsAre(true, false, false));
    SceneObject* car = w->createObject("Car");
    auto* handler = car->addComponent<CheckPointManager>();
    TriggerEvent cp;
    cp.other = tagged("Gate", "CheckPoint");
    TriggerEvent drop;
    drop.other = tagged("Zone", "Drop");
    handler->onTriggerEnter(drop);  // the drop zone does not advance the route
    EXPECT_EQ(path->count, 0);
    handler->onTriggerEnter(cp);
    EXPECT_THAT(active(), testing::ElementsAre(false, true, false));
    handler->onTriggerEnter(cp);
    handler->onTriggerEnter(cp);
    EXPECT_THAT(active(), testing::ElementsAre(false, false, true));
    EXPECT_EQ(path->Target.get(), &r->child(2)->transform());
    EXPECT_EQ(handler->trans.get(), &r->child(2)->transform());
}

TEST_F(Ride, TheDropZoneHandsOverFiveSecondsOfGameTimeLaterEachTimeItIsEntered) {
    auto music = w->createDetached("Music");
    music->addComponent<AudioSource>();
    auto* player = music->addComponent<AudioManagerBG>();
    w->place(std::move(music));
    player->JungleMusic1 =
        dynamic_cast<const AudioClip*>(testing_support::gameContent()->asset("clip", "music_levels"));
    for (auto* f : {&gm->FPSPanal, &gm->RccCarPanal, &gm->FPSpLayer, &gm->RccCam, &gm->Player}) {
        SceneObject* o = w->createObject("Part");
        *f = Ref<SceneObject>(o);
    }
    gm->FPSPanal->setActive(false);
    gm->FPSpLayer->setActive(false);
    SceneObject* car = w->createObject("Car");
    auto* handler = car->addComponent<CheckPointManager>();
    TriggerEvent drop;
    drop.other = tagged("Zone", "Drop");
    handler->onTriggerEnter(drop);
    frames(60);
    handler->onTriggerEnter(drop);
    frames(239);
    EXPECT_FALSE(gm->FPSPanal->activeSelf());
    frames(2);
    EXPECT_TRUE(gm->FPSPanal->activeSelf());
    EXPECT_FALSE(gm->RccCarPanal->activeSelf());
    EXPECT_TRUE(gm->FPSpLayer->activeSelf());
    EXPECT_FALSE(gm->RccCam->activeSelf());
    EXPECT_FALSE(gm->Player->activeSelf());
    uint64_t plays = player->getComponent<AudioSource>()->plays();
    frames(60);
    EXPECT_EQ(player->getComponent<AudioSource>()->plays(), plays + 1);  // the second entry restarts the music
}

TEST_F(Ride, DropsCompleteTheEscortFiveRealSecondsAfterTheNumberIsReachedEvenWhilePaused) {
    gm->Levelno = 10;  // the counter takes the gameplay controller's level
    auto m = w->createDetached("Passengers");
    auto* drops = m->addComponent<PassangerManager>();
    drops->TotalPassangers.assign(76, 3);
    w->place(std::move(m));
    frames(1);
    drops->OnPassangerDrop();
    drops->OnPassangerDrop();
    EXPECT_EQ(drops->total, 2);
    w->setTimeScale(0.001f);
    drops->OnPassangerDrop();
    frames(299);
    EXPECT_FALSE(gm->isComp);
    frames(3);
    EXPECT_TRUE(gm->isComp);  // an escort level is won when its passengers are all dropped off
}

TEST_F(Ride, APassengerWalksOnlyWhenToldAndHidesOnArrival) {
    SceneObject* point = w->createObject("Point");
    point->transform().setPosition({10, 0, 0});
    auto p = w->createDetached("Passenger");
    auto* walker = p->addComponent<PassangerAI>();
    walker->Speed = 60;  // one unit a frame
    walker->PointDistance = 0.5f;
    walker->MoveToPoint = Ref<Transform>(&point->transform());
    SceneObject* boy = w->createObject("Boy");
    walker->Boy = Ref<SceneObject>(boy);
    SceneObject* passenger = w->place(std::move(p));
    frames(5);
    EXPECT_FLOAT_EQ(passenger->transform().position().x, 0);
    walker->MoveTowards();
    frames(9);
    EXPECT_TRUE(boy->activeSelf());
    frames(1);
    EXPECT_FLOAT_EQ(passenger->transform().position().x, 10);  // landed exactly on the point
    EXPECT_FALSE(boy->activeSelf());
}

TEST_F(Ride, ARiderSitsInItsSeatAndGetsOutOnItsFeet) {
    SceneObject* seat = w->createObject("Seat");
    seat->transform().setPosition({0, 1.3f, 0});
    SceneObject* out = w->createObject("Out");
    out->transform().setPosition({2, 0, 0});
    SceneObject* point = w->createObject("Point");
    point->transform().setPosition({10, 0, 0});
    auto p = w->createDetached("Ranger");
    auto* rider = p->addComponent<PassangerAI>();
    rider->Speed = 60;
    rider->MoveToPoint = Ref<Transform>(&point->transform());
    rider->Seat = Ref<Transform>(&seat->transform());
    rider->StepOut = Ref<Transform>(&out->transform());
    SceneObject* figure = w->createObject("Figure");
    auto* look = figure->addComponent<Renderer>();
    rider->Boy = Ref<SceneObject>(figure);
    w->place(std::move(p));
    frames(2);
    EXPECT_EQ(look->clip, "Sit");  // seated on the cushion, not standing in the seat
    rider->MoveTowards();
    EXPECT_EQ(look->clip, "");  // out of the car it walks to its point, then idles
}

// A ranger whose point lies behind the car (toward the chase camera) walks to it mirrored ahead
// of the car, at the same distance aside; one whose point is ahead walks straight to it. Either
// way he faces where he walks.
TEST_F(Ride, ADroppedRangerWalksAheadOfTheCarNotBackIntoTheCamera) {
    struct Case {
        Vec3 point;
        Vec3 goal;
    } cases[] = {{{8, 0, -6}, {8, 0, 6}}, {{8, 0, 6}, {8, 0, 6}}, {{-3, 0, -10}, {-3, 0, 10}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point.z);
        // the car at the origin, turned to face +x: its seats' rack turns with it
        SceneObject* rack = w->createObject("Seats");
        rack->transform().setRotation(Quat::euler(0, 90, 0));
        SceneObject* seat = w->createObject("Seat");
        seat->setParent(rack, false);
        seat->transform().setLocalRotation(Quat::euler(0, 90, 0));  // a seat facing the side
        SceneObject* out = w->createObject("Out");
        out->transform().setPosition({0, 0, 2});
        SceneObject* point = w->createObject("Point");
        // the cases are in the car's frame (z ahead, x to its right): turned onto the world's
        point->transform().setPosition({c.point.z, 0, -c.point.x});
        auto p = w->createDetached("Ranger");
        auto* rider = p->addComponent<PassangerAI>();
        rider->Speed = 6;
        rider->PointDistance = 0.5f;
        rider->MoveToPoint = Ref<Transform>(&point->transform());
        rider->Seat = Ref<Transform>(&seat->transform());
        rider->StepOut = Ref<Transform>(&out->transform());
        SceneObject* figure = w->createObject("Figure");
        rider->Boy = Ref<SceneObject>(figure);
        SceneObject* ranger = w->place(std::move(p));
        frames(1);
        rider->MoveTowards();
        const Vec3 goal{c.goal.z, 0, -c.goal.x};
        const Vec3 from = ranger->transform().position();
        EXPECT_GT(Vec3::dot(ranger->transform().forward(), (goal - from).normalized()), 0.999f);
        frames(30);
        // half a second at 6 m/s along the way to his goal
        EXPECT_NEAR(Vec3::distance(ranger->transform().position(), from + (goal - from).normalized() * 3), 0, 0.05f);
        EXPECT_GT(ranger->transform().position().x, 0);  // ahead of the car
        frames(240);
        EXPECT_FALSE(figure->activeSelf());  // arrived, out of sight
        for (SceneObject* o : {rack, out, point, ranger}) w->destroy(o);
        frames(1);
    }
}

// The poacher waits for the player's "OK": the level cannot be lost while its instruction is up.
// From then on, one that stands at the camp fails the level in the first frame, and only once.
TEST_F(Ride, AWalkerSetsOffWithTheLevelAndAtTheCubeFailsItInItsFirstFrameAndOnlyOnce) {
    SceneObject* camp = tagged("Goal", "Cube");
    camp->transform().setPosition({0, 0, 30});
    auto a = w->createDetached("Walker");
    auto* walker = a->addComponent<AutoMove>();
    walker->Speed = 3;
    walker->PointDistance = 1;
    SceneObject* poacher = w->place(std::move(a));
    frames(120);
    EXPECT_FLOAT_EQ(poacher->transform().position().z, 0);  // still reading: he stands
    camp->transform().setPosition({0, 0, 0.5f});
    frames(10);
    EXPECT_FALSE(gm->isFail);
    gm->GameManagerUIFunc("OK");
    frames(1);
    EXPECT_TRUE(gm->isFail);
    frames(10);
    EXPECT_EQ(std::count(w->log().lines().begin(), w->log().lines().end(), "ok"), 1);
}

TEST_F(Ride, AScriptedWalkerCuedWithinItsDistanceArrivesAtOnceAndGoesASecondLater) {
    SceneObject* point = w->createObject("Point");
    auto u = w->createDetached("Usman");
    auto* walker = u->addComponent<UsmenMove>();
    auto* sm = u->addComponent<StateMachine>();
    sm->parameters = {"Walk"};
    walker->MoveTo = Ref<Transform>(&point->transform());
    walker->Distance = 2;
    Ref<SceneObject> ref(w->place(std::move(u)));
    frames(1);
    walker->MoveCut();
    EXPECT_TRUE(sm->getBool("Walk"));
    frames(1);
    EXPECT_FALSE(sm->getBool("Walk"));
    frames(59);
    EXPECT_TRUE(ref);
    frames(2);
    EXPECT_FALSE(ref);
}

// The arrow on the car's panel: hidden while the next gate is in view, otherwise at the edge on
// the side of the gate (behind the camera: the side to turn to), turned to point at it.
TEST_F(Ride, TheArrowStandsAtTheScreensEdgeTowardAGateOutOfView) {
    w->screen() = {1280, 720};
    SceneObject* car = w->createObject("Car");
    SceneObject* eye = w->createObject("Eye");
    eye->addComponent<Camera>()->fieldOfView = 60;
    SceneObject* route = w->createObject("Route");
    SceneObject* gate = w->createObject("Gate0", route);
    gate->setTag("CheckPoint");
    SceneObject* path = w->createDetached("Path").release();
    auto* pm = path->addComponent<MyPathManager>();
    pm->CheckPoint = {Ref<Transform>(&route->transform())};
    w->place(std::unique_ptr<SceneObject>(path));
    SceneObject* arrow = w->createObject("Arrow");
    auto* rect = arrow->addComponent<UIRect>();
    auto* hud = w->createObject("Hud")->addComponent<RideHud>();
    hud->Vehicle = Ref<SceneObject>(car);
    hud->Arrow = Ref<SceneObject>(arrow);
    struct Case {
        const char* name;
        Vec3 gate;
        bool shown;
        float anchorX, anchorY, rotation;  // checked when shown
    };
    const Case cases[] = {
        {"ahead", {0, -1.5f, 30}, false, 0, 0, 0},
        {"far right", {60, -1.5f, 10}, true, 0.94f, -1, -90},
        {"far left", {-60, -1.5f, 10}, true, 0.06f, -1, 90},
        {"behind, on the left", {-5, -1.5f, -30}, true, 0.06f, 0.5f, 90},
        {"just behind, on the right", {1, -1.5f, -30}, true, 0.94f, 0.5f, -90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gate->transform().setPosition(c.gate);
        frames(1);
        ASSERT_EQ(arrow->activeSelf(), c.shown);
        if (!c.shown) continue;
        EXPECT_NEAR(rect->anchorMin.x, c.anchorX, 0.01f);
        if (c.anchorY >= 0) {
            EXPECT_NEAR(rect->anchorMin.y, c.anchorY, 0.01f);
        }
        EXPECT_GT(rect->anchorMin.y, 0.13f);
        EXPECT_LT(rect->anchorMin.y, 0.87f);
        EXPECT_NEAR(rect->rotation, c.rotation, 20.0f);
    }
    // no gate to show the way to: no arrow
    car->setActive(false);
    frames(1);
    EXPECT_FALSE(arrow->activeSelf());
}

// The marker of each gate of a drive, seen from the chase camera at rest behind the car as it
// comes up to the gate: the whole cone stays in the view, below the timer at the top, until the
// car is nearly under it (a marker high over the arch hung cut off at the top of the view).
TEST(RideView, EachGatesMarkerStaysInTheChaseViewAsTheCarComesUpToIt) {
    auto w = testing_support::makeGameWorld();
    w->screen() = {1280, 720};
    w->store().writeInt("Levels_no", 10);
    ASSERT_TRUE(w->loadSceneNow(w->buildIndexOf("GamePlay")));
    w->runFrame(kStep);
    SceneObject* cam = w->findPath("RccCam");
    SceneObject* car = w->findPath("Car");
    ASSERT_TRUE(cam && car);
    auto* rig = cam->getComponent<FollowCamera>();
    auto* view = cam->getComponent<Camera>();
    ASSERT_TRUE(rig && view);
    const float carY = car->transform().position().y;
    // the drive's message plate (in the 1280x720 layout, a share of the screen): no part of the
    // gate ahead, its marker or its arch, may fall behind it
    SceneObject* message = w->findPath("Canvas/RideHud/Message");
    ASSERT_NE(message, nullptr);
    const auto* plate = message->getComponent<UIRect>();
    ASSERT_NE(plate, nullptr);
    ASSERT_EQ(plate->anchorMin, plate->anchorMax);
    const float px = (plate->anchorMin.x * 1280 + plate->position.x - plate->pivot.x * plate->size.x) / 1280;
    const float py = (plate->anchorMin.y * 720 + plate->position.y - plate->pivot.y * plate->size.y) / 720;
    const float pw = plate->size.x / 1280, ph = plate->size.y / 720;
    int gates = 0;
    for (int k = 0;; ++k) {
        SceneObject* marker = w->findPath("Levels/Level10/Route/Gate" + std::to_string(k) + "/Marker");
        if (!marker) break;
        ++gates;
        const auto* cone = marker->getComponent<Renderer>();
        ASSERT_NE(cone, nullptr);
        const Vec3 m = marker->transform().position(), half{0, cone->size.y * 0.5f, 0};
        const Vec3 g = marker->parent()->transform().position();
        const Vec3 arch[] = {m + half,           m - half,          g + Vec3{-5, 0, 0}, g + Vec3{5, 0, 0},
                             g + Vec3{-5, 4, 0}, g + Vec3{5, 4, 0}, g + Vec3{0, 4, 0}};
        for (float d : {60.0f, 40.0f, 25.0f, 15.0f, 10.0f, 6.0f, 3.0f}) {
            SCOPED_TRACE("gate " + std::to_string(k) + ", the car " + std::to_string(d) + " m before it");
            const Vec3 carAt{m.x, carY, m.z - d};  // driving straight at it, along +z
            cam->transform().setPosition(carAt - Vec3::forward() * rig->distance + Vec3{0, rig->height, 0});
            cam->transform().lookAt(carAt);
            for (const Vec3& p : {m + half, m - half}) {
                const Vec3 v = view->viewportPoint(p);
                EXPECT_GT(v.z, 0);
                EXPECT_GT(v.y, 0.12f);  // below the timer across the top
                EXPECT_LT(v.y, 0.98f);
            }
            for (const Vec3& p : arch) {
                const Vec3 v = view->viewportPoint(p);
                const bool covered = v.x > px && v.x < px + pw && v.y > py && v.y < py + ph;
                EXPECT_FALSE(covered) << "the message plate covers (" << p.x << ", " << p.y << ", " << p.z << ") at "
                                      << v.x << ", " << v.y;
            }
        }
    }
    EXPECT_EQ(gates, 3);
}

}  // namespace
