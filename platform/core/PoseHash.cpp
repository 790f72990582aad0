/*
 * Folds the persistent roots, then the scene roots, depth first into one running hash, each object
 * continuing from the last, so sibling order counts.
 */
#include "platform/core/PoseHash.h"

#include <bit>

#include "platform/core/Hash.h"

namespace platform {

namespace {

uint64_t mixFloats(uint64_t h, std::initializer_list<float> fs) {
    for (float f : fs) h = hash::word(h, std::bit_cast<uint32_t>(f == 0.0f ? 0.0f : f));  // -0 and 0 alike
    return h;
}

uint64_t mixObject(uint64_t h, const SceneObject& o) {
    h = hash::bytes(h, o.name().data(), o.name().size());
    h = hash::word(h, o.activeSelf() ? 1 : 0);
    const Vec3 p = o.transform().position();
    const Quat q = o.transform().rotation();
    h = mixFloats(h, {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    // The child count records the tree's shape; without it, a grandchild and a second child in the
    // same place would hash alike.
    h = hash::word(h, o.children().size());
    for (auto& c : o.children()) h = mixObject(h, *c);
    return h;
}

}  // namespace

uint64_t poseHash(const World& world) {
    uint64_t h = hash::kSeed;
    for (auto* roots : {&world.persistentRoots(), &world.sceneRoots()}) {
        h = hash::word(h, roots->size());
        for (auto& r : *roots) h = mixObject(h, *r);
    }
    return hash::finish(h);
}

}  // namespace platform
