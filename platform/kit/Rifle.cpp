/*
 * Turns aim, zero, sway and breath into one bullet per accepted shot, and works out the drop and
 * hold for a target. `shotDirection` stacks zero, sway and muzzle rotation, and `fire` launches
 * along the result; `aimFor` undoes the sway so that the same stack lands on target. Zoom is
 * shared state in the world's kit and counts only for the rifle registered there. Sway, breath and
 * bolt run on game time, recoil on real time, all worked out on demand from stored timestamps, so
 * nothing here needs a per-frame update.
 */
#include "platform/kit/Rifle.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/kit/Bullet.h"
#include "platform/kit/Internal.h"
#include "platform/kit/ShootingKit.h"

namespace platform {

namespace {
// One full turn in radians, so sin(kTau * t / p) repeats every p seconds.
constexpr float kTau = 6.2831853f;
}  // namespace

using kit_internal::settle;

// The kit's flag alone is not enough: another rifle may be the one in use, and this one then
// counts as unzoomed.
bool Rifle::zoomed() const {
    ShootingKit& kit = ShootingKit::of(world());
    return kit.scopeZoomed() && kit.rifle() == this;
}

void Rifle::toggleZoom() {
    ShootingKit& kit = ShootingKit::of(world());
    // Read before `setRifle`, because `zoomed` depends on which rifle is registered. If another
    // rifle was zoomed, this one reads false here and so goes into the scope; read afterwards, it
    // would inherit the other's zoom and leave it.
    bool wasZoomed = zoomed();
    kit.setRifle(this);
    kit.setScopeZoomed(!wasZoomed);
    // through the scope its reticle is the only aim mark
    if (SceneObject* sight = openSight.get()) sight->setActive(wasZoomed);
}

void Rifle::onEnabled() { ShootingKit::of(world()).setRifle(this); }

Vec3 Rifle::muzzlePosition() const { return muzzle ? muzzle->position() : transform().position(); }

Vec3 Rifle::aimDirection() const { return muzzle ? muzzle->forward() : transform().forward(); }

Vec3 Rifle::shotDirection() const {
    const Transform& t = muzzle ? *muzzle : transform();
    // Applied right to left: the zero tilts the forward axis up (a negative turn about right), the
    // sway turns that, and the muzzle's rotation carries it into the world. `aimFor` relies on
    // this order.
    return t.rotation() * (sway() * (Quat::angleAxis(-zeroAngle(), Vec3::right()) * Vec3::forward()));
}

float Rifle::rangeToSight(float maxRange) const {
    const Transform& t = muzzle ? *muzzle : transform();
    // The zero is left out on purpose: this ray follows the line of sight, not the barrel.
    const Vec3 from = muzzlePosition(), way = t.rotation() * (sway() * Vec3::forward());
    const SceneObject* own = object().root();
    for (const RaycastHit& hit : Physics::of(world()).raycastAll(from, from + way * maxRange)) {
        const Collider* c = hit.collider;
        // Skips the whole hierarchy under the rifle's root. The first hit left over is returned,
        // so the hits must come ordered by distance.
        if (!c || (own && (&c->object() == own || c->object().isDescendantOf(*own)))) continue;
        return Vec3::distance(from, hit.point);
    }
    return -1;
}

float Rifle::zeroAngle() const {
    if (zeroRange <= 0 || muzzleSpeed <= 0 || bulletDrop <= 0) return 0;
    // the flat-fire angle that brings the bullet back to the sight's height at the zero
    const float s = std::min(1.0f, bulletDrop * zeroRange / (muzzleSpeed * muzzleSpeed));
    // With speed 320, drop 9.81 and zero 100, s is 981 / 102400 = 0.0096 and the angle about 0.27
    // degrees. The cap on s keeps asin defined for a zero beyond the bullet's reach, which then
    // gives 45 degrees.
    return 0.5f * std::asin(s) * 57.29578f;
}

float Rifle::dropAt(float range) const {
    const float t = muzzleSpeed > 0 ? range / muzzleSpeed : 0;
    // Fall over the flight time less the climb from the zero tilt. For the same rifle: about -0.12
    // at 50, 0 at 100 and +0.96 at 200.
    return 0.5f * bulletDrop * t * t - range * std::tan(zeroAngle() / 57.29578f);
}

Vec3 Rifle::holdPoint(const Vec3& target) const {
    return target + Vec3{0, dropAt(Vec3::distance(muzzlePosition(), target)), 0};
}

bool Rifle::holdingBreath() const {
    return breathHeldSince_ >= 0 && world().time() - breathHeldSince_ < breathHoldTime;
}

void Rifle::holdBreath(bool hold) {
    const double now = world().time();
    // Expiry is noticed only on a call, so the release is backdated to the moment the breath ran
    // out. Held at 10 for 4 seconds and next called at 20, it counts as let go at 14, and a new
    // hold may start at once.
    if (breathHeldSince_ >= 0 && now - breathHeldSince_ >= breathHoldTime) {  // it ran out by itself
        breathLetGo_ = breathHeldSince_ + breathHoldTime;
        breathHeldSince_ = -1;
    }
    if (hold && breathHeldSince_ < 0 && now - breathLetGo_ > 1.0) {
        breathHeldSince_ = now;  // a second's breathing before the next hold
    } else if (!hold && breathHeldSince_ >= 0) {
        breathLetGo_ = now;
        breathHeldSince_ = -1;
    }
}

Quat Rifle::sway() const {
    if (!zoomed() || swayDegrees <= 0) return Quat::identity();
    const double now = world().time();
    // A held breath steadies the aim within half a second; letting it go (or running out of it)
    // leaves the shooter gasping, swaying wider for a couple of seconds.
    float amount = 1;
    double heldFor = breathHeldSince_ >= 0 ? now - breathHeldSince_ : -1;
    double sinceLetGo = now - breathLetGo_;
    // The same expiry as in `holdBreath`, worked out locally because this method is const and may
    // run before the next call there.
    if (heldFor >= breathHoldTime) {
        sinceLetGo = heldFor - breathHoldTime;
        heldFor = -1;
    }
    // Half a second into the hold the amount reaches its floor of 0.15; at a quarter second it is
    // 0.575.
    if (heldFor >= 0) amount = 1 - 0.85f * std::min(1.0f, static_cast<float>(heldFor) / 0.5f);
    else if (sinceLetGo < 2) amount = 1 + 0.8f * settle(static_cast<float>(sinceLetGo) / 2);
    const float a = swayDegrees * amount;
    const float p = std::max(swayPeriod, 0.1f);
    // Wrapped in double before narrowing, so a long session keeps float precision. A thousand
    // periods is a whole number of cycles for each factor below (0.5, 1, 2.3, 3.1), so the wrap
    // causes no jump.
    const float t = static_cast<float>(std::fmod(now, 1000.0 * p));
    // the breath lifts and lowers the aim; the heartbeat and tired arms wander it sideways
    const float pitch = a * (0.8f * std::sin(kTau * t / p) + 0.2f * std::sin(kTau * 2.3f * t / p + 1.1f));
    const float yaw = a * (0.6f * std::sin(kTau * 0.5f * t / p + 0.7f) + 0.15f * std::sin(kTau * 3.1f * t / p));
    return Quat::angleAxis(yaw, Vec3::up()) * Quat::angleAxis(pitch, Vec3::right());
}

Recoil Rifle::recoil() const {
    const float t = static_cast<float>(world().realTime() - lastShotReal_);
    // The 0.05 floor keeps the total above the rise, so the settling division stays positive.
    const float total = std::max(recoilTime, 0.05f), rise = 0.03f;
    if (t < 0 || t >= total) return {};
    // A quarter sine up to the peak, then the settling curve. At 0.015 seconds k is 0.71, about
    // 1.8 of the default 2.5 degrees.
    const float k = t < rise ? std::sin(1.5707963f * t / rise) : settle((t - rise) / (total - rise));
    return {recoilDegrees * k, recoilKickBack * k};
}

void Rifle::aimAt(const Vec3& point) {
    Transform& t = muzzle ? *muzzle : transform();
    t.lookAt(point);
}

void Rifle::aimFor(const Vec3& target) {
    const Vec3 point = holdPoint(target);
    const Quat s = sway();
    if (s.x == 0 && s.y == 0 && s.z == 0) {
        aimAt(point);
        return;
    }
    // a marksman aims against the sway: the swayed shot goes to the point
    Transform& m = muzzle ? *muzzle : transform();
    const Vec3 d = (point - muzzlePosition()).normalized();
    // The inverse sway sits on the right so that it cancels the sway `shotDirection` multiplies in
    // next, leaving the look rotation and the zero. A target at the muzzle has no direction and
    // leaves the aim unchanged.
    if (d.sqrLength() > 0) m.setRotation(Quat::lookRotation(d) * s.inverse());
}

bool Rifle::fire() {
    // Game time is a sum of float steps, the interval a float of its own: a pull exactly one
    // interval after the last shot must not be refused by the last bits of either sum.
    constexpr double kTimeMargin = 1e-6;
    if (world().time() - lastShot_ + kTimeMargin < fireInterval) return false;
    // Both clocks are stamped: game time gates the next shot, real time drives `recoil`.
    lastShot_ = world().time();
    lastShotReal_ = world().realTime();
    // Sampled once, so the bullet's rotation, its velocity and the reported event agree.
    const Vec3 direction = shotDirection();
    SceneObject* b = world().createObject("Bullet");
    b->setTag("Bullet");
    b->transform().setPosition(muzzlePosition());
    b->transform().setRotation(Quat::lookRotation(direction));
    auto* bullet = b->addComponent<Bullet>();
    bullet->damage = damage;
    bullet->hitForce = hitForce;
    bullet->speed = muzzleSpeed;
    bullet->gravity = bulletDrop;
    bullet->startPoint = muzzlePosition();
    bullet->velocity = direction * muzzleSpeed;
    // The root, not the rifle itself, so the bullet knows the whole shooter.
    bullet->shooter = Ref<SceneObject>(object().root());
    bullet->impactSound = impactSound;
    ShootingKit& kit = ShootingKit::of(world());
    ++kit.shotsFired;
    ShotEvent e;
    e.kind = ShotEvent::Kind::Fired;
    e.point = bullet->startPoint;
    e.direction = direction;
    e.object = Ref<SceneObject>(b);
    e.rifle = Ref<Rifle>(this);
    e.scoped = zoomed();
    kit.report(std::move(e), world());
    // Sound comes last and cannot undo the shot: without an audio source a fault is raised, yet
    // the bullet flies and the result is true.
    if (fireSound) {
        if (auto* source = getComponent<AudioSource>()) source->playOneShot(fireSound);
        else sceneFault("fireSound", "no AudioSource on the rifle's object to play the report; the shot is silent");
    }
    return true;
}

void Rifle::describe(TypeBuilder<Rifle>& d) {
    d.engine()
        .field("zoomFieldOfView", &Rifle::zoomFieldOfView)
        .field("normalFieldOfView", &Rifle::normalFieldOfView)
        .field("muzzleSpeed", &Rifle::muzzleSpeed)
        .field("bulletDrop", &Rifle::bulletDrop)
        .field("zeroRange", &Rifle::zeroRange)
        .field("damage", &Rifle::damage)
        .field("hitForce", &Rifle::hitForce)
        .field("fireInterval", &Rifle::fireInterval)
        .field("muzzle", &Rifle::muzzle)
        .field("openSight", &Rifle::openSight)
        .field("flashPoint", &Rifle::flashPoint)
        .field("model", &Rifle::model)
        .field("fireSound", &Rifle::fireSound)
        .field("impactSound", &Rifle::impactSound)
        .field("swayDegrees", &Rifle::swayDegrees)
        .field("swayPeriod", &Rifle::swayPeriod)
        .field("breathHoldTime", &Rifle::breathHoldTime)
        .field("recoilDegrees", &Rifle::recoilDegrees)
        .field("recoilKickBack", &Rifle::recoilKickBack)
        .field("recoilTime", &Rifle::recoilTime);
    d.method("toggleZoom", &Rifle::toggleZoom)
        .method("zoomed", &Rifle::zoomed)
        .method("holdBreath", &Rifle::holdBreath)
        .method("holdingBreath", &Rifle::holdingBreath)
        .method("fire", &Rifle::fire)
        .method("aimAt", &Rifle::aimAt)
        .method("aimFor", &Rifle::aimFor);
}

}  // namespace platform
