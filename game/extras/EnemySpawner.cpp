#include "game/extras/EnemySpawner.h"

#include "platform/physics/Physics.h"

namespace game {

using platform::Vec3;

void EnemySpawner::onStart() {
    indexSpawn = world().random().range(0, static_cast<int32_t>(Objectman.size()));
    timetemp = static_cast<float>(world().time());
}

void EnemySpawner::ObjectExistCheck() {
    ObjectsNumber = 0;
    for (auto& copy : spawnList)
        if (copy) ++ObjectsNumber;  // destroyed copies stay in the list, counted out here
}

Vec3 EnemySpawner::DetectGround(const Vec3& position) {
    platform::RaycastHit hit;
    if (platform::Physics::of(world()).raycast(position, Vec3::down(), 1000.0f, hit)) return hit.point;
    return position;
}

void EnemySpawner::onFrame() {
    OnActive = false;
    platform::Transform& t = transform();
    const Vec3 centre = t.position();
    const Vec3 scale = t.localScale();
    if (PlayerEnter) {
        for (platform::SceneObject* o : world().findAllWithTag(PlayerTag))
            if (Vec3::distance(centre, o->transform().position()) < scale.x) OnActive = true;
        if (!OnActive) return;
    } else {
        OnActive = true;
    }
    ObjectExistCheck();
    if (indexSpawn < 0 || static_cast<size_t>(indexSpawn) >= Objectman.size() || !Objectman[static_cast<size_t>(indexSpawn)]) {
        sceneFault("Objectman[" + std::to_string(indexSpawn) + "]", "no template to copy; the spawner makes nothing");
        return;
    }
    if (ObjectsNumber >= MaxObject) return;
    if (world().time() > static_cast<double>(timetemp) + TimeSpawn) {
        timetemp = static_cast<float>(world().time());
        platform::Random& rnd = world().random();
        auto hx = static_cast<int32_t>(scale.x / 2);  // truncated toward zero
        auto hz = static_cast<int32_t>(scale.z / 2);
        int32_t x = rnd.range(-hx, hx);
        int32_t z = rnd.range(-hz, hz);
        Vec3 at = DetectGround(centre + Vec3{static_cast<float>(x), 0, static_cast<float>(z)});
        if (platform::SceneObject* copy =
                world().instantiate(*Objectman[static_cast<size_t>(indexSpawn)], at, platform::Quat::identity()))
            spawnList.emplace_back(copy);
        indexSpawn = rnd.range(0, static_cast<int32_t>(Objectman.size()));
    }
}

void EnemySpawner::describe(platform::TypeBuilder<EnemySpawner>& d) {
    d.field("Objectman", &EnemySpawner::Objectman)
        .field("TimeSpawn", &EnemySpawner::TimeSpawn)
        .field("MaxObject", &EnemySpawner::MaxObject)
        .field("PlayerTag", &EnemySpawner::PlayerTag)
        .field("PlayerEnter", &EnemySpawner::PlayerEnter)
        .internal("timetemp", &EnemySpawner::timetemp)
        .internal("indexSpawn", &EnemySpawner::indexSpawn)
        .internal("spawnList", &EnemySpawner::spawnList)
        .field("OnActive", &EnemySpawner::OnActive)
        .internal("ObjectsNumber", &EnemySpawner::ObjectsNumber);
    d.method("ObjectExistCheck", &EnemySpawner::ObjectExistCheck);
}

}  // namespace game
