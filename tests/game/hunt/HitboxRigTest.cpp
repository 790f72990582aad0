// The animals' body colliders on what the player sees: in a running game each hitbox stands
// where the drawn model's bone puts it in the clip the animal plays (rest, the gallop), and lies
// within the drawn body; a ray at the drawn head meets the head; a dead animal's body takes a
// bullet as plain flesh, scoring nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "game/hunt/Hit_Body.h"
#include "platform/anim/Animation.h"
#include "platform/kit/Kit.h"
#include "platform/model/BodyCheck.h"
#include "platform/model/HitboxRig.h"
#include "platform/physics/Physics.h"
#include "tests/game/GameWorld.h"

using namespace platform;

namespace {

constexpr float kStep = 1.0f / 60.0f;

class HitboxRig : public ::testing::Test {
protected:
    void SetUp() override {
        w = testing_support::makeGameWorld();
        ASSERT_TRUE(w->loadSceneNow(w->buildIndexOf("GamePlay")));  // no level chosen: no animals of its own
        w->runFrame(kStep);
    }

    SceneObject* place(const std::string& name, const Vec3& at, float yaw) {
        SceneObject* t = w->prototype(name);
        EXPECT_NE(t, nullptr) << name;
        SceneObject* a = w->instantiate(*t, at, Quat::euler(0, yaw, 0));
        w->runFrame(kStep);
        return a;
    }

    // The drawn model of an animal, read as the window reads it.
    static const ModelData& drawn(const Model& m) {
        static std::map<std::string, ModelData> read;
        auto [it, fresh] = read.try_emplace(m.path());
        if (fresh) {
            std::string error;
            EXPECT_TRUE(readModelFile(m.path(), it->second, error)) << error;
        }
        return it->second;
    }

    std::unique_ptr<World> w;
};

// Every rigged species, standing and in full gallop: each collider is where the drawn bone
// carries it (to a centimetre) and at least 60% of it inside the drawn body, its centre too.
TEST_F(HitboxRig, EveryHitboxFollowsItsBoneAndLiesInTheDrawnBodyAtRestAndInTheGallop) {
    int species = 0;
    float x = -60;
    for (const std::string& name : testing_support::gameContent()->templates()) {
        SceneObject* t = w->prototype(name);
        auto* rc = t ? t->getComponentInChildren<RigColliders>() : nullptr;
        if (!rc) continue;
        ++species;
        SceneObject* animal = place(name, {x += 12, 0, 40}, 90);
        auto* rig = animal->getComponentInChildren<RigColliders>();
        ASSERT_NE(rig, nullptr);
        const ModelData& md = drawn(*rig->model);
        auto* sm = animal->getComponent<StateMachine>();
        for (bool run : {false, true}) {
            SCOPED_TRACE(name + (run ? " running" : " standing"));
            if (sm) sm->setBool("Run", run);
            for (int i = 0; i < 40; ++i) w->runFrame(kStep);  // past the cross-fade
            rig->poseNow();
            const ModelAnimator& anim = rig->animator();
            ASSERT_GE(anim.clip(), 0);
            const std::string clip = rig->model->rig()->clips[static_cast<size_t>(anim.clip())].name;
            if (sm) {
                EXPECT_EQ(clip, run ? "Run" : "Idle");
            }
            ASSERT_GE(anim.fade(), 1.0f);
            Pose pose;
            sampleClip(md, md.clips[static_cast<size_t>(md.findClip(clip))], static_cast<float>(anim.time()), pose);
            const DrawnBody body(md, pose);
            const Transform& frame = rig->transform();
            size_t followers = 0;
            for (auto& child : rig->object().children()) {
                auto* f = child->getComponent<BoneFollower>();
                auto* c = child->getComponent<Collider>();
                if (!f || !c) continue;
                ++followers;
                SCOPED_TRACE(child->name());
                const int bone = md.findNode(f->bone);
                ASSERT_GE(bone, 0);
                const Mat4 want = body.nodes()[static_cast<size_t>(bone)] * Mat4::translation(f->offset);
                const Vec3 got = frame.inverseTransformPoint(child->transform().position());
                const Vec3 at = want.transformPoint({0, 0, 0});
                EXPECT_LT(Vec3::distance(got, at), 0.01f) << "the collider is not where its bone is drawn";
                HitboxShape shape;
                if (auto* k = dynamic_cast<CapsuleCollider*>(c)) {
                    shape.kind = HitboxShape::Kind::Capsule;
                    shape.radius = k->radius;
                    shape.height = k->height;
                    shape.direction = k->direction;
                } else if (auto* b = dynamic_cast<BoxCollider*>(c)) {
                    shape.size = b->size;
                }
                const HitboxFit fit = fitInBody(body, want, shape);
                EXPECT_TRUE(fit.centreInside);
                EXPECT_GE(fit.inside, 0.6f);
            }
            EXPECT_EQ(followers, rig->followers());
            EXPECT_GE(followers, 5u);
        }
    }
    EXPECT_GE(species, 12);  // every hunted animal, the bystanders and the boar
}

// The middle of the drawn head (the skin's vertices the head bone carries most), in the world,
// of an animal standing in its rest pose.
Vec3 drawnHead(const ModelData& md, const Transform& frame) {
    Pose pose;
    restPose(md, pose);
    std::vector<Mat4> nodes, joints;
    nodeMatrices(md, pose, nodes);
    const int head = md.findNode("head");
    Vec3 sum{0, 0, 0};
    int n = 0;
    for (const ModelNode& node : md.nodes) {
        if (node.mesh < 0 || node.skin < 0) continue;
        const ModelSkin& skin = md.skins[static_cast<size_t>(node.skin)];
        jointMatrices(skin, nodes, joints);
        for (const ModelPrimitive& p : md.meshes[static_cast<size_t>(node.mesh)].primitives)
            for (const ModelVertex& v : p.vertices)
                for (int k = 0; k < 4; ++k)
                    if (v.weights[k] >= 0.5f && skin.joints[v.joints[k]] == head) {
                        sum = sum + skinPoint(v, joints);
                        ++n;
                    }
    }
    return frame.transformPoint(n ? sum / static_cast<float>(n) : Vec3{});
}

// A shot at the head the player sees, from the side and from in front, 80 m out, meets the head
// (of the animals whose head is one lump: antlers and tusks, rigid on the head, would pull the
// vertices' middle out of the skull).
TEST_F(HitboxRig, ARayAtTheDrawnHeadHitsTheHead) {
    for (const char* name : {"Deer", "Lion", "Bear", "Wolf"}) {
        for (float yaw : {90.0f, 180.0f}) {
            SCOPED_TRACE(std::string(name) + (yaw == 90 ? " side-on" : " facing the shot"));
            SceneObject* animal = place(name, {0, 0, 80}, yaw);
            auto* rig = animal->getComponentInChildren<RigColliders>();
            ASSERT_NE(rig, nullptr);
            if (auto* sm = animal->getComponent<StateMachine>()) sm->setEnabled(false);  // it holds still
            const Vec3 head = drawnHead(drawn(*rig->model), rig->transform());
            const Vec3 from{0, head.y, 0};
            const Vec3 to = head + (head - from).normalized() * 3.0f;
            HitboxRigs::of(*w).prepareRay(from, to);
            const auto hits = Physics::of(*w).raycastAll(from, to);
            ASSERT_FALSE(hits.empty());
            EXPECT_EQ(hits.front().object()->name(), "Head");
            auto* part = hits.front().object()->getComponent<game::Hit_Body>();
            ASSERT_NE(part, nullptr);
            EXPECT_EQ(part->bodyPart, 1);
            w->destroy(animal);
            w->runFrame(kStep);
        }
    }
}

// Once it has died, a shot into its body neither hurts, scores nor shows a wound: the bullet
// stops in it as in plain flesh.
TEST_F(HitboxRig, ADeadAnimalsBodyTakesABulletAsPlainFlesh) {
    SceneObject* deer = place("Deer", {0, 0, 40}, 90);
    auto* hp = deer->getComponent<DamageManager>();
    hp->applyDamage(hp->hitPoints, {}, deer, 40, 1);
    for (int i = 0; i < 10; ++i) w->runFrame(kStep);
    ASSERT_TRUE(hp->dead());
    const int32_t left = hp->hitPoints;
    ShootingKit& kit = ShootingKit::of(*w);
    const size_t before = kit.events().size();

    SceneObject* torso = deer->findChild("Hitboxes")->findChild("Torso");
    poseRigsUnder(*deer);
    const Vec3 at = torso->getComponent<Collider>()->bounds().center();
    auto shell = w->createDetached("Bullet");
    Bullet& bullet = *shell->addComponent<Bullet>();
    bullet.damage = 50;
    bullet.startPoint = {0, at.y, 0};
    const auto hits = Physics::of(*w).raycastAll(bullet.startPoint, at + Vec3{0, 0, 1});
    ASSERT_FALSE(hits.empty());
    auto* part = hits.front().object()->getComponent<game::Hit_Body>();
    ASSERT_NE(part, nullptr);
    part->OnHit(hits.front(), bullet);

    EXPECT_EQ(hp->hitPoints, left);
    int impacts = 0;
    for (size_t i = before; i < kit.events().size(); ++i) {
        const ShotEvent& e = kit.events()[i];
        EXPECT_NE(e.kind, ShotEvent::Kind::Hit);
        EXPECT_NE(e.kind, ShotEvent::Kind::Kill);
        if (e.kind == ShotEvent::Kind::Impact) {
            ++impacts;
            EXPECT_FALSE(e.body) << "a wound shown on a carcass";
        }
    }
    EXPECT_EQ(impacts, 1);
}

}  // namespace
