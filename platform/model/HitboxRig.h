// Body colliders that follow an animal's clips without drawing it. The animal's hitbox object
// carries a RigColliders naming its model; each collider child under it carries a BoneFollower
// naming the bone it hangs from and where on that bone its centre lies. The model's rig (baked
// from the model file, see Rig.h) plays the clip the animal's state machine asks for, as the
// drawn model does, so a shot at what the player sees meets the part it sees.
//
// The clips advance every frame (cheap: a clock and the state machine's flags); the bones and
// the colliders are only put in place on demand: before a bullet's ray passes near the animal,
// or when something asks where the parts are. A herd far from any shot costs next to nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Model.h"
#include "platform/core/World.h"
#include "platform/model/ModelAnimator.h"
#include "platform/core/Describe.h"

namespace platform {

class Collider;
class StateMachine;
class ClipPlayer;

class BoneFollower : public Component {
public:
    std::string bone;      ///< the rig's node it hangs from
    Vec3 offset{0, 0, 0};  ///< its centre in the bone's frame
    static void describe(TypeBuilder<BoneFollower>& d);
};

class RigColliders : public Component {
public:
    const Model* model = nullptr;  ///< whose rig moves the colliders (its bones, its clips)

    void onEnabled() override;
    void onDisabled() override;
    void onStart() override;
    void onFrame() override;

    /// Put every follower where its bone is in the clip's pose now, and the physics with it.
    /// Nothing happens when they are there already (no frame has passed since).
    void poseNow();
    /// How far from the object's origin its body reaches (from the model's bounds).
    float reach() const { return reach_; }
    /// The followers whose bones the rig has (after start).
    size_t followers() const { return followers_.size(); }
    const ModelAnimator& animator() const { return animator_; }
    static void describe(TypeBuilder<RigColliders>& d);

private:
    struct Follower {
        Ref<SceneObject> object;
        Collider* collider = nullptr;
        int node = -1;
        Vec3 offset;
    };
    void bind();
    AnimationInput input();
    std::vector<Follower> followers_;
    std::vector<int> chain_;          ///< the nodes whose poses the followers need, parents first
    std::vector<NodePose> world_;     ///< of those nodes, in the model's space
    ModelAnimator animator_;
    Pose pose_;
    Ref<StateMachine> machine_;
    /// The machine's flags as last read, and its change count then: most frames change none,
    /// and four look-ups by name per animal and frame were a herd's noticeable cost.
    bool walk_ = false, run_ = false, die_ = false, attack_ = false;
    uint64_t flagsSeen_ = ~uint64_t{0};
    Ref<ClipPlayer> player_;
    Vec3 last_;
    bool hasLast_ = false;
    float speed_ = 0;
    bool stale_ = true;
    float reach_ = 1;
    bool bound_ = false;
    friend class HitboxRigs;
    size_t slot_ = 0;
};

/// Put in place the body colliders of every rig on `o` or under it: before reading where an
/// animal's parts are (to aim at one).
void poseRigsUnder(SceneObject& o);

/// The rigs of a world, for a bullet to put in place those its flight passes near.
class HitboxRigs final : public Service {
public:
    static HitboxRigs& of(World& w);
    /// Pose every rig whose body the segment comes within reach of.
    void prepareRay(const Vec3& from, const Vec3& to);
    size_t count() const { return rigs_.size(); }
    uint64_t poses() const { return poses_; }  ///< rigs put in place so far

private:
    friend class RigColliders;
    std::vector<RigColliders*> rigs_;
    uint64_t poses_ = 0;
};

}  // namespace platform
