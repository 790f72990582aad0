// The object tree: transforms and re-parenting, cloning with its reference remapping, and the
// name and tag lookups.
#include <algorithm>
#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Bindings.h"
#include "tests/support/Probe.h"

using platform::Quat;
using platform::Ref;
using platform::SceneObject;
using platform::Vec3;
using platform::World;
using testing_support::Probe;

namespace {

void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class Objects : public ::testing::Test {
protected:
    std::unique_ptr<World> w = testing_support::makeProbeWorld();
};

TEST(Math, EulerDegreesRoundTripAndRotateAsZThenXThenY) {
    for (Vec3 e : {Vec3{0, 90, 0}, Vec3{30, 45, 60}, Vec3{10, 200, 350}}) {
        Quat q = Quat::euler(e);
        Quat back = Quat::euler(q.eulerAngles());
        EXPECT_LT(Quat::angle(q, back), 0.01f) << e.x << " " << e.y << " " << e.z;
    }
    expectNear(Quat::euler(0, 90, 0) * Vec3::forward(), Vec3::right());
    expectNear(Quat::euler(-90, 0, 0) * Vec3::forward(), Vec3::up());
    expectNear(Quat::lookRotation({1, 0, 0}) * Vec3::forward(), {1, 0, 0});
    expectNear(Vec3::moveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
    expectNear(Vec3::moveTowards({0, 0, 0}, {2, 0, 0}, 3), {2, 0, 0});  // lands exactly on the goal
}

TEST_F(Objects, WorldPoseFollowsTheParentChainAndReparentingKeepsIt) {
    SceneObject* a = w->createObject("a");
    a->transform().setLocalPosition({10, 0, 0});
    a->transform().setLocalRotation(Quat::euler(0, 90, 0));
    a->transform().setLocalScale({2, 2, 2});
    SceneObject* b = w->createObject("b", a);
    b->transform().setLocalPosition({0, 0, 1});
    expectNear(b->transform().position(), {12, 0, 0});  // forward of a is +x, scaled by 2

    SceneObject* c = w->createObject("c");
    c->transform().setPosition({5, 5, 5});
    c->setParent(a);
    expectNear(c->transform().position(), {5, 5, 5});
    expectNear(c->transform().lossyScale(), {1, 1, 1});
    EXPECT_TRUE(c->isDescendantOf(*a));
    EXPECT_EQ(c->path(), "a/c");

    c->setParent(nullptr);
    expectNear(c->transform().position(), {5, 5, 5});
    a->setParent(b);  // into its own subtree: refused
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(w->warnings().lines().size(), 1u);
}

TEST_F(Objects, ChildrenSeeEveryChangeAboveThemOnceTheirPoseWasRead) {
    // world poses are kept between reads: each way an ancestor can change must reach them, and
    // must move the pose version that lets the physics pass over colliders that stood still
    SceneObject* top = w->createObject("top");
    SceneObject* mid = w->createObject("mid", top);
    SceneObject* leaf = w->createObject("leaf", mid);
    expectNear(leaf->transform().position(), {0, 0, 0});
    uint32_t seen = leaf->transform().poseVersion();  // as of that read
    auto sees = [&](const Vec3& expected, float tol = 1e-4f) {
        expectNear(leaf->transform().position(), expected, tol);
        EXPECT_NE(leaf->transform().poseVersion(), seen) << "a change the version missed";
        seen = leaf->transform().poseVersion();
        expectNear(leaf->transform().position(), expected, tol);  // reading again changes nothing
        EXPECT_EQ(leaf->transform().poseVersion(), seen);
    };
    leaf->transform().setLocalPosition({0, 0, 1});
    sees({0, 0, 1});
    top->transform().setLocalPosition({5, 0, 0});
    sees({5, 0, 1});
    mid->transform().setLocalEulerAngles({0, 90, 0});
    sees({6, 0, 0});
    top->transform().setLocalScale({3, 3, 3});
    mid->transform().setLocalScale({1, 1, 1});  // a second change before any read
    sees({8, 0, 0});
    mid->transform().setPosition({0, 0, 0});
    sees({3, 0, 0});
    // only the middle read between two changes above: the leaf, left dirty, must still follow
    top->transform().setLocalPosition({1, 0, 0});
    expectNear(mid->transform().position(), {-4, 0, 0});
    top->transform().setLocalPosition({2, 0, 0});
    sees({0, 0, 0});
    top->transform().setLocalPosition({5, 0, 0});
    sees({3, 0, 0});

    SceneObject* other = w->createObject("other");
    other->transform().setLocalPosition({0, 10, 0});
    expectNear(leaf->transform().position(), {3, 0, 0});
    EXPECT_EQ(leaf->transform().poseVersion(), seen);  // a stranger moved
    mid->setParent(other, false);                      // the local pose kept: the world pose moves with the new parent
    sees({-5.0f / 3 + 1, 10, 0}, 1e-3f);
    SceneObject* copy = w->instantiate(*mid, {0, 0, 0}, Quat::identity(), top);
    expectNear(copy->findChild("leaf")->transform().position(), {0, 0, 3}, 1e-3f);  // under top's scale
}

TEST_F(Objects, ReparentingUnderAnInactiveParentDeactivates) {
    SceneObject* off = w->createObject("off");
    off->setActive(false);
    SceneObject* o = w->createObject("o");
    auto* p = o->addComponent<Probe>();
    p->label = "o";
    w->log().clear();
    o->setParent(off);
    EXPECT_FALSE(o->activeInHierarchy());
    EXPECT_THAT(w->log().lines(), testing::ElementsAre("o:disabled"));
}

TEST_F(Objects, CloneCopiesSubtreeComponentsAndFieldsAndRemapsInnerReferences) {
    SceneObject* outside = w->createObject("outside");
    auto tmpl = w->createDetached("Deer");
    tmpl->setTag("Hunt");
    auto* root = tmpl->addComponent<Probe>();
    root->label = "deer";
    root->count = 3;
    root->values = {1, 2, 3};
    auto body = w->createDetached("Body");
    body->transform().setLocalPosition({0, 1, 0});
    auto* bp = body->addComponent<Probe>();
    bp->label = "body";
    SceneObject* bodyRaw = tmpl->addChild(std::move(body));
    root->other = Ref<SceneObject>(bodyRaw);                         // inside: remapped
    root->target = Ref<platform::Transform>(&bodyRaw->transform());  // inside: remapped
    root->partner = Ref<Probe>(bp);                                  // inside: remapped
    root->list = {Ref<SceneObject>(outside), Ref<SceneObject>(bodyRaw)};
    SceneObject* proto = w->addPrototype(std::move(tmpl));

    SceneObject* copy = w->instantiate(*proto, {5, 0, 5}, Quat::euler(0, 90, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->tag(), "Hunt");
    EXPECT_TRUE(copy->activeInHierarchy());
    expectNear(copy->transform().position(), {5, 0, 5});
    auto* cp = copy->getComponent<Probe>();
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->count, 3);
    EXPECT_EQ(cp->values, (std::vector<int32_t>{1, 2, 3}));
    SceneObject* copyBody = copy->child(0);
    ASSERT_NE(copyBody, nullptr);
    EXPECT_EQ(cp->other.get(), copyBody);
    EXPECT_EQ(cp->target.get(), &copyBody->transform());
    EXPECT_EQ(cp->partner.get(), copyBody->getComponent<Probe>());
    EXPECT_EQ(cp->list[0].get(), outside);
    EXPECT_EQ(cp->list[1].get(), copyBody);
    expectNear(copyBody->transform().position(), {5, 1, 5});
    // the template itself never runs and is never found
    EXPECT_FALSE(proto->activeInHierarchy());
    EXPECT_EQ(w->findWithTag("Hunt"), copy);
}

TEST_F(Objects, TagLookupSeesActiveObjectsInSceneOrderWithClonesAfter) {
    SceneObject* a = w->createObject("a");
    a->setTag("WayPoint");
    SceneObject* b = w->createObject("b");
    b->setTag("WayPoint");
    SceneObject* c = w->instantiate(*a, {}, Quat::identity());
    EXPECT_EQ(w->findWithTag("WayPoint"), a);
    EXPECT_THAT(w->findAllWithTag("WayPoint"), testing::ElementsAre(a, b, c));
    a->setActive(false);
    EXPECT_EQ(w->findWithTag("WayPoint"), b);
    b->setTag("Other");
    EXPECT_EQ(w->findWithTag("WayPoint"), c);
    EXPECT_EQ(w->findWithTag("Other"), b);
    w->destroy(c);
    w->runFrame(1.0f / 60);
    EXPECT_EQ(w->findWithTag("WayPoint"), nullptr);
    a->setActive(true);
    EXPECT_EQ(w->findWithTag("WayPoint"), a);
}

TEST_F(Objects, NameLookupFindsActiveObjectsAndAnyOnRequest) {
    SceneObject* off = w->createObject("MyPlayer");
    off->setActive(false);
    EXPECT_EQ(w->find("MyPlayer"), nullptr);
    EXPECT_EQ(w->findAny("MyPlayer"), off);
    SceneObject* on = w->createObject("Holder");
    on->setName("MyPlayer");
    EXPECT_EQ(w->find("MyPlayer"), on);
    EXPECT_EQ(w->countActiveNamed("MyPlayer"), 1u);
    EXPECT_EQ(w->findPath("MyPlayer"), off);  // paths take the first of a name, active or not
}

}  // namespace

// A path follower faces the way it goes: at once by default, or swinging round at its turn rate,
// the shorter way, what it carries turning with it.
TEST_F(Objects, PathFollowerTurnsAtOnceOrAtItsTurnRate) {
    SceneObject* path = w->createObject("path");
    w->createObject("p0", path)->transform().setPosition({0, 0, 0});
    w->createObject("p1", path)->transform().setPosition({0, 0, 10});
    w->createObject("p2", path)->transform().setPosition({-20, 0, 10});  // a left turn of 90 degrees
    for (float rate : {0.0f, 45.0f}) {
        SceneObject* car = w->createObject("car");
        SceneObject* rider = w->createObject("rider", car);
        rider->transform().setLocalPosition({1, 0, 0});
        auto* f = car->addComponent<platform::PathFollower>();
        f->path = Ref<SceneObject>(path);
        f->speed = 5;
        f->turnRate = rate;
        f->next = 1;
        const float dt = 1.0f / 60;
        float yaw = 0, maxStep = 0;
        for (int i = 0; i < 60 * 5; ++i) {
            w->runFrame(dt);
            const Vec3 fw = car->transform().forward();
            const float now = std::atan2(fw.x, fw.z) * 57.29578f;
            maxStep = std::max(maxStep, std::fabs(std::remainder(now - yaw, 360.0f)));
            yaw = now;
        }
        // 3 s past the corner at 2 s, facing -x (yaw -90: the short way round, not +270); turning
        // at a rate it drives round the corner as a vehicle does, so it comes out of it a little
        // wide and still heads back in toward p2
        const Vec3 fw = car->transform().forward();
        if (rate > 0) {
            EXPECT_LT(fw.x, -0.95f);
            EXPECT_LE(maxStep, rate * dt + 1e-3f);
        } else {
            expectNear(fw, {-1, 0, 0}, 1e-3f);
            EXPECT_GT(maxStep, 89.0f);  // the old snap, in one frame
        }
        // the rider turns with it: one metre to its right
        expectNear(rider->transform().position() - car->transform().position(), car->transform().right(), 1e-3f);
        w->destroy(car);
    }
}
