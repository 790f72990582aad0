/*
 * Finds the environment in force in one pass over the world's objects, keeping the best so far.
 */
#include "platform/core/Environment.h"

namespace platform {

const Environment* Environment::current(const World& w) {
    const Environment* best = nullptr;
    w.forEachObject([&](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        // Only a strictly lower order loses, so on a tie the object visited later wins.
        if (best && o.order() < best->object().order()) return;
        for (auto& c : o.components())
            if (auto* e = dynamic_cast<const Environment*>(c.get()); e && e->enabled()) {
                best = e;
                break;
            }
    });
    return best;
}

}  // namespace platform
