// The sniper-shooting kit: the rifle with its scope, the weapon holder and its shooting event,
// bullets that travel with speed and drop and report every collider they strike to the hit
// receiver on it, and the damage holder that counts hit points and raises a death once.
//
// The kit knows nothing of the game: a death is handed to whoever the world's kit was told to
// call (`ShootingKit::setDeathHandler`).
#pragma once

#include <functional>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/reflect/Describe.h"
#include "platform/ui/Widgets.h"

namespace platform {

class Rifle;
class WeaponHolder;
class DamageManager;
class Bullet;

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

    /// Impact effects at every hit (a short-lived marker object); off in benchmarks.
    bool impactEffects = true;
    uint64_t shotsFired = 0;

private:
    bool scopeZoomed_ = false;
    Ref<Rifle> rifle_;
    Ref<WeaponHolder> holder_;
    DeathHandler death_;
};

/// The gun: fires bullets from its muzzle along its aim; the scope zooms the view.
class Rifle : public Component {
public:
    float zoomFieldOfView = 10;    ///< degrees through the scope
    float normalFieldOfView = 60;
    float muzzleSpeed = 320;       ///< world units per second
    float bulletDrop = 9.81f;      ///< downward acceleration of its bullets
    int32_t damage = 50;
    int32_t hitForce = 20;
    float fireInterval = 0.6f;     ///< seconds of game time between shots (bolt action)
    Ref<Transform> muzzle;         ///< where bullets start and which way they go; the rifle's own transform when empty
    Ref<SceneObject> openSight;    ///< shown in the open sight and hidden through the scope (the crosshair)

    /// Into the scope view, or out of it; sets the kit's zoomed flag to match.
    void toggleZoom();
    bool zoomed() const;
    float fieldOfView() const { return zoomed() ? zoomFieldOfView : normalFieldOfView; }

    /// Fire one bullet along the muzzle's forward axis. False while the bolt cycles.
    bool fire();
    /// Turn the muzzle (or the rifle) to look at a world point.
    void aimAt(const Vec3& point);
    /// Aim so that a bullet lands on `target`, holding over for the drop on the way.
    void aimFor(const Vec3& target);
    /// The point and direction a bullet leaves from.
    Vec3 muzzlePosition() const;
    Vec3 aimDirection() const;

    void onEnabled() override;
    static void describe(TypeBuilder<Rifle>& d);

private:
    double lastShot_ = -1e9;
};

/// Holds the current gun. Every fire request goes to the gun, then the shooting event is raised,
/// hit or miss: listeners (animals hear every shot) and the scene's bindings (`onShoot`).
class WeaponHolder : public Component {
public:
    Ref<Rifle> currentGun;
    std::vector<ButtonBinding> onShoot;  ///< scene bindings run on every shot (the bullet camera)

    /// A fire request. Returns whether the gun fired.
    bool fire();
    /// Listen to the shooting event. The listener is dropped once `owner` is destroyed.
    void addShootListener(Component& owner, std::function<void()> listener);
    size_t listeners() const { return listeners_.size(); }

    void onEnabled() override;
    static void describe(TypeBuilder<WeaponHolder>& d);

private:
    struct Listener {
        Ref<Component> owner;
        std::function<void()> fn;
    };
    std::vector<Listener> listeners_;
};

/// A bullet in flight, on an object tagged "Bullet". It moves every frame, drops under
/// `gravity`, and reports every collider on its path to the hit receiver on it.
class Bullet : public Component {
public:
    int32_t damage = 50;
    int32_t hitForce = 20;
    float speed = 320;
    float gravity = 9.81f;
    float lifetime = 6;       ///< seconds of game time before it is removed
    int32_t maxHits = 1;      ///< colliders it may strike before it stops
    Vec3 startPoint;          ///< where it was fired from
    Vec3 velocity;
    Ref<SceneObject> shooter; ///< whose colliders it passes through (the one who fired it)

    /// Its direction of travel.
    Vec3 forward() const { return transform().forward(); }
    int32_t hits() const { return hits_; }

    void onCreated() override;
    void onStart() override;
    void onFrame() override;
    static void describe(TypeBuilder<Bullet>& d);

private:
    double startTime_ = 0;
    int32_t hits_ = 0;
    bool spent_ = false;
};

/// Base of the receivers on body colliders. The bullet calls `OnHit` for each collider it
/// strikes; the base's own handling adds the impact effects (and pushes a rigid body).
class HitReceiver : public Component {
public:
    int32_t bodyPart = 0;  ///< body-part code passed on with every damage report

    virtual void OnHit(const RaycastHit& hit, Bullet& bullet);
    /// The kit's own hit handling: impact marker at the hit point, push on a rigid body.
    void impactEffects(const RaycastHit& hit, Bullet& bullet);
    static void describe(TypeBuilder<HitReceiver>& d);
};

/// Hit points of a target. A death happens once, on the frame after the hit points run out:
/// a dead-body replica may take the target's place, then (for targets that are not the player)
/// the world's kit hands the death over.
class DamageManager : public Component {
public:
    int32_t hitPoints = 100;
    int32_t scoreValue = 10;
    bool isPlayer = false;
    std::vector<Ref<SceneObject>> deadBodies;  ///< templates of dead-body replicas
    float deadBodyLifetime = 10;

    // the last hit's details
    Vec3 lastPush;
    Ref<SceneObject> lastHitObject;
    float lastDistance = 0;
    int32_t lastBodyPart = 0;

    /// Lower the hit points by `damage`. With none left already it changes nothing and returns
    /// true; otherwise it keeps the hit's details and returns whether fewer than 1 are left.
    bool applyDamage(int32_t damage, const Vec3& push, SceneObject* hitObject, float distance, int32_t bodyPart);
    bool dead() const { return dead_; }

    void onFrame() override;
    static void describe(TypeBuilder<DamageManager>& d);

private:
    void die();
    bool dead_ = false;
};

}  // namespace platform
