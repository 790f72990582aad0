// The sniper-shooting kit: the rifle with its scope, the weapon holder and its shooting event,
// bullets that travel with speed and drop and report every collider they strike to the hit
// receiver on it, and the damage holder that counts hit points and raises a death once.
//
// The kit knows nothing of the game: a death is handed to whoever the world's kit was told to
// call (`ShootingKit::setDeathHandler`). What the player is to see and hear of the shooting (a
// shot fired, where a bullet struck and what, a hit or a kill on a target) the kit keeps as a
// short list of events that a front end reads (`ShootingKit::events`); its sounds it plays
// through the audio sources of the scene.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/audio/AudioSystem.h"

#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/core/Describe.h"
#include "platform/ui/Widgets.h"

namespace platform {

class Rifle;
class WeaponHolder;
class DamageManager;
class Bullet;

/// One thing of the shooting that the player sees or hears, in the order it happened.
struct ShotEvent {
    enum class Kind {
        Fired,   ///< a bullet left the muzzle
        Impact,  ///< a bullet struck a collider
        Hit,     ///< a target's damage holder took damage and lives on
        Kill,    ///< a target's damage holder took its last hit points
    };
    Kind kind = Kind::Fired;
    uint64_t serial = 0;       ///< counts up from 1 in a world
    double time = 0;           ///< game time
    double realTime = 0;
    Vec3 point;                ///< Fired: the muzzle; Impact: where the bullet struck
    Vec3 direction;            ///< Fired: the way the bullet went; Impact: the struck surface's normal
    Ref<SceneObject> object;   ///< Fired: the bullet; Impact: the struck collider's object; Hit, Kill: the target
    Ref<Rifle> rifle;          ///< Fired: the rifle that fired
    bool body = false;         ///< Impact: the collider carries a hit receiver (a body, not the ground)
    bool scoped = false;       ///< Fired: through the scope
    int32_t damage = 0;        ///< Hit, Kill
    int32_t bodyPart = 0;      ///< Hit, Kill
    float distance = 0;        ///< Hit, Kill: from the shot's start to the hit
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

/// How far the recoil has thrown the rifle and the view at a moment: it kicks up and back at the
/// shot and settles within `recoilTime`.
struct Recoil {
    float pitch = 0;  ///< degrees, muzzle up
    float back = 0;   ///< metres, toward the shooter
};

/// The gun: fires bullets from its muzzle along its aim; the scope zooms the view. Through the
/// scope the aim sways with the shooter's breathing (less while the breath is held), and the shot
/// goes where the swayed aim points, so the reticle tells the truth.
class Rifle : public Component {
public:
    float zoomFieldOfView = 10;    ///< degrees through the scope
    float normalFieldOfView = 60;
    float muzzleSpeed = 320;       ///< world units per second
    float bulletDrop = 9.81f;      ///< downward acceleration of its bullets
    /// The range it is zeroed at: the bullet leaves a hair above the line of sight and crosses
    /// it again this far out, so a shot at the reticle's centre hits there (0: no zero, the
    /// bullet leaves along the sight and drops below it from the start).
    float zeroRange = 0;
    int32_t damage = 50;
    int32_t hitForce = 20;
    float fireInterval = 0.6f;     ///< seconds of game time between shots (bolt action)
    Ref<Transform> muzzle;         ///< where bullets start and which way they go; the rifle's own transform when empty
    Ref<SceneObject> openSight;    ///< shown in the open sight and hidden through the scope (the crosshair)
    Ref<Transform> flashPoint;     ///< the end of the barrel the player sees, where the muzzle flash shows
    Ref<SceneObject> model;        ///< the rifle the player sees, which the recoil throws back
    const AudioClip* fireSound = nullptr;    ///< the report, played once a shot on this object's audio source
    const AudioClip* impactSound = nullptr;  ///< what its bullets sound like striking ground (no hit receiver)
    float swayDegrees = 0.12f;     ///< how far the breathing sways the aim through the scope
    float swayPeriod = 4.5f;       ///< seconds of one breath
    float breathHoldTime = 4;      ///< seconds a held breath keeps the aim steady
    float recoilDegrees = 2.5f;
    float recoilKickBack = 0.06f;
    float recoilTime = 0.25f;      ///< seconds in which the recoil settles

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
    /// Where the sight must point for a bullet to land on `target`: above it by the drop at
    /// that range less what the zero lifts the bullet by (below it inside the zero).
    Vec3 holdPoint(const Vec3& target) const;
    /// How far (metres, down positive) a bullet is below the line of sight `range` metres out.
    float dropAt(float range) const;
    /// The angle (degrees) the barrel is tilted up from the sight by the zero.
    float zeroAngle() const;
    /// The point and direction a bullet leaves from.
    Vec3 muzzlePosition() const;
    /// Which way the muzzle points, without the sway.
    Vec3 aimDirection() const;
    /// Which way a shot would go now: the muzzle's way turned by the sway, and up by the zero.
    Vec3 shotDirection() const;

    /// The scope's rangefinder: metres from the muzzle to the first thing the (swayed) sight
    /// covers within `maxRange`, passing the shooter's own colliders; -1 when it covers nothing.
    float rangeToSight(float maxRange = 1000) const;

    /// The sway of the aim now, as a turn in the muzzle's own frame (none outside the scope).
    Quat sway() const;
    /// Hold the breath (true) to steady the aim, for `breathHoldTime` at most; let it go (false).
    void holdBreath(bool hold);
    bool holdingBreath() const;
    /// The recoil now (real time since the last shot).
    Recoil recoil() const;
    /// Real time of the last shot fired (a very old time before the first).
    double lastShotRealTime() const { return lastShotReal_; }

    void onEnabled() override;
    static void describe(TypeBuilder<Rifle>& d);

private:
    double lastShot_ = -1e9;
    double lastShotReal_ = -1e9;
    double breathHeldSince_ = -1;  // game time the breath was held from; -1: breathing
    double breathLetGo_ = -1e9;    // game time the breath was last let go (the gasp after)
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

    const AudioClip* impactSound = nullptr;  ///< struck ground sounds like this (a hit receiver has its own)

    /// Its direction of travel.
    Vec3 forward() const { return transform().forward(); }
    int32_t hits() const { return hits_; }
    /// Where it would strike if nothing moved meanwhile: its flight stepped ahead by `step`
    /// seconds at a time for at most `seconds`, passing its shooter's colliders as it does.
    /// False when it would strike nothing.
    bool predictHit(RaycastHit& out, float seconds = 3, float step = 1.0f / 60) const;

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
    const AudioClip* impactSound = nullptr;  ///< what a bullet striking it sounds like (flesh)

    virtual void OnHit(const RaycastHit& hit, Bullet& bullet);
    /// The kit's own hit handling: push on a rigid body, the impact at the point (an event for
    /// the front end; its sound from a short-lived object there). `body`: the impact shows as a
    /// wound on a living body; a dead one's takes the bullet as plain flesh.
    void impactEffects(const RaycastHit& hit, Bullet& bullet, bool body = true);
    static void describe(TypeBuilder<HitReceiver>& d);
};

/// Hit points of a target. A death happens once, on the frame after the hit points run out:
/// a dead-body replica may take the target's place, then (for targets that are not the player)
/// the world's kit hands the death over. A hit it survives makes its body flinch away from the
/// shot; every hit sounds its cry on the target's audio source.
class DamageManager : public Component {
public:
    int32_t hitPoints = 100;
    int32_t scoreValue = 10;
    bool isPlayer = false;
    std::vector<Ref<SceneObject>> deadBodies;  ///< templates of dead-body replicas
    float deadBodyLifetime = 10;
    const AudioClip* hitSound = nullptr;  ///< the target's cry when hit, on its object's audio source
    Ref<Transform> flinchBody;            ///< what flinches; the first child carrying a renderer when empty
    float flinchDegrees = 9;
    float flinchTime = 0.35f;             ///< seconds of game time

    // the last hit's details
    Vec3 lastPush;
    Ref<SceneObject> lastHitObject;
    float lastDistance = 0;
    int32_t lastBodyPart = 0;

    /// Lower the hit points by `damage`. With none left already it changes nothing and returns
    /// true; otherwise it keeps the hit's details and returns whether fewer than 1 are left.
    bool applyDamage(int32_t damage, const Vec3& push, SceneObject* hitObject, float distance, int32_t bodyPart);
    bool dead() const { return dead_; }
    bool flinching() const { return flinchStart_ >= 0; }

    void onFrame() override;
    static void describe(TypeBuilder<DamageManager>& d);

private:
    void die();
    void startFlinch(const Vec3& push);
    void flinch();
    bool dead_ = false;
    double flinchStart_ = -1;  // game time; -1: still
    Vec3 flinchAxis_;          // in the body's parent frame
    Vec3 restPosition_;
    Quat restRotation_;
};

}  // namespace platform
