#include "game/ride/MyPathManager.h"

#include <string>

namespace game {

platform::Ref<MyPathManager> MyPathManager::_instance;

void MyPathManager::onCreated() {
    co = 0;
    count = 0;
    Levelno = 0;  // the route is always the first entry of CheckPoint
    world().setTimeScale(1);
    if (!_instance) _instance = platform::Ref<MyPathManager>(this);
    if (CheckPoint.empty() || !CheckPoint[0]) {
        sceneFault("CheckPoint[0]", "the level has no route; no checkpoint is shown");
        return;
    }
    platform::Transform& route = *CheckPoint[static_cast<size_t>(Levelno)];
    CheckPointChild.assign(route.childCount(), {});
    size_t untagged = 0;
    std::string firstUntagged;
    for (size_t i = 0; i < route.childCount(); ++i) {
        platform::Transform* child = route.child(i);
        CheckPointChild[i] = platform::Ref<platform::Transform>(child);
        child->object().setActive(false);
        ++co;
        // the car's trigger only counts checkpoints by their tag
        if (!child->object().compareTag("CheckPoint") && untagged++ == 0) firstUntagged = child->object().path();
    }
    if (untagged > 0) {
        std::string more = untagged > 1 ? " (and " + std::to_string(untagged - 1) + " more)" : "";
        sceneFault("CheckPoint[0]", "the checkpoint " + firstUntagged + more +
                                        " is not tagged \"CheckPoint\"; the car passes it without it counting");
    }
    if (CheckPointChild.empty()) {
        sceneFault("CheckPoint[0]", "the route has no checkpoints; none is shown");
        return;
    }
    CheckPointChild[0]->object().setActive(true);
    Target = CheckPointChild[static_cast<size_t>(count)];
}

void MyPathManager::onStart() {
    // the drop zone may open later (once the last gate is passed): it only has to be there
    const platform::SceneObject* level = object().parent() ? object().parent() : &object();
    auto holdsDrop = [](const auto& self, const platform::SceneObject& o) -> bool {
        if (o.compareTag("Drop")) return true;
        for (auto& ch : o.children())
            if (self(self, *ch)) return true;
        return false;
    };
    if (!holdsDrop(holdsDrop, *level)) sceneFault("Drop", "no object is tagged \"Drop\"; the drive has no drop zone to end at");
}

platform::Ref<platform::Transform> MyPathManager::NextCheckPoint() {
    if (count == co - 1 || co == 0) return Target;  // the last checkpoint stays current
    if (auto* current = CheckPointChild[static_cast<size_t>(count)].get()) current->object().setActive(false);
    ++count;
    if (auto* next = CheckPointChild[static_cast<size_t>(count)].get()) next->object().setActive(true);
    Target = CheckPointChild[static_cast<size_t>(count)];
    return Target;
}

void MyPathManager::describe(platform::TypeBuilder<MyPathManager>& d) {
    d.field("CheckPoint", &MyPathManager::CheckPoint)
        .field("CheckPointChild", &MyPathManager::CheckPointChild)
        .field("co", &MyPathManager::co)
        .field("count", &MyPathManager::count)
        .field("Levelno", &MyPathManager::Levelno)
        .staticField("_instance", &MyPathManager::_instance)
        .field("Target", &MyPathManager::Target);
    d.method("NextCheckPoint", &MyPathManager::NextCheckPoint);
}

}  // namespace game
