// The hitboxes on an animal's bones: each body collider's place on a bone (BoneFollower), the
// animal's rig that puts them there (RigColliders, which tells the whole story), and the world's
// rigs that a bullet's flight poses on its way (HitboxRigs).
#pragma once

#include "platform/model/BoneFollower.h"
#include "platform/model/HitboxRigs.h"
#include "platform/model/RigColliders.h"
