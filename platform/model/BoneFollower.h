// A body collider's place on its animal's rig: the bone it hangs from and where on that bone its
// centre lies. The animal's RigColliders puts it there (see HitboxRig.h).
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"

namespace platform {

class BoneFollower : public Component {
public:
    std::string bone;      ///< the rig's node it hangs from
    Vec3 offset{0, 0, 0};  ///< its centre in the bone's frame
    static void describe(TypeBuilder<BoneFollower>& d);
};

}  // namespace platform
