#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "platform/core/World.h"
#include "platform/kit/Rifle.h"
#include "platform/kit/WeaponHolder.h"
#include "platform/physics/Physics.h"

namespace platform {

class DamageManager;

/// One thing of the shooting that the player sees or hears, in the order it happened.
struct ShotEvent {
    enum class Kind {
        Fired,   ///< a bullet left the muzzle
        Impact,  ///< a bullet struck a collider
        Hit,     ///< a target's damage holder took damage and lives on
        Kill,    ///< a target's damage holder took its last hit points
    };
    Kind kind = Kind::Fired;
    uint64_t serial = 0;  ///< counts up from 1 in a world
    double time = 0;      ///< game time
    double realTime = 0;
    Vec3 point;               ///< Fired: the muzzle; Impact: where the bullet struck
    Vec3 direction;           ///< Fired: the way the bullet went; Impact: the struck surface's normal
    Ref<SceneObject> object;  ///< Fired: the bullet; Impact: the struck collider's object; Hit, Kill: the target
    Ref<Rifle> rifle;         ///< Fired: the rifle that fired
    bool body = false;        ///< Impact: the collider carries a hit receiver (a body, not the ground)
    bool scoped = false;      ///< Fired: through the scope
    int32_t damage = 0;       ///< Hit, Kill
    int32_t bodyPart = 0;     ///< Hit, Kill
    float distance = 0;       ///< Hit, Kill: from the shot's start to the hit
};

/// The kit's state of one world: the rifle in use, whether its scope is zoomed (the kit's
/// class-wide flag), the weapon holder, and the death hand-off.
class ShootingKit final : public Service {
public:
    static ShootingKit& of(World& w);

    bool scopeZoomed() const { return scopeZoomed_; }
    void setScopeZoomed(bool z) { scopeZoomed_ = z; }
    /// The rifle instance the kit's toggles act on (the last one enabled).
    Rifle* rifle() const { return rifle_.get(); }
    void setRifle(Rifle* r) { rifle_ = Ref<Rifle>(r); }
    /// The kit's zoom toggle on its rifle instance; without a rifle it only clears the flag.
    void toggleZoom();

    WeaponHolder* weaponHolder() const { return holder_.get(); }
    void setWeaponHolder(WeaponHolder* h) { holder_ = Ref<WeaponHolder>(h); }

    using DeathHandler = std::function<void(DamageManager&)>;
    /// What a death of a target that is not the player hands over to (the game sets it).
    void setDeathHandler(DeathHandler h) { death_ = std::move(h); }
    void raiseDeath(DamageManager& d) {
        if (death_) death_(d);
    }

    /// Impact effects at every hit (a short-lived object at the point, sounding the impact); off
    /// in benchmarks.
    bool impactEffects = true;
    uint64_t shotsFired = 0;

    /// Add an event (its serial and times are filled in). The kit keeps the last 64.
    void report(ShotEvent e, const World& w);
    const std::deque<ShotEvent>& events() const { return events_; }
    /// The serial of the last event reported (0 before any).
    uint64_t lastSerial() const { return serial_; }

private:
    bool scopeZoomed_ = false;
    std::deque<ShotEvent> events_;
    uint64_t serial_ = 0;
    Ref<Rifle> rifle_;
    Ref<WeaponHolder> holder_;
    DeathHandler death_;
};

}  // namespace platform
