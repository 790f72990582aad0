/*
 * Each frame passes a chain of gates before a copy is made: a tagged object in range, a usable
 * template, room under the cap and an elapsed wait. The template index is drawn ahead of time,
 * first in onStart and then after each spawn, so the frame step can check it before using it. A
 * separate static check applies the same range rule to a level before it starts.
 */
#include "game/extras/EnemySpawner.h"

#include <cmath>

#include "platform/physics/Physics.h"

namespace game {

using platform::Vec3;

void EnemySpawner::onStart() {
    indexSpawn = world().random().range(0, static_cast<int32_t>(Objectman.size()));
    timetemp = static_cast<float>(world().time());
}

void EnemySpawner::ObjectExistCheck() {
    ObjectsNumber = 0;
    // Rebuilt from the references on every active frame, so a copy destroyed since the last count
    // frees its place under the cap.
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
        // The distance includes height and the limit is the full x scale, while copies land within
        // half of it: with a scale of 30 the player counts up to 30 units away, but copies appear
        // at most 15 from the centre along x.
        for (platform::SceneObject* o : world().findAllWithTag(PlayerTag))
            if (Vec3::distance(centre, o->transform().position()) < scale.x) OnActive = true;
        if (!OnActive) return;
    } else {
        OnActive = true;
    }
    ObjectExistCheck();
    if (indexSpawn < 0 || static_cast<size_t>(indexSpawn) >= Objectman.size() ||
        !Objectman[static_cast<size_t>(indexSpawn)]) {
        sceneFault("Objectman[" + std::to_string(indexSpawn) + "]", "no template to copy; the spawner makes nothing");
        return;
    }
    if (ObjectsNumber >= MaxObject) return;
    // The wait is measured from the last spawn and keeps running while the cap or the range blocks
    // spawning, so a copy can come at once when the block ends. With a wait of 3 and a start at 10
    // seconds, the first copy comes after 13.
    if (world().time() > static_cast<double>(timetemp) + TimeSpawn) {
        timetemp = static_cast<float>(world().time());
        platform::Random& rnd = world().random();
        // Offsets are whole units: a scale of 25 halves to 12.5 and truncates to 12, so x is drawn
        // between -12 and 12.
        auto hx = static_cast<int32_t>(scale.x / 2);  // truncated toward zero
        auto hz = static_cast<int32_t>(scale.z / 2);
        int32_t x = rnd.range(-hx, hx);
        int32_t z = rnd.range(-hz, hz);
        // The ray starts at the centre's height, so only ground below the centre is found;
        // otherwise the copy stays at that height.
        Vec3 at = DetectGround(centre + Vec3{static_cast<float>(x), 0, static_cast<float>(z)});
        if (platform::SceneObject* copy =
                world().instantiate(*Objectman[static_cast<size_t>(indexSpawn)], at, platform::Quat::identity()))
            spawnList.emplace_back(copy);
        indexSpawn = rnd.range(0, static_cast<int32_t>(Objectman.size()));
    }
}

namespace {

/// The enemy spawners of a subtree, inactive ones included.
void spawnersIn(platform::SceneObject& o, std::vector<EnemySpawner*>& out) {
    if (auto* sp = o.getComponent<EnemySpawner>()) out.push_back(sp);
    for (auto& c : o.children()) spawnersIn(*c, out);
}

std::string metres(float m) { return std::to_string(static_cast<long>(std::lround(m))) + " m"; }

}  // namespace

void EnemySpawner::levelNeeds(LevelScene& s) {
    if (!s.root()) return;
    const platform::SceneObject* start = s.startPoint();
    std::vector<EnemySpawner*> here;
    spawnersIn(*s.root(), here);
    for (auto* sp : here) {
        // Templates are recorded before the range test can skip the spawner, so its animals count
        // for the level either way.
        for (auto& t : sp->Objectman)
            if (t) s.places(*t, false);
        if (!sp->PlayerEnter || !start || s.ridesJeep()) continue;  // the jeep carries the player about
        // a spawn area that works only near the player must have the player's start in its range
        const float range = sp->transform().localScale().x;
        const float away = platform::Vec3::distance(sp->transform().position(), start->transform().position());
        // Mirrors the strict comparison in onFrame: a start exactly 30 away from a range of 30 is
        // a fault. The negated form also catches a distance that is not a number.
        if (!(away < range))
            s.fault(sp->object().path(), "",
                    "works only with the player within " + metres(range) + ", but the player starts " + metres(away) +
                        " away on " + s.name() + ": it never spawns");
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
