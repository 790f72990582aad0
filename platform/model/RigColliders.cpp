/*
 * Moves collider objects along with the bones of an animated rig, splitting cheap work from costly
 * work. bind runs once, from onStart or the first poseNow, and resolves bone names to nodes;
 * onFrame then advances the clip clock and marks the pose stale, and poseNow computes bones and
 * moves colliders only if it is stale. An empty follower list, as after a missing rig, turns all
 * of these into no-ops. The model must therefore be set before the first bind.
 */
#include "platform/model/RigColliders.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animation.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/model/BoneFollower.h"
#include "platform/model/HitboxRigs.h"
#include "platform/physics/Physics.h"

namespace platform {

namespace {

// The nearest object wins, starting with `o` itself; null when no ancestor has the component.
template <class T>
T* aboveOrOn(SceneObject& o) {
    for (SceneObject* p = &o; p; p = p->parent())
        if (auto* c = p->getComponent<T>()) return c;
    return nullptr;
}

}  // namespace

void RigColliders::onEnabled() {
    HitboxRigs& rigs = HitboxRigs::of(world());
    slot_ = rigs.rigs_.size();
    rigs.rigs_.push_back(this);
    stale_ = true;
}

// Removes in constant time by moving the last entry into the gap. Leaving slot 1 of 4, the entry
// from slot 3 moves to 1 and must learn its new slot, or its own removal would miss.
void RigColliders::onDisabled() {
    auto& list = HitboxRigs::of(world()).rigs_;
    if (slot_ < list.size() && list[slot_] == this) {
        list[slot_] = list.back();
        list[slot_]->slot_ = slot_;
        list.pop_back();
    }
}

void RigColliders::bind() {
    // Set before the rig is checked, so a missing rig is reported once and not looked for again.
    bound_ = true;
    followers_.clear();
    chain_.clear();
    const ModelData* rig = model ? model->rig() : nullptr;
    if (!rig) {
        if (model) sceneFault("model", "the model " + model->name() + " has no rig; its body colliders stand still");
        return;
    }
    const Model::Info& info = model->info();
    const Vec3 extent = info.boundsMax - info.boundsMin;
    // Radius of a sphere about the origin that holds the bounds: half the diagonal, plus the
    // distance to the box's centre, plus 0.5. A box from (-1, 0, -1) to (1, 2, 1) gives 1.73 + 1 +
    // 0.5 = 3.23.
    reach_ = 0.5f * extent.length() +
             Vec3{(info.boundsMax.x + info.boundsMin.x) * 0.5f, (info.boundsMax.y + info.boundsMin.y) * 0.5f,
                  (info.boundsMax.z + info.boundsMin.z) * 0.5f}
                 .length() +
             0.5f;
    std::vector<char> needed(rig->nodes.size(), 0);
    for (size_t i = 0; i < object().childCount(); ++i) {
        SceneObject* child = object().child(i);
        auto* f = child->getComponent<BoneFollower>();
        if (!f) continue;
        const int node = rig->findNode(f->bone);
        if (node < 0) {
            f->sceneFault(
                "bone", "the rig of " + model->name() + " has no bone \"" + f->bone + "\"; the collider stands still");
            continue;
        }
        followers_.push_back({Ref<SceneObject>(child), child->getComponent<Collider>(), node, f->offset});
        // Stops at a node already marked, since its ancestors were marked with it.
        for (int n = node; n >= 0 && !needed[static_cast<size_t>(n)]; n = rig->nodes[static_cast<size_t>(n)].parent)
            needed[static_cast<size_t>(n)] = 1;
    }
    for (int n : rig->order)
        if (needed[static_cast<size_t>(n)]) chain_.push_back(n);
    world_.assign(rig->nodes.size(), NodePose{});
    machine_ = Ref<StateMachine>(aboveOrOn<StateMachine>(object()));
    // A count the machine is not expected to have, so the first input() reads the flags.
    flagsSeen_ = ~uint64_t{0};
    if (!machine_) player_ = Ref<ClipPlayer>(aboveOrOn<ClipPlayer>(object()));
}

AnimationInput RigColliders::input() {
    AnimationInput in;
    if (const StateMachine* sm = machine_.get()) {
        if (sm->changes() != flagsSeen_) {
            flagsSeen_ = sm->changes();
            walk_ = sm->getBool("Walk");
            run_ = sm->getBool("Run");
            die_ = sm->getBool("Die");
            attack_ = sm->getBool("Attack");
        }
        in.walk = walk_;
        in.run = run_;
        in.die = die_;
        in.attack = attack_;
        in.frozen = !sm->enabled();
        in.groundSpeed = speed_;
    } else if (const ClipPlayer* cp = player_.get(); cp && cp->enabled()) {
        in.driven = false;
        // During the player's fade its target clip is taken, as the animator does its own
        // cross-fade.
        in.fixedClip = cp->fadingTo().empty() ? cp->current() : cp->fadingTo();
    } else {
        in.driven = false;
    }
    return in;
}

void RigColliders::onStart() {
    if (!bound_) bind();
    if (followers_.empty()) return;
    // A step of 0 picks the clip without advancing it, so poseNow has a pose to place.
    animator_.update(*model->rig(), model, input(), 0);
    stale_ = true;
    poseNow();
}

void RigColliders::onFrame() {
    if (followers_.empty()) return;
    const float dt = world().deltaTime();
    // the ground speed from the animal's own motion, as the drawn model measures it
    const Vec3 at = transform().position();
    // Smooths the horizontal speed and caps each sample at 60, so a teleport does not spike it.
    // Moving 0.1 in 0.02 s gives v = 5 and a factor of 0.16, taking the speed from 0 to 0.8. The
    // first frame has no earlier position to compare.
    if (hasLast_ && dt > 0) {
        const Vec3 d = at - last_;
        const float v = std::sqrt(d.x * d.x + d.z * d.z) / dt;
        speed_ += (std::min(v, 60.0f) - speed_) * std::min(1.0f, dt * 8);
    }
    last_ = at;
    hasLast_ = true;
    animator_.update(*model->rig(), model, input(), dt);
    stale_ = true;
}

void RigColliders::poseNow() {
    if (!bound_) bind();
    if (!stale_ || followers_.empty()) return;
    stale_ = false;
    const ModelData& rig = *model->rig();
    animator_.pose(rig, pose_);
    for (int n : chain_) {
        const size_t i = static_cast<size_t>(n);
        const NodePose& local = pose_.nodes[i];
        const int parent = rig.nodes[i].parent;
        if (parent < 0) {
            world_[i] = local;
            continue;
        }
        // Composes the transforms by parts instead of matrices, so the rotation can go straight to
        // a collider. The parent's entry is ready because chain_ keeps the rig's parents-first
        // order.
        const NodePose& up = world_[static_cast<size_t>(parent)];
        NodePose& w = world_[i];
        const Vec3 t{local.translation.x * up.scale.x, local.translation.y * up.scale.y,
                     local.translation.z * up.scale.z};
        w.translation = up.translation + up.rotation * t;
        w.rotation = (up.rotation * local.rotation).normalized();
        w.scale = {up.scale.x * local.scale.x, up.scale.y * local.scale.y, up.scale.z * local.scale.z};
    }
    Physics& physics = Physics::of(world());
    for (Follower& f : followers_) {
        // The child may be gone since bind.
        SceneObject* o = f.object.get();
        if (!o) continue;
        const NodePose& bone = world_[static_cast<size_t>(f.node)];
        // The offset is in the bone's space: 0.1 along its y with a bone scale of 2 becomes 0.2.
        // The followers are direct children of this object, so model space serves as their local
        // space.
        const Vec3 off{f.offset.x * bone.scale.x, f.offset.y * bone.scale.y, f.offset.z * bone.scale.z};
        o->transform().setLocalPosition(bone.translation + bone.rotation * off);
        o->transform().setLocalRotation(bone.rotation);
    }
    // Runs once, after the last follower has moved, so that physics queries see the new places.
    physics.syncNowBelow(object());
    ++HitboxRigs::of(world()).poses_;
}

void RigColliders::describe(TypeBuilder<RigColliders>& d) { d.engine().field("model", &RigColliders::model); }

}  // namespace platform
