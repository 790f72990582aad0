// Colliders, ray casts, bodies, contacts and triggers, the terrain, and the geometry handed to
// navigation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/BoxTerrain.h"
#include "platform/physics/Vehicle.h"
#include "tests/platform/physics/PhysicsFixture.h"

using namespace physics_test;
using testing::ElementsAre;

namespace {

class PhysicsTest : public ::testing::Test {
protected:
    std::unique_ptr<World> w = makeWorld();
    Physics& physics() { return Physics::of(*w); }
    std::vector<std::string> namesAlong(const Vec3& from, const Vec3& to, uint32_t mask = kDefaultRaycastLayers,
                                        bool triggers = false) {
        std::vector<std::string> out;
        for (const RaycastHit& h : physics().raycastAll(from, to, mask, triggers)) out.push_back(h.object()->name());
        return out;
    }
    std::string firstHit(const Vec3& from, const Vec3& dir, uint32_t mask = kDefaultRaycastLayers,
                         bool triggers = false) {
        RaycastHit hit;
        return physics().raycast(from, dir, 100, hit, mask, triggers) ? hit.object()->name() : "";
    }
};

TEST(Layers, NamesAndIndexesGoBothWays) {
    struct Case {
        const char* name;
        int index;
    };
    for (const Case& c : {Case{"Default", 0},
                          {"TransparentFX", 1},
                          {"Ignore Raycast", 2},
                          {"Water", 4},
                          {"UI", 5},
                          {"Animal", 8},
                          {"Player", 9},
                          {"Vehicle", 10},
                          {"Layer 3", 3},
                          {"Layer 31", 31}}) {
        EXPECT_EQ(layerFromName(c.name), c.index) << c.name;
        EXPECT_EQ(layerName(c.index), c.name) << c.index;
    }
    for (const char* unknown : {"", "default", "Layer", "Layer 32", "Layer -1", "Layer 3x", "Ignore"})
        EXPECT_EQ(layerFromName(unknown), -1) << unknown;
}

TEST_F(PhysicsTest, RayHitsTheNearestColliderWithPointNormalAndDistance) {
    box(*w, "far", {0, 0, 10});
    box(*w, "near", {0, 0, 5});
    box(*w, "aside", {3, 0, 2});
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 2}, 100, hit));  // the direction need not be a unit
    EXPECT_EQ(hit.object()->name(), "near");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, 4.4f, hit));  // short of it
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, -1}, 100, hit));
}

TEST_F(PhysicsTest, RayMaskAndTriggersDecideWhatCounts) {
    box(*w, "trigger", {0, 0, 2})->isTrigger = true;
    box(*w, "ignored", {0, 0, 4})->layer = layers::kIgnoreRaycast;
    box(*w, "animal", {0, 0, 6})->layer = layers::kAnimal;
    box(*w, "wall", {0, 0, 8});
    const Vec3 o{0, 0, 0}, fwd{0, 0, 1};
    struct Case {
        uint32_t mask;
        bool triggers;
        const char* first;
    };
    for (const Case& c : {Case{kDefaultRaycastLayers, false, "animal"},
                          {kDefaultRaycastLayers, true, "trigger"},
                          {~0u, false, "ignored"},
                          {1u << layers::kDefault, false, "wall"},
                          {1u << layers::kDefault, true, "trigger"},
                          {1u << layers::kAnimal, true, "animal"},
                          {1u << layers::kWater, true, ""}})
        EXPECT_EQ(firstHit(o, fwd, c.mask, c.triggers), c.first) << std::hex << c.mask << " " << c.triggers;

    EXPECT_THAT(namesAlong(o, {0, 0, 20}), ElementsAre("animal", "wall"));
    EXPECT_THAT(namesAlong(o, {0, 0, 20}, ~0u, true), ElementsAre("trigger", "ignored", "animal", "wall"));
    EXPECT_THAT(namesAlong({0, 0, 20}, o, ~0u, true), ElementsAre("wall", "animal", "ignored", "trigger"));
    EXPECT_THAT(namesAlong(o, {0, 0, 6}), ElementsAre("animal"));  // the segment ends inside it
}

TEST_F(PhysicsTest, RaycastAllReportsEachColliderOnceAndOnlyWhatIsOnTheSegment) {
    auto* t = w->createObject("hills")->addComponent<TerrainCollider>();
    t->size = {100, 10, 100};
    t->resolution = 33;
    t->seed = 7;
    box(*w, "post", {10, 30, 0}, {1, 1, 1});
    w->runFrame(kStep);  // the terrain takes the sizes set after it was added at the step
    // a long low ray that cuts through several hills
    auto hits = physics().raycastAll({-50, 5, 0.3f}, {50, 5, 0.3f});
    int terrainHits = 0;
    for (auto& h : hits) terrainHits += h.object()->name() == "hills";
    EXPECT_EQ(terrainHits, 1);
    for (size_t i = 1; i < hits.size(); ++i) EXPECT_LE(hits[i - 1].distance, hits[i].distance);
    EXPECT_TRUE(physics().raycastAll({-50, 100, 0}, {-50, 99, 0}).empty());
}

TEST_F(PhysicsTest, DisabledInactiveAndDestroyedCollidersAreNotHit) {
    BoxCollider* b = box(*w, "target", {0, 0, 5});
    ASSERT_EQ(firstHit({}, {0, 0, 1}), "target");
    EXPECT_EQ(physics().colliderCount(), 1u);

    b->setEnabled(false);
    EXPECT_EQ(firstHit({}, {0, 0, 1}), "");
    EXPECT_EQ(physics().colliderCount(), 0u);
    b->setEnabled(true);
    EXPECT_EQ(firstHit({}, {0, 0, 1}), "target");

    b->object().setActive(false);
    EXPECT_EQ(firstHit({}, {0, 0, 1}), "");
    b->object().setActive(true);
    EXPECT_EQ(firstHit({}, {0, 0, 1}), "target");

    w->destroy(&b->object());
    w->runFrame(kStep);
    EXPECT_EQ(firstHit({}, {0, 0, 1}), "");
    EXPECT_EQ(physics().colliderCount(), 0u);
}

TEST_F(PhysicsTest, StaticCollidersFollowTheirTransformsAndScale) {
    BoxCollider* b = box(*w, "deer", {0, 0, 5});
    b->center = {0, 1, 0};
    w->runFrame(kStep);
    EXPECT_EQ(firstHit({0, 1, 0}, {0, 0, 1}), "deer");
    EXPECT_EQ(firstHit({0, 0, 0}, {0, 0, 1}), "");  // the centre lifted it

    b->transform().setPosition({4, 0, 5});  // moved by game code
    w->runFrame(kStep);
    EXPECT_EQ(firstHit({0, 1, 0}, {0, 0, 1}), "");
    EXPECT_EQ(firstHit({4, 1, 0}, {0, 0, 1}), "deer");

    b->transform().setLocalScale({1, 1, 4});
    w->runFrame(kStep);
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({4, 1, 0}, {0, 0, 1}, 100, hit));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);

    b->transform().setLocalRotation(Quat::euler(0, 90, 0));  // now 4 wide across x
    w->runFrame(kStep);
    EXPECT_EQ(firstHit({5.5f, 1, 0}, {0, 0, 1}), "deer");
}

TEST_F(PhysicsTest, ChildCollidersFollowTheirParents) {
    SceneObject* animal = object(*w, "animal", {0, 0, 0});
    box(*w, "head", {0, 2, 5}, {0.5f, 0.5f, 0.5f}, animal);
    w->runFrame(kStep);
    EXPECT_EQ(firstHit({0, 2, 0}, {0, 0, 1}), "head");
    animal->transform().setPosition({10, 0, 0});
    w->runFrame(kStep);
    EXPECT_EQ(firstHit({0, 2, 0}, {0, 0, 1}), "");
    EXPECT_EQ(firstHit({10, 2, 0}, {0, 0, 1}), "head");
}

TEST_F(PhysicsTest, OverlapSphereFindsWhatItTouches) {
    box(*w, "a", {0, 0, 0});
    box(*w, "trigger", {1.2f, 0, 0})->isTrigger = true;
    box(*w, "animal", {0, 1.2f, 0})->layer = layers::kAnimal;
    box(*w, "far", {5, 0, 0});
    auto names = [&](uint32_t mask) {
        std::vector<std::string> out;
        for (Collider* c : physics().overlapSphere({0.5f, 0.5f, 0}, 0.9f, mask)) out.push_back(c->object().name());
        return out;
    };
    EXPECT_THAT(names(kDefaultRaycastLayers), ElementsAre("a", "trigger", "animal"));
    EXPECT_THAT(names(1u << layers::kAnimal), ElementsAre("animal"));
    EXPECT_TRUE(physics().overlapSphere({3, 3, 3}, 0.5f).empty());
}

// The contract the game's short ground rays rely on: a query starting inside a shape does not see
// it, one starting on its surface sees it only heading in, and one starting a hair outside (within
// the collision margin) sees it only where the ray really enters it. Every kind of shape, a child
// of a moving body's compound among them, for the single ray, the segment and the sphere.
TEST_F(PhysicsTest, QueriesSeeAShapeOnlyWhereTheyReallyEnterOrTouchIt) {
    struct Shape {
        const char* name;
        float x, top;  // where it stands along x, and its top (the queries come down onto it)
    };
    const Shape shapes[] = {{"box", 0, 0.5f},        {"sphere", 5, 0.5f},   {"capsule", 10, 0.25f},
                            {"character", 15, 1.8f}, {"terrain", 25, 0.0f}, {"body part", 40, 1.0f}};
    box(*w, "box", {0, 0, 0});
    object(*w, "sphere", {5, 0, 0})->addComponent<SphereCollider>();
    {
        auto o = w->createDetached("capsule");
        o->transform().setLocalPosition({10, 0, 0});
        auto* c = o->addComponent<CapsuleCollider>();
        c->radius = 0.25f;
        c->height = 1.5f;
        c->direction = 2;  // lying along z, like an animal's torso
        w->place(std::move(o));
    }
    object(*w, "character", {15, 0, 0})->addComponent<CharacterController>();  // 1.8 m standing on its origin
    {
        auto o = w->createDetached("terrain");
        o->transform().setLocalPosition({25, 0, 0});
        auto* t = o->addComponent<TerrainCollider>();
        t->size = {8, 1, 8};
        t->resolution = 2;
        t->heights = {0, 0, 0, 0};
        w->place(std::move(o));
    }
    SceneObject* animal = object(*w, "animal", {40, 0.5f, 0});
    animal->addComponent<Rigidbody>()->useGravity = false;
    box(*w, "body part", {0, 0, 0}, {1, 1, 1}, animal);
    w->runFrame(kStep);

    struct Case {
        const char* where;
        float above;  // the origin's height over the shape's top
        float dy;     // the ray's direction: -1 down into the shape, +1 up and away
        bool hit;
        float distance;
    };
    const Case cases[] = {
        {"inside, heading through it", -0.1f, -1, false, 0},
        {"inside, heading out", -0.1f, 1, false, 0},
        {"just inside, heading through it", -0.01f, -1, false, 0},
        {"on the surface, heading in", 0, -1, true, 0},
        {"on the surface, heading away", 0, 1, false, 0},
        {"within the margin, heading away", 0.02f, 1, false, 0},
        {"within the margin, heading in", 0.02f, -1, true, 0.02f},
        {"outside, heading in", 0.3f, -1, true, 0.3f},
        {"outside, heading away", 0.3f, 1, false, 0},
    };
    for (const Shape& sh : shapes) {
        for (const Case& c : cases) {
            const Vec3 from{sh.x, sh.top + c.above, 0}, dir{0, c.dy, 0};
            const std::string what = std::string(sh.name) + ", " + c.where;
            RaycastHit hit;
            const bool got = physics().raycast(from, dir, 0.5f, hit);
            EXPECT_EQ(got, c.hit) << what;
            if (got && c.hit) {
                EXPECT_EQ(hit.object()->name(), sh.name) << what;
                EXPECT_NEAR(hit.distance, c.distance, 2e-3f) << what;
                EXPECT_GT(hit.normal.y, 0.99f) << what;  // the top's normal, facing the ray
            }
            const auto all = physics().raycastAll(from, from + dir * 0.5f);
            EXPECT_EQ(all.size(), c.hit ? 1u : 0u) << what << " (the segment)";
            if (!all.empty() && c.hit) {
                EXPECT_NEAR(all[0].distance, c.distance, 2e-3f) << what << " (the segment)";
            }
        }
        // a small ball: inside, touching the top, a hair above it (within the margin), well clear
        const float r = 0.05f;
        struct Ball {
            float above;
            bool found;
        };
        for (const Ball& b : {Ball{-0.1f, true}, {r - 0.005f, true}, {r + 0.02f, false}, {0.5f, false}}) {
            const auto found = physics().overlapSphere({sh.x, sh.top + b.above, 0}, r);
            EXPECT_EQ(found.size(), b.found ? 1u : 0u) << sh.name << ", a ball " << b.above << " above the top";
        }
    }
}

TEST_F(PhysicsTest, FieldsChangedAtRunTimeTakeEffect) {
    BoxCollider* b = box(*w, "gate", {0, 0, 5});
    b->layer = layers::kAnimal;  // the mask is read at once
    EXPECT_EQ(firstHit({}, {0, 0, 1}, 1u << layers::kDefault), "");
    EXPECT_EQ(firstHit({}, {0, 0, 1}, 1u << layers::kAnimal), "gate");
    b->isTrigger = true;
    EXPECT_EQ(firstHit({}, {0, 0, 1}), "");
    EXPECT_EQ(firstHit({}, {0, 0, 1}, kDefaultRaycastLayers, true), "gate");
    b->isTrigger = false;
    b->size = {1, 1, 5};  // a new shape at the next step
    w->runFrame(kStep);
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({}, {0, 0, 1}, 100, hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
}

// ---------------------------------------------------------------- bodies and contacts

TEST_F(PhysicsTest, DynamicBoxFallsOntoStaticBoxComesToRestAndReportsOneContactEach) {
    BoxCollider* ground = box(*w, "ground", {0, -0.5f, 0}, {10, 1, 10});
    auto* groundCounter = ground->object().addComponent<ContactCounter>();
    Rigidbody* rb = dynamicBox(*w, "crate", {0, 3, 0});
    auto* crateCounter = rb->object().addComponent<ContactCounter>();

    run(*w, 30);
    EXPECT_LT(rb->transform().position().y, 3.0f);  // falling, its object moving with it
    EXPECT_LT(rb->velocity().y, -1.0f);
    run(*w, 150);
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(rb->velocity().length(), 0.0f, 0.05f);
    EXPECT_EQ(crateCounter->contacts, 1);
    EXPECT_EQ(groundCounter->contacts, 1);
    EXPECT_THAT(crateCounter->others, ElementsAre("ground"));
    EXPECT_THAT(groundCounter->others, ElementsAre("crate"));
    EXPECT_GT(crateCounter->lastNormal.y, 0.9f);  // from the ground toward the crate
    EXPECT_LT(groundCounter->lastNormal.y, -0.9f);
    EXPECT_EQ(crateCounter->triggers, 0);
}

TEST_F(PhysicsTest, ContactGoesToTheBodysObjectAndNamesTheOtherCollidersObject) {
    box(*w, "ground", {0, -0.5f, 0}, {10, 1, 10});
    SceneObject* animal = object(*w, "animal", {0, 2, 0});
    auto* rb = animal->addComponent<Rigidbody>();
    BoxCollider* leg = box(*w, "leg", {0.3f, -0.5f, 0}, {0.2f, 1, 0.2f}, animal);
    box(*w, "otherLeg", {-0.3f, -0.5f, 0}, {0.2f, 1, 0.2f}, animal);
    box(*w, "body", {0, 0.2f, 0}, {1.2f, 0.6f, 0.6f}, animal);
    auto* counter = animal->addComponent<ContactCounter>();
    auto* legCounter = leg->object().addComponent<ContactCounter>();  // not the receiver: the body's object is

    run(*w, 120);
    EXPECT_GE(counter->contacts, 1);
    EXPECT_EQ(legCounter->contacts, 0);
    EXPECT_EQ(counter->others.front(), "ground");
    // the children fell together as one body: the leg stands on the ground
    EXPECT_NEAR(leg->transform().position().y - 0.5f, 0.0f, 0.1f);
    EXPECT_LT(rb->transform().position().y, 1.1f);
    EXPECT_EQ(firstHit({0.3f, 0.3f, -5}, {0, 0, 1}), "leg");
}

// An animal's body parts grouped into one entry: a hit still names the part, the group follows
// its object at once (no step between), a part moved counts once it is pushed, and a falling
// body still lands on the group and tells its object.
TEST_F(PhysicsTest, AGroupedKinematicBodyIsOneShapeWhoseHitsNameItsParts) {
    SceneObject* animal = object(*w, "animal", {0, 0, 0});
    auto* rb = animal->addComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->groupColliders = true;
    BoxCollider* head = box(*w, "head", {0, 2, 5}, {0.5f, 0.5f, 0.5f}, animal);
    box(*w, "back", {0, 1, 5}, {2, 0.5f, 2}, animal);
    auto* counter = animal->addComponent<ContactCounter>();
    w->runFrame(kStep);
    EXPECT_EQ(firstHit({0, 2, 0}, {0, 0, 1}), "head");
    EXPECT_THAT(namesAlong({0, 1, 0}, {0, 1, 10}), ElementsAre("back"));

    animal->transform().setPosition({10, 0, 0});
    physics().syncNowBelow(*animal);  // before the step: a query now must see it there
    EXPECT_EQ(firstHit({0, 2, 0}, {0, 0, 1}), "");
    EXPECT_EQ(firstHit({10, 2, 0}, {0, 0, 1}), "head");

    head->transform().setLocalPosition({3, 2, 5});  // a rig moving a part pushes it
    physics().syncNow(*head);
    EXPECT_EQ(firstHit({10, 2, 0}, {0, 0, 1}), "");
    EXPECT_EQ(firstHit({13, 2, 0}, {0, 0, 1}), "head");
    head->size = {0.5f, 3, 0.5f};  // built anew with its new size
    physics().syncNowBelow(*animal);
    EXPECT_EQ(firstHit({13, 3.2f, 0}, {0, 0, 1}), "head");

    box(*w, "stone", {10, 3, 5}, {0.3f, 0.3f, 0.3f})->object().addComponent<Rigidbody>();
    run(*w, 90);
    EXPECT_GE(counter->contacts, 1);
    EXPECT_NEAR(w->find("stone")->transform().position().y, 1.25f + 0.15f, 0.1f);
}

// Colliders moved by their transforms keep their place among the things at rest in the
// broadphase; bodies and triggers at rest must still meet them, and herds of them stay apart.
TEST_F(PhysicsTest, AColliderMovedByItsTransformMeetsABodyAtRestAndATriggerButNotItsLikes) {
    box(*w, "ground", {0, -0.5f, 0}, {40, 1, 40});
    Rigidbody* crate = dynamicBox(*w, "crate", {0, 0.5f, 0});
    auto* crateCounter = crate->object().addComponent<ContactCounter>();
    BoxCollider* zone = box(*w, "zone", {0, 0.5f, 8}, {2, 2, 2});
    zone->isTrigger = true;
    auto* zoneCounter = zone->object().addComponent<ContactCounter>();
    BoxCollider* other = box(*w, "other", {-6, 0.5f, 0});
    auto* otherCounter = other->object().addComponent<ContactCounter>();
    BoxCollider* mover = box(*w, "mover", {-6, 0.5f, 0});  // starts inside its like
    run(*w, 240);                                          // the crate settles and sleeps
    const int restContacts = crateCounter->contacts;
    for (int i = 0; i <= 120; ++i) {  // through the crate, then on through the zone
        const float t = static_cast<float>(i) / 120.0f;
        mover->transform().setPosition(t < 0.5f ? Vec3{-6 + 12 * t, 0.5f, 0} : Vec3{0, 0.5f, 16 * (t - 0.5f)});
        w->runFrame(kStep);
    }
    EXPECT_GT(crateCounter->contacts, restContacts);                               // woken and touched
    EXPECT_GT(Vec3::distance(crate->transform().position(), {0, 0.5f, 0}), 0.3f);  // and pushed
    EXPECT_EQ(zoneCounter->triggers, 1);
    EXPECT_EQ(otherCounter->contacts, 0);
}

TEST_F(PhysicsTest, BoxMovedThroughAStaticTriggerEntersItOnce) {
    BoxCollider* zone = box(*w, "zone", {0, 0, 0}, {2, 2, 2});
    zone->isTrigger = true;
    auto* zoneCounter = zone->object().addComponent<ContactCounter>();
    BoxCollider* mover = box(*w, "jeep", {-4, 0, 0});
    auto* moverCounter = mover->object().addComponent<ContactCounter>();

    auto pass = [&](float from, float to) {
        for (int i = 0; i <= 40; ++i) {
            mover->transform().setPosition({from + (to - from) * static_cast<float>(i) / 40.0f, 0, 0});
            w->runFrame(kStep);
        }
    };
    pass(-4, 4);
    EXPECT_EQ(zoneCounter->triggers, 1);
    EXPECT_EQ(moverCounter->triggers, 1);
    EXPECT_THAT(zoneCounter->others, ElementsAre("jeep"));
    EXPECT_THAT(moverCounter->others, ElementsAre("zone"));
    EXPECT_EQ(zoneCounter->contacts + moverCounter->contacts, 0);
    pass(4, -4);  // out and back in: a second entry
    EXPECT_EQ(zoneCounter->triggers, 2);
}

TEST_F(PhysicsTest, DynamicBodyFallsThroughATriggerAndEntersItOnce) {
    BoxCollider* zone = box(*w, "zone", {0, 2, 0}, {4, 1, 4});
    zone->isTrigger = true;
    auto* zoneCounter = zone->object().addComponent<ContactCounter>();
    box(*w, "ground", {0, -0.5f, 0}, {10, 1, 10});
    Rigidbody* rb = dynamicBox(*w, "stone", {0, 5, 0}, {0.5f, 0.5f, 0.5f});
    run(*w, 120);
    EXPECT_EQ(zoneCounter->triggers, 1);
    EXPECT_THAT(zoneCounter->others, ElementsAre("stone"));
    EXPECT_NEAR(rb->transform().position().y, 0.25f, 0.05f);  // the trigger did not hold it up
}

TEST_F(PhysicsTest, StaticCollidersSittingInAStaticTriggerReportNothing) {
    BoxCollider* zone = box(*w, "zone", {0, 0, 0}, {4, 4, 4});
    zone->isTrigger = true;
    auto* counter = zone->object().addComponent<ContactCounter>();
    box(*w, "rock", {0, 0, 0});
    run(*w, 10);
    EXPECT_EQ(counter->triggers, 0);
}

TEST(PhysicsDelivery, HandlersRunAfterTheStepAndMayDestroyOrDisableTheOther) {
    // The first side to hear of the contact destroys, or switches off, the other; the other side
    // is then not called, and the step and the frame carry on.
    for (bool destroy : {true, false}) {
        auto w = makeWorld();
        Rigidbody* a = dynamicBox(*w, "bullet", {0, 1, 0}, {0.2f, 0.2f, 0.2f});  // registered first: told first
        auto* ac = a->object().addComponent<ContactCounter>();
        Rigidbody* b = dynamicBox(*w, "animal", {3, 1, 0});
        auto* bc = b->object().addComponent<ContactCounter>();
        ac->destroyOther = destroy;
        ac->disableOther = !destroy;
        a->useGravity = b->useGravity = false;
        a->setVelocity({12, 0, 0});
        b->setVelocity({-12, 0, 0});
        run(*w, 30);
        EXPECT_EQ(ac->contacts, 1) << destroy;
        EXPECT_EQ(w->find("animal") == nullptr, destroy);
        if (!destroy) {
            EXPECT_EQ(bc->contacts, 0);
        }
        run(*w, 10);
        EXPECT_EQ(Physics::of(*w).colliderCount(), 1u) << destroy;
    }
}

TEST_F(PhysicsTest, RigidbodyKeepsWhatIsSetBeforeItIsSimulated) {
    auto detached = w->createDetached("shot");
    detached->addComponent<SphereCollider>()->radius = 0.1f;
    auto* rb = detached->addComponent<Rigidbody>();
    rb->useGravity = false;
    rb->setVelocity({0, 0, 10});
    rb->addImpulse({0, 1, 0});  // mass 1: +1 m/s up
    EXPECT_NEAR(rb->velocity().z, 10.0f, 1e-6f);
    w->place(std::move(detached));
    run(*w, 60);
    EXPECT_NEAR(rb->transform().position().z, 10.0f, 0.1f);
    EXPECT_NEAR(rb->transform().position().y, 1.0f, 0.05f);
    EXPECT_NEAR(rb->velocity().z, 10.0f, 1e-3f);

    rb->addForce({0, 0, -600});  // one step of -600 N on 1 kg: -10 m/s
    run(*w, 1);
    EXPECT_NEAR(rb->velocity().z, 0.0f, 0.05f);
    rb->setAngularVelocity({0, 3, 0});
    EXPECT_NEAR(rb->angularVelocity().y, 3.0f, 1e-4f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndCanTurnDynamic) {
    box(*w, "ground", {0, -0.5f, 0}, {10, 1, 10});
    Rigidbody* rb = dynamicBox(*w, "lift", {0, 3, 0});
    rb->isKinematic = true;
    run(*w, 30);
    EXPECT_FLOAT_EQ(rb->transform().position().y, 3.0f);  // not falling
    rb->transform().setPosition({2, 3, 0});
    run(*w, 1);
    EXPECT_EQ(firstHit({2, 3, -5}, {0, 0, 1}), "lift");
    rb->isKinematic = false;
    run(*w, 120);
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(rb->transform().position().x, 2.0f, 0.05f);
}

TEST_F(PhysicsTest, DisabledBodyLeavesItsCollidersStandingWhereItWas) {
    box(*w, "ground", {0, -0.5f, 0}, {10, 1, 10});
    Rigidbody* rb = dynamicBox(*w, "crate", {0, 3, 0});
    run(*w, 20);
    const float y = rb->transform().position().y;
    const Vec3 v = rb->velocity();
    ASSERT_LT(y, 2.9f);
    rb->setEnabled(false);
    EXPECT_EQ(rb->velocity(), v);  // kept while it is not simulated
    run(*w, 30);
    EXPECT_FLOAT_EQ(rb->transform().position().y, y);
    EXPECT_EQ(firstHit({0, y, -5}, {0, 0, 1}), "crate");
    rb->setEnabled(true);  // falls on from there, with the speed it had
    run(*w, 1);
    EXPECT_LT(rb->transform().position().y, y + v.y * kStep * 0.5f);
    run(*w, 120);
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, TeleportedBodyContinuesFromWhereItWasPut) {
    box(*w, "ground", {0, -0.5f, 0}, {40, 1, 40});
    Rigidbody* rb = dynamicBox(*w, "crate", {0, 0.5f, 0});
    run(*w, 30);
    rb->transform().setPosition({10, 4, 0});
    run(*w, 120);
    EXPECT_NEAR(rb->transform().position().x, 10.0f, 0.05f);
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, ColliderReparentedUnderABodyMovesWithIt) {
    box(*w, "ground", {0, -0.5f, 0}, {40, 1, 40});
    Rigidbody* rb = dynamicBox(*w, "cart", {0, 4, 0});
    rb->useGravity = false;
    BoxCollider* load = box(*w, "load", {0, 5, 0}, {0.5f, 0.5f, 0.5f});
    load->object().setParent(&rb->object());
    run(*w, 1);
    rb->useGravity = true;
    run(*w, 120);
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(load->transform().position().y, 1.5f, 0.05f);
    EXPECT_EQ(firstHit({0, 1.5f, -5}, {0, 0, 1}), "load");
}

// ---------------------------------------------------------------- terrain

class TerrainTest : public PhysicsTest {
protected:
    TerrainCollider* terrain(const std::string& name, int32_t seed, const Vec3& pos = {}) {
        auto detached = w->createDetached(name);
        detached->transform().setLocalPosition(pos);
        auto* t = detached->addComponent<TerrainCollider>();
        t->seed = seed;
        t->size = {200, 20, 200};
        t->resolution = 65;
        w->place(std::move(detached));
        return t;
    }
};

TEST_F(TerrainTest, HeightAtMatchesTheGroundRaysHit) {
    TerrainCollider* t = terrain("ground", 3, {10, -5, -20});
    t->transform().setLocalScale({1.5f, 1, 1});
    w->runFrame(kStep);
    for (Vec3 p : {Vec3{10, 0, -20}, Vec3{-73.3f, 0, 41.7f}, Vec3{150.2f, 0, -110.9f}, Vec3{0.77f, 0, 3.14f},
                   Vec3{-120, 0, 55.55f}}) {
        RaycastHit hit;
        ASSERT_TRUE(physics().raycast({p.x, 100, p.z}, {0, -1, 0}, 200, hit)) << p.x << "," << p.z;
        const float ground = t->heightAt(p.x, p.z);
        EXPECT_NEAR(hit.point.y, ground, 0.01f) << p.x << "," << p.z;
        ASSERT_GT(hit.normal.y, 0.3f);
        // and the shape things collide with is there too: a small ball just clear of the ground
        // touches nothing, one sunk a centimetre into it touches the terrain
        const float r = 0.05f, lift = 1 / hit.normal.y;
        EXPECT_TRUE(physics().overlapSphere({p.x, ground + (r + 0.01f) * lift, p.z}, r).empty()) << p.x << "," << p.z;
        EXPECT_EQ(physics().overlapSphere({p.x, ground + (r - 0.01f) * lift, p.z}, r).size(), 1u) << p.x << "," << p.z;
    }
    EXPECT_FLOAT_EQ(t->heightAt(500, 0), -5.0f);  // outside: the object's height
}

TEST_F(TerrainTest, GivenHeightsAreUsedAsTheyAre) {
    TerrainCollider* t = terrain("ramp", 1);
    t->size = {10, 4, 10};
    t->resolution = 2;
    t->heights = {0, 1, 0, 1};  // rising along x
    w->runFrame(kStep);
    EXPECT_NEAR(t->heightAt(-5, 0), 0.0f, 1e-5f);
    EXPECT_NEAR(t->heightAt(0, 2), 2.0f, 1e-5f);
    EXPECT_NEAR(t->heightAt(5, -5), 4.0f, 1e-5f);
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({2.5f, 10, 1}, {0, -1, 0}, 20, hit));
    EXPECT_NEAR(hit.point.y, 3.0f, 0.01f);
}

TEST_F(TerrainTest, SameSeedSameGroundOnEveryRun) {
    TerrainCollider* a = terrain("a", 42);
    TerrainCollider* b = terrain("b", 42, {500, 0, 0});
    TerrainCollider* c = terrain("c", 43);
    EXPECT_EQ(a->grid(), b->grid());
    EXPECT_NE(a->grid(), c->grid());
    EXPECT_EQ(a->grid().size(), 65u * 65u);
    auto [lo, hi] = std::minmax_element(a->grid().begin(), a->grid().end());
    EXPECT_FLOAT_EQ(*lo, 0.0f);
    EXPECT_FLOAT_EQ(*hi, 1.0f);
    // pinned: a change here changes every level's ground
    const auto& g = a->grid();
    double sum = 0;
    for (size_t i = 0; i < g.size(); i += 97) sum += g[i];
    EXPECT_NEAR(sum, 21.41685, 1e-4);
    EXPECT_NEAR(g[65 * 32 + 32], 0.3736873f, 1e-6f);
}

TEST_F(TerrainTest, RoughnessAddsDetailAndTheCentreIsFlattened) {
    auto wiggle = [](const std::vector<float>& g) {  // summed second difference along the rows
        double s = 0;
        for (size_t i = 1; i + 1 < g.size(); ++i) s += std::fabs(g[i - 1] - 2 * g[i] + g[i + 1]);
        return s;
    };
    TerrainCollider* smooth = terrain("smooth", 5);
    smooth->roughness = 0.1f;
    TerrainCollider* rough = terrain("rough", 5, {300, 0, 0});
    rough->roughness = 0.8f;
    EXPECT_GT(wiggle(rough->grid()), 2 * wiggle(smooth->grid()));

    TerrainCollider* camp = terrain("camp", 5, {-300, 0, 0});
    camp->flatRadius = 40;
    const float centre = camp->heightAt(-300, 0);
    for (Vec3 p : {Vec3{10, 0, 0}, Vec3{-15, 0, 12}, Vec3{0, 0, -20}})
        EXPECT_NEAR(camp->heightAt(-300 + p.x, p.z), centre, 1e-3f);
    // outside the radius it is the ground as made; in between it is only pulled toward the mean
    TerrainCollider* wild = terrain("wild", 5, {-600, 0, 0});
    EXPECT_FLOAT_EQ(camp->heightAt(-300 + 80, 60), wild->heightAt(-600 + 80, 60));
    const float mean = camp->grid()[32 * 65 + 32];
    int blended = 0;
    for (size_t i = 0; i < wild->grid().size(); ++i) {
        float pulled = camp->grid()[i] - mean, made = wild->grid()[i] - mean;
        EXPECT_LE(std::fabs(pulled), std::fabs(made) + 1e-6f) << i;
        EXPECT_GE(pulled * made, 0.0f) << i;
        blended += std::fabs(pulled) > 1e-4f && std::fabs(pulled) < std::fabs(made) - 1e-4f;
    }
    EXPECT_GT(blended, 20);
}

TEST_F(TerrainTest, BodiesComeToRestOnTheGround) {
    // on the flattened camp and out on the wild ground alike, a dropped crate lands and stays
    TerrainCollider* camp = terrain("camp", 7);
    camp->flatRadius = 60;
    camp->roughness = 0.5f;
    Rigidbody* inCamp = dynamicBox(*w, "in camp", {20, 3, -30}, {2, 1, 4});
    Rigidbody* outside = dynamicBox(*w, "outside", {85, 25, 70}, {2, 1, 4});
    run(*w, 240);
    EXPECT_NEAR(inCamp->transform().position().y, camp->heightAt(20, -30) + 0.5f, 0.1f);
    EXPECT_NEAR(outside->transform().position().y, camp->heightAt(85, 70) + 0.5f, 0.6f);
    EXPECT_LT(inCamp->velocity().length(), 0.1f);
}

TEST(BoxOnTerrain, CornerContactsRideAsTheExactTestDoes) {
    // A car-sized box driven in a curve over a level's rough hills, once with every triangle
    // under its bounding box given to the exact closest-point test and once with the shortcuts
    // (triangles out of reach skipped, face-on contacts taken from the corners): slowly it rides
    // the ground the same way, fast it flies off crests and lands the same way, and it never
    // sinks into the ground deeper than the exact test lets it.
    struct Run {
        std::vector<Vec3> path;
        float deepest = 0;   // how far the lowest corner went under the ground, once settled
        double resting = 0;  // the lowest corner's mean height over the ground while on it
        int onGround = 0;
        physics_internal::BoxTerrainCounts counts;
    };
    auto drive = [](bool shortcuts, float speed) {
        physics_internal::setBoxTerrainShortcuts(shortcuts);
        const auto before = physics_internal::boxTerrainCounts();
        auto w = makeWorld();
        auto* t = w->createObject("hills")->addComponent<TerrainCollider>();
        t->seed = 11;
        t->size = {300, 24, 300};  // 2.3 m cells, as on a level
        t->resolution = 129;
        t->roughness = 0.7f;
        const Vec3 size{2, 1.2f, 4.2f};
        Rigidbody* car = dynamicBox(*w, "car", {0, t->heightAt(0, 0) + 1.5f, 0}, size);
        Run r;
        for (int i = 0; i < 600; ++i) {
            if (i > 60) {  // settled: now along its nose, turning
                const Vec3 f = car->transform().forward();
                car->setVelocity(Vec3{f.x, 0, f.z}.normalized() * speed + Vec3{0, car->velocity().y, 0});
                car->setAngularVelocity({0, 0.6f, 0});
            }
            w->runFrame(kStep);
            const Transform& tr = car->transform();
            r.path.push_back(tr.position());
            float lowest = 1e9f;
            for (int c = 0; c < 8; ++c) {
                const Vec3 p = tr.transformPoint({(c & 1 ? 0.5f : -0.5f) * size.x, (c & 2 ? 0.5f : -0.5f) * size.y,
                                                  (c & 4 ? 0.5f : -0.5f) * size.z});
                lowest = std::min(lowest, p.y - t->heightAt(p.x, p.z));
            }
            if (i <= 60) continue;
            r.deepest = std::max(r.deepest, -lowest);
            if (lowest < 0.1f) r.resting += lowest, ++r.onGround;
        }
        if (r.onGround) r.resting /= r.onGround;
        const auto after = physics_internal::boxTerrainCounts();
        r.counts = {after.triangles - before.triangles, after.exact - before.exact, after.direct - before.direct};
        physics_internal::setBoxTerrainShortcuts(true);
        return r;
    };

    const Run slowExact = drive(false, 4), slow = drive(true, 4);
    float apart = 0;
    for (size_t i = 0; i < slow.path.size(); ++i) apart = std::max(apart, (slow.path[i] - slowExact.path[i]).length());
    EXPECT_LT(apart, 0.3f);
    EXPECT_NEAR(slow.resting, slowExact.resting, 0.01);
    EXPECT_LT(slow.deepest, 0.1f);
    EXPECT_GT(slow.onGround, 400);
    EXPECT_EQ(slowExact.counts.exact, slowExact.counts.triangles);
    EXPECT_GT(slow.counts.direct, 0u);
    EXPECT_LT(slow.counts.exact * 4, slow.counts.triangles);  // most never reach the exact test

    const Run fastExact = drive(false, 20), fast = drive(true, 20);
    EXPECT_LT(fast.deepest, std::max(0.2f, fastExact.deepest + 0.1f));
    EXPECT_NEAR(fast.resting, fastExact.resting, 0.02);
    EXPECT_GT(fast.onGround, 60);
}

// ---------------------------------------------------------------- navigation sources

TEST_F(PhysicsTest, NavigationSourcesAreTheMarkedStaticColliders) {
    BoxCollider* floor = box(*w, "floor", {0, -0.5f, 0}, {10, 1, 10});
    floor->navArea = "Walkable";
    BoxCollider* rock = box(*w, "rock", {2, 0.5f, 2});
    rock->navArea = "Not Walkable";
    box(*w, "unmarked", {-2, 0.5f, -2});
    Rigidbody* crate = dynamicBox(*w, "crate", {0, 5, 0});
    crate->object().getComponent<BoxCollider>()->navArea = "Not Walkable";  // moves: not a source
    auto* t = w->createObject("hills")->addComponent<TerrainCollider>();
    t->resolution = 5;
    t->size = {40, 4, 40};
    t->navArea = "Walkable";

    std::vector<std::string> names;
    size_t terrainTris = 0;
    Physics& ph = physics();
    ph.forEachNavSource([&](const Collider& c, const std::vector<Vec3>& v) {
        names.push_back(c.object().name());
        ASSERT_EQ(v.size() % 3, 0u);
        if (&c == floor) {
            EXPECT_EQ(v.size(), 36u);
            int up = 0;
            for (size_t i = 0; i < v.size(); i += 3) {
                Vec3 n = Vec3::cross(v[i + 1] - v[i], v[i + 2] - v[i]);
                if (n.y > 0) {
                    ++up;
                    EXPECT_NEAR(v[i].y, 0.0f, 1e-5f);  // up-facing triangles are the top
                }
            }
            EXPECT_EQ(up, 2);
        }
        if (&c == t) {
            terrainTris = v.size() / 3;
            for (const Vec3& p : v) EXPECT_NEAR(p.y, t->heightAt(p.x, p.z), 1e-3f);
            for (size_t i = 0; i < v.size(); i += 3) EXPECT_GT(Vec3::cross(v[i + 1] - v[i], v[i + 2] - v[i]).y, 0);
        }
    });
    EXPECT_THAT(names, ElementsAre("floor", "rock", "hills"));
    EXPECT_EQ(terrainTris, 4u * 4u * 2u);
}

TEST_F(PhysicsTest, NavigationGenerationMovesWithTheSources) {
    Physics& ph = physics();
    uint64_t g = ph.navSourceGeneration();
    auto changed = [&] {
        uint64_t now = ph.navSourceGeneration();
        bool c = now != g;
        g = now;
        return c;
    };
    BoxCollider* rock = box(*w, "rock", {0, 0, 0});
    rock->navArea = "Not Walkable";
    BoxCollider* plain = box(*w, "plain", {4, 0, 0});
    w->runFrame(kStep);
    EXPECT_TRUE(changed());  // a source appeared (its area was set after it registered)
    run(*w, 3);
    EXPECT_FALSE(changed());  // nothing moved
    plain->transform().setPosition({5, 0, 0});
    w->runFrame(kStep);
    EXPECT_FALSE(changed());  // not a source
    rock->transform().setPosition({1, 0, 0});
    w->runFrame(kStep);
    EXPECT_TRUE(changed());
    rock->size = {2, 1, 1};
    w->runFrame(kStep);
    EXPECT_TRUE(changed());
    rock->setEnabled(false);
    EXPECT_TRUE(changed());
    rock->setEnabled(true);
    EXPECT_TRUE(changed());
}

TEST_F(PhysicsTest, PhysicsTypesAreDescribedForSceneData) {
    const TypeRegistry& r = *registry();
    const TypeInfo* collider = r.find("Collider");
    ASSERT_NE(collider, nullptr);
    for (const char* f : {"isTrigger", "layer", "center", "navArea"}) EXPECT_NE(collider->findField(f), nullptr) << f;
    struct Case {
        const char* type;
        std::vector<const char*> fields;
    };
    for (const Case& c :
         {Case{"BoxCollider", {"size", "layer"}},
          {"SphereCollider", {"radius", "isTrigger"}},
          {"CapsuleCollider", {"radius", "height", "direction"}},
          {"TerrainCollider", {"size", "resolution", "seed", "roughness", "flatRadius", "heights"}},
          {"Rigidbody", {"mass", "isKinematic", "useGravity", "drag", "angularDrag"}},
          {"CharacterController", {"radius", "height", "stepOffset", "slopeLimit", "skinWidth", "center"}}}) {
        const TypeInfo* t = r.find(c.type);
        ASSERT_NE(t, nullptr) << c.type;
        EXPECT_TRUE(t->engine) << c.type;
        for (const char* f : c.fields) EXPECT_NE(t->findField(f), nullptr) << c.type << "." << f;
    }
    EXPECT_TRUE(r.find("BoxCollider")->isA(*collider));
    EXPECT_TRUE(r.find("CharacterController")->isA(*collider));
    EXPECT_FALSE(r.find("Rigidbody")->isA(*collider));
}

TEST_F(PhysicsTest, ClonedCollidersRegisterWithTheirOwnSizes) {
    BoxCollider* b = box(*w, "crate", {0, 0, 5}, {3, 3, 3});
    SceneObject* copy = w->instantiate(b->object(), {10, 0, 5}, Quat::identity());
    ASSERT_NE(copy, nullptr);
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({10, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.object(), copy);
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    EXPECT_EQ(physics().colliderCount(), 2u);
}

// The drive's car as a level sets it up: a 2 x 1.2 x 4.2 m box of 1,200 kg on its four wheels,
// turned by `rotation` before its body is made.
Vehicle* placeCar(World& w, const Vec3& at, const Quat& rotation = Quat::identity()) {
    BoxCollider* body = box(w, "car", at, {2, 1.2f, 4.2f});
    body->center = {0, 0.2f, 0};
    body->layer = layers::kVehicle;
    body->transform().setRotation(rotation);
    body->object().addComponent<Rigidbody>()->mass = 1200;
    return body->object().addComponent<Vehicle>();
}

// Noise-made hills of `size`, `resolution` samples a side.
TerrainCollider* hills(World& w, const Vec3& size, int32_t resolution, int32_t seed, float roughness) {
    auto* ground = w.createObject("hills")->addComponent<TerrainCollider>();
    ground->size = size;
    ground->resolution = resolution;
    ground->seed = seed;
    ground->roughness = roughness;
    return ground;
}

}  // namespace

// The car's drive acts at every fixed step of the physics: the same throttle and steering over
// the same game time leave it in the same place and heading at 30, 60 and 120 frames a second.
// Driven once a frame, a slow frame kept the old heading for two steps and ran wide in turns.
TEST(VehicleStep, TheSameInputDrivesTheSamePathAtAnyFrameRate) {
    struct Pose2 {
        Vec3 at;
        float heading;
    };
    auto drive = [](int fps) {
        auto w = makeWorld();
        box(*w, "ground", {0, -0.5f, 0}, {400, 1, 400});
        BoxCollider* body = box(*w, "car", {0, 0.75f, 0}, {2, 1.5f, 4});
        body->object().addComponent<Rigidbody>()->mass = 1200;
        auto* car = body->object().addComponent<Vehicle>();
        const float dt = 1.0f / static_cast<float>(fps);
        auto runFor = [&](float seconds) {
            for (int i = 0, n = static_cast<int>(std::lround(seconds * static_cast<float>(fps))); i < n; ++i)
                w->runFrame(dt);
        };
        runFor(0.5f);  // settled on the ground
        car->throttle = 1;
        runFor(2);
        car->steer = 0.7f;
        runFor(3);
        car->steer = -1;
        car->throttle = 0.4f;
        runFor(1.5f);
        car->throttle = 0;
        car->brake = 1;
        runFor(1);
        const Vec3 f = car->transform().forward();
        return Pose2{car->transform().position(), std::atan2(f.x, f.z) * 57.2958f};
    };
    const Pose2 at60 = drive(60);
    EXPECT_GT(Vec3::distance(at60.at, {0, 0.75f, 0}), 40.0f);  // it went somewhere, turning
    EXPECT_GT(std::fabs(at60.at.x), 10.0f);
    for (int fps : {30, 120}) {
        const Pose2 p = drive(fps);
        EXPECT_LT(Vec3::distance(p.at, at60.at), 0.05f) << fps << " fps";
        EXPECT_NEAR(p.heading, at60.heading, 0.2f) << fps << " fps";
    }
}

// A car rides on its wheels' rays: over rolling ground its body stays at its ride height above
// the ground under it (never sinking in, never thrown off), the box itself never meets the
// terrain's triangles, and it still stops against a wall.
TEST(VehicleStep, TheWheelsCarryTheCarOverTheGroundAndTheBoxStillHitsWalls) {
    auto w = makeWorld();
    TerrainCollider* ground = hills(*w, {300, 6, 300}, 65, 11, 0.3f);
    Vehicle* car = placeCar(*w, {0, ground->heightAt(0, 0) + 0.8f, 0});
    const auto before = physics_internal::boxTerrainCounts();
    for (int i = 0; i < 60; ++i) w->runFrame(1.0f / 60);
    const Vec3 rest = car->transform().position();
    EXPECT_NEAR(rest.y - ground->heightAt(rest.x, rest.z), car->rideHeight, 0.05f);
    car->throttle = 1;
    car->steer = 0.3f;
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 600; ++i) {
        w->runFrame(1.0f / 60);
        const Vec3 p = car->transform().position();
        const float above = p.y - ground->heightAt(p.x, p.z);
        lowest = std::min(lowest, above);
        highest = std::max(highest, above);
    }
    EXPECT_GT(Vec3::distance(car->transform().position(), rest), 60.0f);
    EXPECT_GT(lowest, 0.15f);  // the floor never reached the ground
    EXPECT_LT(highest, 1.2f);
    EXPECT_GT(car->transform().up().y, 0.8f);  // on its wheels
    EXPECT_EQ(physics_internal::boxTerrainCounts().triangles, before.triangles);

    // a block in its way stops it
    car->steer = 0;
    const Vec3 at = car->transform().position();
    const Vec3 ahead = car->transform().forward();
    box(*w, "block", at + ahead * 12 + Vec3{0, 1, 0}, {8, 8, 8});
    for (int i = 0; i < 180; ++i) w->runFrame(1.0f / 60);
    EXPECT_LT(Vec3::dot(car->transform().position() - at, ahead), 8.0f);
}

// A hard landing (off a bump at speed, or from a drop) is taken by the springs and the bump
// stops, and what they cannot take stops at the ground: the body's centre never goes below it,
// and the car drives on afterwards on its wheels. A fall of a few metres used to carry the
// chassis through the ground between two steps, out of its wheels' reach.
TEST(VehicleStep, AHardLandingNeverSinksTheChassisIntoTheGround) {
    for (const float drop : {1.0f, 3.0f, 6.0f, 12.0f, 30.0f}) {
        auto w = makeWorld();
        TerrainCollider* ground = hills(*w, {300, 6, 300}, 65, 11, 0.3f);
        Vehicle* car = placeCar(*w, {0, ground->heightAt(0, 0) + 0.8f + drop, 0});
        w->runFrame(1.0f / 60);
        car->object().getComponent<Rigidbody>()->setVelocity({0, 0, 15});  // flying forward off a ramp as it falls
        car->throttle = 1;
        float lowest = 1e9f;
        for (int i = 0; i < 240; ++i) {
            w->runFrame(1.0f / 60);
            const Vec3 p = car->transform().position();
            lowest = std::min(lowest, p.y - ground->heightAt(p.x, p.z));
        }
        EXPECT_GT(lowest, 0.0f) << drop << " m";
        const Vec3 p = car->transform().position();
        EXPECT_NEAR(p.y - ground->heightAt(p.x, p.z), car->rideHeight, 0.2f) << drop << " m";
        EXPECT_GT(car->transform().up().y, 0.8f) << drop << " m";
    }
}

// A car turned over lies on the ground with its box (its wheels' rays point away from it), and
// once it has lain still a couple of seconds it is back on its wheels where it lay, facing the
// way it faced. On its roof it used to fall through the ground, out of the world.
TEST(VehicleStep, ACarTurnedOverLiesOnTheGroundAndIsPutBackOnItsWheels) {
    struct Case {
        const char* name;
        float slope;  // rise of the ground across its 100 m
        float roll;   // degrees about its length: 180 on its roof, 90 on its side
    };
    auto headingOf = [](const Transform& t) {
        const Vec3 f = t.forward();
        return std::atan2(f.x, f.z) * 57.2958f;
    };
    for (const Case& c :
         {Case{"roof, flat", 0, 180}, {"side, flat", 0, 90}, {"roof, slope", 30, 180}, {"side, slope", 30, 90}}) {
        auto w = makeWorld();
        auto* ground = w->createObject("ground")->addComponent<TerrainCollider>();
        ground->size = {100, 30, 100};
        ground->resolution = 33;
        for (int row = 0; row < 33; ++row)
            for (int col = 0; col < 33; ++col) ground->heights.push_back(c.slope / 30 * static_cast<float>(col) / 32);
        Vehicle* car = placeCar(*w, {5, ground->heightAt(5, 0) + 2, 0},
                                Quat::angleAxis(30, Vec3::up()) * Quat::angleAxis(c.roll, Vec3::forward()));
        car->throttle = 1;  // flat out on its roof it goes nowhere
        car->steer = 1;
        float lowest = 1e9f, layHeading = 0;
        Vec3 lay;
        int overFor = 0, backFor = 0;
        for (int i = 0; i < 6 * 60; ++i) {
            if (i == 60) car->throttle = car->steer = 0;  // let go while it lies there
            w->runFrame(1.0f / 60);
            const Transform& t = car->transform();
            lowest = std::min(lowest, t.position().y - ground->heightAt(t.position().x, t.position().z));
            if (t.up().y < 0.5f) {
                ++overFor;
                lay = t.position();
                layHeading = headingOf(t);
            } else if (overFor > 0) {
                ++backFor;
            }
        }
        EXPECT_GT(overFor, 90) << c.name;   // it lay there, then
        EXPECT_GT(backFor, 60) << c.name;   // was back on its wheels in time to settle
        EXPECT_GT(lowest, 0.2f) << c.name;  // never into the ground
        const Vec3 p = car->transform().position();
        EXPECT_GT(car->transform().up().y, 0.9f) << c.name;
        EXPECT_NEAR(p.y - ground->heightAt(p.x, p.z), car->rideHeight, 0.15f) << c.name;
        EXPECT_LT(Vec3::distance(Vec3{p.x, 0, p.z}, Vec3{lay.x, 0, lay.z}), 1.0f) << c.name;
        EXPECT_NEAR(headingOf(car->transform()), layHeading, 2.0f) << c.name;
    }
}

// Flat out over steep hills the car leaves crests and lands on the faces of the next: its rays,
// cast from over its corners, can start under a face and miss it. Wherever it lands it stays
// on the ground: it used to drop through the hills and out of the world.
TEST(VehicleStep, FlatOutOverSteepHillsTheCarNeverDropsThroughThem) {
    for (const float roughness : {0.5f, 0.8f, 1.0f}) {
        auto w = makeWorld();
        TerrainCollider* ground = hills(*w, {300, 18, 300}, 129, 3, roughness);
        Vehicle* car = placeCar(*w, {0, ground->heightAt(0, -60) + 0.8f, -60});
        car->object().getComponent<Rigidbody>()->angularDrag = 2;
        car->throttle = 1;
        float lowest = 1e9f;
        for (int i = 0; i < 8 * 60; ++i) {
            w->runFrame(1.0f / 60);
            const Vec3 p = car->transform().position();
            lowest = std::min(lowest, p.y - ground->heightAt(p.x, p.z));
        }
        // on a crest the ground may stand up into the box, never over it
        EXPECT_GT(lowest, -1.2f) << roughness;
        EXPECT_GT(Vec3::distance(car->transform().position(), {0, 0, -60}), 50.0f) << roughness;
    }
}
