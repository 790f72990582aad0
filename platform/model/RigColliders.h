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

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/Model.h"
#include "platform/model/ModelAnimator.h"

namespace platform {

class Collider;
class StateMachine;
class ClipPlayer;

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
    std::vector<int> chain_;       ///< the nodes whose poses the followers need, parents first
    std::vector<NodePose> world_;  ///< of those nodes, in the model's space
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

}  // namespace platform
