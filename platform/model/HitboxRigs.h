// The rigs of a world: a bullet's flight puts in place the body colliders of the animals it passes
// near, before its ray is cast (see HitboxRig.h).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/World.h"

namespace platform {

class RigColliders;
class SceneObject;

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
