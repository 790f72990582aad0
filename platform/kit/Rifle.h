#pragma once

#include "platform/audio/AudioSystem.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"

namespace platform {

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
    float zoomFieldOfView = 10;  ///< degrees through the scope
    float normalFieldOfView = 60;
    float muzzleSpeed = 320;   ///< world units per second
    float bulletDrop = 9.81f;  ///< downward acceleration of its bullets
    /// The range it is zeroed at: the bullet leaves a hair above the line of sight and crosses
    /// it again this far out, so a shot at the reticle's centre hits there (0: no zero, the
    /// bullet leaves along the sight and drops below it from the start).
    float zeroRange = 0;
    int32_t damage = 50;
    int32_t hitForce = 20;
    float fireInterval = 0.6f;   ///< seconds of game time between shots (bolt action)
    Ref<Transform> muzzle;       ///< where bullets start and which way they go; the rifle's own transform when empty
    Ref<SceneObject> openSight;  ///< shown in the open sight and hidden through the scope (the crosshair)
    Ref<Transform> flashPoint;   ///< the end of the barrel the player sees, where the muzzle flash shows
    Ref<SceneObject> model;      ///< the rifle the player sees, which the recoil throws back
    const AudioClip* fireSound = nullptr;    ///< the report, played once a shot on this object's audio source
    const AudioClip* impactSound = nullptr;  ///< what its bullets sound like striking ground (no hit receiver)
    float swayDegrees = 0.12f;               ///< how far the breathing sways the aim through the scope
    float swayPeriod = 4.5f;                 ///< seconds of one breath
    float breathHoldTime = 4;                ///< seconds a held breath keeps the aim steady
    float recoilDegrees = 2.5f;
    float recoilKickBack = 0.06f;
    float recoilTime = 0.25f;  ///< seconds in which the recoil settles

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

}  // namespace platform
