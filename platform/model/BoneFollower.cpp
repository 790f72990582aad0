/*
 * Lists the bone and offset fields for the type builder.
 */
#include "platform/model/BoneFollower.h"

namespace platform {

void BoneFollower::describe(TypeBuilder<BoneFollower>& d) {
    d.engine().field("bone", &BoneFollower::bone).field("offset", &BoneFollower::offset);
}

}  // namespace platform
