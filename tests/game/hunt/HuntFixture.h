// The hunt's small hand-built level: a gameplay controller, a flat walkable floor, the player
// with a rifle, a roster, and animals laid out like the game's templates.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "game/flow/GameManager.h"
#include "game/hunt/AnimalAI.h"
#include "game/hunt/AnimalManager.h"
#include "game/hunt/Hit_Body.h"
#include "platform/anim/Animation.h"
#include "platform/core/Renderer.h"
#include "platform/kit/Kit.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"
#include "tests/game/GameWorld.h"

namespace hunt_test {

using namespace platform;
using game::AnimalAI;
using game::AnimalManager;
using game::GameManager;
using game::Hit_Body;

constexpr float kStep = 1.0f / 60.0f;

/// A level with a gameplay controller at `levelno`, a flat walkable floor, a player named
/// "MyPlayer" with a rifle and a weapon holder, and a roster.
class Hunt : public ::testing::Test {
protected:
    void SetUp() override { w = testing_support::makeGameWorld(); }

    void makeLevel(int32_t levelno) {
        auto floor = w->createDetached("Floor");
        auto* box = floor->addComponent<BoxCollider>();
        box->size = {400, 1, 400};
        box->center = {0, -0.5f, 0};
        box->navArea = "Walkable";
        w->place(std::move(floor));

        auto gmObj = w->createDetached("GameManager");
        gm = gmObj->addComponent<GameManager>();
        w->place(std::move(gmObj));
        auto roster = w->createDetached("Roster");
        manager = roster->addComponent<AnimalManager>();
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
        holder->currentGun = Ref<Rifle>(rifle);
        p->addChild(std::move(eyes));
        player = w->place(std::move(p));
        w->store().writeInt("Levels_no", levelno + 1);
        w->runFrame(kStep);  // the controller starts: Levelno is set
        gm->Levelno = levelno;
    }

    /// An animal laid out like the game's templates: behaviour on top, colliders under child 0,
    /// the body's renderer on child 1.
    SceneObject* animal(const std::string& name, Vec3 at, const std::string& tag = "Hunt") {
        auto a = w->createDetached(name);
        a->setTag(tag);
        a->transform().setPosition(at);
        auto* hp = a->addComponent<DamageManager>();
        hp->hitPoints = 100;
        auto* ai = a->addComponent<AnimalAI>();
        ai->speed = 10;
        ai->Distance = 2;
        ai->multiplyBy = 20;
        ai->alertTime = 0.5f;
        a->addComponent<NavAgent>();
        a->addComponent<StateMachine>()->parameters = {"Run", "Walk", "Die", "Attack"};
        auto boxes = w->createDetached("Hitboxes");
        auto head = w->createDetached("Head");
        head->transform().setLocalPosition({0, 1.5f, 0});
        head->addComponent<SphereCollider>()->radius = 0.4f;
        head->addComponent<Hit_Body>()->bodyPart = 1;
        boxes->addChild(std::move(head));
        a->addChild(std::move(boxes));
        auto body = w->createDetached("Body");
        body->addComponent<Renderer>();
        a->addChild(std::move(body));
        return w->place(std::move(a));
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) w->runFrame(kStep);
    }
    void seconds(float s) { frames(static_cast<int>(std::lround(s * 60))); }
    int logCount(const std::string& line) {
        const auto& l = w->log().lines();
        return static_cast<int>(std::count(l.begin(), l.end(), line));
    }

    std::unique_ptr<World> w;
    GameManager* gm = nullptr;
    AnimalManager* manager = nullptr;
    WeaponHolder* holder = nullptr;
    Rifle* rifle = nullptr;
    SceneObject* player = nullptr;
};

}  // namespace hunt_test
