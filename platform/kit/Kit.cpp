/*
 * Runs shooting from trigger to death. WeaponHolder passes a fire request to its rifle, which
 * creates a Bullet with its own ballistics; the bullet sweeps its path frame by frame and gives
 * what it strikes to a HitReceiver, or to strike where there is none. DamageManager keeps the hit
 * points, flinches and dies. They meet in ShootingKit, one service per world, which holds the
 * current rifle, the zoom state and a short log of shot events. Aiming, zeroing and bullet flight
 * share one model of speed and drop, so a change to one must be carried to the others.
 */
#include "platform/kit/Kit.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/ui/Bindings.h"
#include "platform/core/Renderer.h"
#include "platform/model/HitboxRig.h"

namespace platform {

namespace {

constexpr float kTau = 6.2831853f;
// Older events are dropped past this many, so a reader must keep up; serials go on counting and
// show a gap.
constexpr size_t kKeptEvents = 64;

// Eases from 1 at u = 0 to 0 at u = 1, flat at both ends.
float settle(float u) {
    // Outside 0..1 the curve would leave its range, so late or early times are held to the ends.
    // Halfway, u = 0.5 gives 0.25 * 2 = 0.5.
    u = std::clamp(u, 0.0f, 1.0f);
    return (1 - u) * (1 - u) * (1 + 2 * u);
}

// A bullet strikes a collider: a push on a rigid body, the impact event, and its sound from a
// short-lived object at the point.
void strike(World& world, const RaycastHit& hit, Bullet& bullet, const AudioClip* sound, bool body) {
    // A collider without a rigid body takes no push, but the impact is still reported.
    if (Collider* c = hit.collider)
        if (Rigidbody* rb = c->attachedRigidbody()) rb->addImpulse(bullet.forward() * static_cast<float>(bullet.hitForce));
    ShootingKit& kit = ShootingKit::of(world);
    ShotEvent e;
    e.kind = ShotEvent::Kind::Impact;
    e.point = hit.point;
    e.direction = hit.normal;
    e.object = Ref<SceneObject>(hit.object());
    e.body = body;
    kit.report(std::move(e), world);
    // With the effects off the event above has still gone out; only the mark and its sound are
    // left out.
    if (!kit.impactEffects) return;
    SceneObject* mark = world.createObject("Impact");
    mark->transform().setPosition(hit.point);
    double lifetime = 1.5;
    if (sound) {
        auto* source = mark->addComponent<AudioSource>();
        source->spatialBlend = 1;
        source->minDistance = 20;  // a strike is faint but heard across the hunting ground
        source->maxDistance = 600;
        source->playOneShot(sound);
        // The mark must outlive its sound: a 3 s clip gives 3.1 s, a 1 s clip stays at 1.5.
        lifetime = std::max(lifetime, static_cast<double>(sound->length()) + 0.1);
    }
    world.destroy(mark, lifetime);
}

}  // namespace

// ------------------------------------------------------------------ the kit

ShootingKit& ShootingKit::of(World& w) {
    // The kit is made on first use, so callers need not set it up and never get null.
    if (auto* k = w.findService<ShootingKit>()) return *k;
    return w.addService<ShootingKit>();
}

void ShootingKit::report(ShotEvent e, const World& w) {
    // Serial and both clock times are stamped here, over whatever the caller put in them.
    e.serial = ++serial_;
    e.time = w.time();
    e.realTime = w.realTime();
    events_.push_back(std::move(e));
    while (events_.size() > kKeptEvents) events_.pop_front();
}

void ShootingKit::toggleZoom() {
    if (Rifle* r = rifle_.get()) {
        r->toggleZoom();
    } else {
        // With no rifle left there is nothing to look through, so the zoom cannot stay on.
        scopeZoomed_ = false;
    }
}

// ------------------------------------------------------------------ rifle

bool Rifle::zoomed() const {
    // The zoom flag belongs to the kit, not to the rifle, so at most one rifle counts as zoomed:
    // the kit's current one.
    ShootingKit& kit = ShootingKit::of(world());
    return kit.scopeZoomed() && kit.rifle() == this;
}

void Rifle::toggleZoom() {
    ShootingKit& kit = ShootingKit::of(world());
    // Read before setRifle, which changes the answer. If another rifle is scoped, this one is not
    // zoomed yet and so goes into the scope; read afterwards, the other's zoom would pass for its
    // own.
    bool wasZoomed = zoomed();
    kit.setRifle(this);
    kit.setScopeZoomed(!wasZoomed);
    // through the scope its reticle is the only aim mark
    if (SceneObject* sight = openSight.get()) sight->setActive(wasZoomed);
}

// The rifle enabled last becomes the kit's current one.
void Rifle::onEnabled() { ShootingKit::of(world()).setRifle(this); }

Vec3 Rifle::muzzlePosition() const { return muzzle ? muzzle->position() : transform().position(); }

Vec3 Rifle::aimDirection() const { return muzzle ? muzzle->forward() : transform().forward(); }

// Read from right to left: forward is raised by the zero angle, swayed, then turned into world
// space. The angle is negative because a positive turn about right dips forward downwards.
Vec3 Rifle::shotDirection() const {
    const Transform& t = muzzle ? *muzzle : transform();
    return t.rotation() * (sway() * (Quat::angleAxis(-zeroAngle(), Vec3::right()) * Vec3::forward()));
}

// Follows the swayed sight line without the zero angle, so it measures what the reticle covers
// rather than where the bullet flies. It returns -1 when nothing is met.
float Rifle::rangeToSight(float maxRange) const {
    const Transform& t = muzzle ? *muzzle : transform();
    const Vec3 from = muzzlePosition(), way = t.rotation() * (sway() * Vec3::forward());
    const SceneObject* own = object().root();
    for (const RaycastHit& hit : Physics::of(world()).raycastAll(from, from + way * maxRange)) {
        const Collider* c = hit.collider;
        // Skips the rifle's own root and what hangs below it. The first other hit is the answer,
        // so the hits have to come nearest first.
        if (!c || (own && (&c->object() == own || c->object().isDescendantOf(*own)))) continue;
        return Vec3::distance(from, hit.point);
    }
    return -1;
}

// Solves range = speed² * sin(2 * angle) / drop for the angle. With a drop of 9.81, a speed of 320
// and a zero of 100, s is about 0.0096 and the angle about 0.27 degrees.
float Rifle::zeroAngle() const {
    if (zeroRange <= 0 || muzzleSpeed <= 0 || bulletDrop <= 0) return 0;
    // the flat-fire angle that brings the bullet back to the sight's height at the zero
    const float s = std::min(1.0f, bulletDrop * zeroRange / (muzzleSpeed * muzzleSpeed));
    return 0.5f * std::asin(s) * 57.29578f;
}

// Fall below the sight line, negative where the bullet is above it. With a drop of 9.81, a speed
// of 320 and a zero of 100 it is about 0 at 100, 0.96 at 200 and -0.12 at 50.
float Rifle::dropAt(float range) const {
    const float t = muzzleSpeed > 0 ? range / muzzleSpeed : 0;
    return 0.5f * bulletDrop * t * t - range * std::tan(zeroAngle() / 57.29578f);
}

Vec3 Rifle::holdPoint(const Vec3& target) const {
    return target + Vec3{0, dropAt(Vec3::distance(muzzlePosition(), target)), 0};
}

// Checks the clock itself, so it turns false when the breath runs out even if holdBreath is not
// called again.
bool Rifle::holdingBreath() const {
    return breathHeldSince_ >= 0 && world().time() - breathHeldSince_ < breathHoldTime;
}

// Can be called every frame with the button's state: a hold under way is not restarted. A button
// kept down past the limit begins a new hold after the pause.
void Rifle::holdBreath(bool hold) {
    const double now = world().time();
    // Dates the end to when the breath ran out, not to this call. Held at 10 with a limit of 4 and
    // called again at 16, it was let go at 14, so a new hold may start right away.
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

// Depends on the clock and the breath alone, so calls within the same moment agree; shotDirection,
// rangeToSight and aimFor rely on that.
Quat Rifle::sway() const {
    if (!zoomed() || swayDegrees <= 0) return Quat::identity();
    const double now = world().time();
    // A held breath steadies the aim within half a second; letting it go (or running out of it)
    // leaves the shooter gasping, swaying wider for a couple of seconds.
    float amount = 1;
    double heldFor = breathHeldSince_ >= 0 ? now - breathHeldSince_ : -1;
    double sinceLetGo = now - breathLetGo_;
    // The breath ran out but holdBreath has not noted it yet. With a limit of 4 and 5 s held, it
    // counts as let go 1 s ago, and the sway is 1 + 0.8 * 0.5 = 1.4 times normal.
    if (heldFor >= breathHoldTime) {
        sinceLetGo = heldFor - breathHoldTime;
        heldFor = -1;
    }
    // After 0.25 s of holding the sway is down to 0.575 of normal, and from 0.5 s on it stays at
    // 0.15.
    if (heldFor >= 0) amount = 1 - 0.85f * std::min(1.0f, static_cast<float>(heldFor) / 0.5f);
    else if (sinceLetGo < 2) amount = 1 + 0.8f * settle(static_cast<float>(sinceLetGo) / 2);
    const float a = swayDegrees * amount;
    const float p = std::max(swayPeriod, 0.1f);
    // Wrapping keeps the float precise late in a long game. After 1000 periods the factors 0.5,
    // 2.3 and 3.1 have also made whole turns, so the aim does not jump at the wrap.
    const float t = static_cast<float>(std::fmod(now, 1000.0 * p));
    // the breath lifts and lowers the aim; the heartbeat and tired arms wander it sideways
    const float pitch = a * (0.8f * std::sin(kTau * t / p) + 0.2f * std::sin(kTau * 2.3f * t / p + 1.1f));
    // The main sideways wave runs at half the pace of the lift, so the aim does not retrace one
    // simple line.
    const float yaw = a * (0.6f * std::sin(kTau * 0.5f * t / p + 0.7f) + 0.15f * std::sin(kTau * 3.1f * t / p));
    return Quat::angleAxis(yaw, Vec3::up()) * Quat::angleAxis(pitch, Vec3::right());
}

Recoil Rifle::recoil() const {
    // Real time, unlike the firing interval, so the kick keeps its pace when game time is slowed.
    const float t = static_cast<float>(world().realTime() - lastShotReal_);
    // The floor of 0.05 stays above the 0.03 s rise, so the settling part below never divides by
    // zero.
    const float total = std::max(recoilTime, 0.05f), rise = 0.03f;
    if (t < 0 || t >= total) return {};
    const float k = t < rise ? std::sin(1.5707963f * t / rise) : settle((t - rise) / (total - rise));
    return {recoilDegrees * k, recoilKickBack * k};
}

void Rifle::aimAt(const Vec3& point) {
    Transform& t = muzzle ? *muzzle : transform();
    t.lookAt(point);
}

// The shot goes out along rotation * sway * zero angle. Setting the rotation to look * inverse
// sway cancels the sway and leaves just the zero angle, which holdPoint has already allowed for.
void Rifle::aimFor(const Vec3& target) {
    const Vec3 point = holdPoint(target);
    const Quat s = sway();
    // No vector part means no turn, so there is no sway to aim against.
    if (s.x == 0 && s.y == 0 && s.z == 0) {
        aimAt(point);
        return;
    }
    // a marksman aims against the sway: the swayed shot goes to the point
    Transform& m = muzzle ? *muzzle : transform();
    const Vec3 d = (point - muzzlePosition()).normalized();
    // A point right at the muzzle gives no direction; the aim is then left as it was.
    if (d.sqrLength() > 0) m.setRotation(Quat::lookRotation(d) * s.inverse());
}

// Returns false, with nothing changed, until fireInterval seconds of game time have passed since
// the last shot.
bool Rifle::fire() {
    if (world().time() - lastShot_ < fireInterval) return false;
    lastShot_ = world().time();
    lastShotReal_ = world().realTime();
    // Taken once and used for the bullet's rotation, its velocity and the event, so the three
    // agree.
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
    // Set here so that onStart does not fall back to the facing and `speed`.
    bullet->velocity = direction * muzzleSpeed;
    // The root, not the rifle, so the bullet also passes through the colliders of whoever carries
    // it.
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
    // A missing audio source is reported as a scene fault, but the shot has already been made and
    // still counts.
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

// ------------------------------------------------------------------ weapon holder

void WeaponHolder::onEnabled() { ShootingKit::of(world()).setWeaponHolder(this); }

// The listener is kept only as long as its owner lives; fire drops it afterwards.
void WeaponHolder::addShootListener(Component& owner, std::function<void()> listener) {
    listeners_.push_back({Ref<Component>(&owner), std::move(listener)});
}

// The result says whether a bullet left the gun. Listeners are called either way, also when the
// gun refused because of its interval.
bool WeaponHolder::fire() {
    bool fired = false;
    if (Rifle* gun = currentGun.get()) {
        fired = gun->fire();
    } else {
        sceneFault("currentGun", "no gun to hand the fire request to");
    }
    // The shooting event follows every fire request, hit or miss. A listener whose owner is gone
    // is dropped: a removed animal hears no more shots.
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [](const Listener& l) { return !l.owner; }),
                     listeners_.end());
    // Walking the copy keeps the loop valid if the list grows; a listener added now hears the next
    // request.
    auto heard = listeners_;  // a listener may add listeners
    // The owner is checked again because an earlier listener in this same round may have removed
    // it.
    for (auto& l : heard)
        if (l.owner) l.fn();
    runBindings(*this, onShoot, "onShoot");
    return fired;
}

void WeaponHolder::describe(TypeBuilder<WeaponHolder>& d) {
    d.engine().field("currentGun", &WeaponHolder::currentGun).field("onShoot", &WeaponHolder::onShoot);
    d.method("fire", &WeaponHolder::fire);
}

// ------------------------------------------------------------------ bullet

void Bullet::onCreated() { startTime_ = world().time(); }

void Bullet::onStart() {
    // Lets a bullet that was given no velocity fly where it faces. One that has a velocity keeps
    // it.
    if (velocity.sqrLength() == 0) velocity = transform().forward() * speed;
}

// Tests the whole stretch flown in the frame, not just its end: at 320 units a second and 60
// frames that is over 5 units, enough to jump a thin collider.
void Bullet::onFrame() {
    // Guards against striking again should a frame still come after destroy was called.
    if (spent_) return;
    float dt = world().deltaTime();
    Vec3 from = transform().position();
    // Velocity is changed before the position, the same order as in predictHit; the two must match
    // for the prediction to hold.
    velocity.y -= gravity * dt;
    Vec3 to = from + velocity * dt;
    HitboxRigs::of(world()).prepareRay(from, to);  // the animals it passes, in their clips' poses
    auto hits = Physics::of(world()).raycastAll(from, to);
    // Hits are used up in the order given, so with maxHits = 1 the first collider that is not the
    // shooter's ends the flight.
    for (auto& hit : hits) {
        Collider* c = hit.collider;
        if (!c) continue;
        if (SceneObject* from = shooter.get(); from && (&c->object() == from || c->object().isDescendantOf(*from)))
            continue;  // the rifle's own holder
        // Counted before the receiver is called, so hits() already includes this strike.
        ++hits_;
        if (auto* receiver = c->object().getComponent<HitReceiver>()) receiver->OnHit(hit, *this);
        else strike(world(), hit, *this, impactSound, false);  // the ground, a tree, a rock
        // Stops at the struck point and returns, so it is not moved on to the end of the stretch.
        if (hits_ >= maxHits) {
            spent_ = true;
            transform().setPosition(hit.point);
            world().destroy(&object());
            return;
        }
    }
    transform().setPosition(to);
    // Keeps forward() on the line of flight, which strike uses for its push. A zero velocity has
    // no direction to face.
    if (velocity.sqrLength() > 0) transform().setRotation(Quat::lookRotation(velocity));
    if (world().time() - startTime_ > lifetime) {
        spent_ = true;
        world().destroy(&object());
    }
}

// Works on copies of position and velocity, so the bullet stays where it is. It stops at the first
// foreign collider, whatever maxHits and lifetime say. A step of zero or less would never reach
// the end and is refused.
bool Bullet::predictHit(RaycastHit& out, float seconds, float step) const {
    if (spent_ || step <= 0) return false;
    Vec3 at = transform().position();
    // The same fallback as in onStart, for a bullet asked before it has started.
    Vec3 v = velocity.sqrLength() > 0 ? velocity : transform().forward() * speed;
    Physics& physics = Physics::of(world());
    const SceneObject* from = shooter.get();
    for (float t = 0; t < seconds; t += step) {
        v.y -= gravity * step;
        const Vec3 to = at + v * step;
        HitboxRigs::of(world()).prepareRay(at, to);
        for (auto& hit : physics.raycastAll(at, to)) {
            Collider* c = hit.collider;
            if (!c || (from && (&c->object() == from || c->object().isDescendantOf(*from)))) continue;
            // Written only on a strike; otherwise the caller's value is left alone.
            out = hit;
            return true;
        }
        at = to;
    }
    return false;
}

void Bullet::describe(TypeBuilder<Bullet>& d) {
    d.engine()
        .field("damage", &Bullet::damage)
        .field("hitForce", &Bullet::hitForce)
        .field("speed", &Bullet::speed)
        .field("gravity", &Bullet::gravity)
        .field("lifetime", &Bullet::lifetime)
        .field("maxHits", &Bullet::maxHits)
        .field("impactSound", &Bullet::impactSound)
        .field("startPoint", &Bullet::startPoint)
        .field("velocity", &Bullet::velocity)
        .internal("shooter", &Bullet::shooter);
}

// ------------------------------------------------------------------ hit receiver

void HitReceiver::OnHit(const RaycastHit& hit, Bullet& bullet) { impactEffects(hit, bullet); }

// Passes the receiver's own impactSound, not the one the bullet carries for plain ground.
void HitReceiver::impactEffects(const RaycastHit& hit, Bullet& bullet, bool body) {
    strike(world(), hit, bullet, impactSound, body);
}

void HitReceiver::describe(TypeBuilder<HitReceiver>& d) {
    d.engine().field("bodyPart", &HitReceiver::bodyPart).field("impactSound", &HitReceiver::impactSound);
}

// ------------------------------------------------------------------ damage holder

bool DamageManager::applyDamage(int32_t damage, const Vec3& push, SceneObject* hitObject, float distance, int32_t bodyPart) {
    // A target with no points left reports no second Kill and keeps the details of its last blow.
    if (hitPoints <= 0) return true;
    lastPush = push;
    lastHitObject = Ref<SceneObject>(hitObject);
    lastDistance = distance;
    lastBodyPart = bodyPart;
    // held to the 32-bit range: a blow larger than the points left leaves the holder at the bottom
    // of it, never wrapped round to a healthy value
    const int64_t left = static_cast<int64_t>(hitPoints) - damage;
    hitPoints = static_cast<int32_t>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
    // Exactly 0 points counts as killed: 50 less 50 is a Kill, 51 less 50 a Hit.
    const bool killed = hitPoints < 1;
    ShotEvent e;
    e.kind = killed ? ShotEvent::Kind::Kill : ShotEvent::Kind::Hit;
    e.object = Ref<SceneObject>(&object());
    e.point = transform().position();
    e.damage = damage;
    e.bodyPart = bodyPart;
    e.distance = distance;
    ShootingKit::of(world()).report(std::move(e), world());
    if (hitSound)
        if (auto* source = getComponent<AudioSource>()) source->playOneShot(hitSound);
    // A killing blow starts no flinch; an earlier one may still be running, and die ends it.
    if (!killed) startFlinch(push);
    return killed;
}

void DamageManager::startFlinch(const Vec3& push) {
    Transform* body = flinchBody.get();
    if (!body) {
        // The first direct child with a renderer is taken and stored, so the search is not
        // repeated on later hits.
        for (size_t i = 0; i < object().childCount() && !body; ++i)
            if (object().child(i)->getComponent<Renderer>()) body = &object().child(i)->transform();
        if (!body) return;  // nothing to be seen flinching
        flinchBody = Ref<Transform>(body);
    }
    // Only a still body gives its rest pose. Taken in mid-flinch, the tilted pose would become the
    // one it returns to.
    if (flinchStart_ < 0) {
        restPosition_ = body->localPosition();
        restRotation_ = body->localRotation();
    }
    // away from the shot, about the feet: the axis lies level, across the push
    Vec3 away = push;
    // Turns the world-space push into the parent's frame, where the body's local pose is set.
    if (SceneObject* parent = body->object().parent()) away = parent->transform().rotation().inverse() * push;
    away.y = 0;
    // A push with no level part has no direction to lean in; forward stands in for it.
    if (away.sqrLength() < 1e-8f) away = Vec3::forward();
    away = away.normalized();
    flinchAxis_ = Vec3::cross(Vec3::up(), away).normalized();
    flinchStart_ = world().time();
    // Starts at u = 0, which puts the body at rest, so a second hit begins the motion afresh.
    flinch();
}

void DamageManager::flinch() {
    Transform* body = flinchBody.get();
    if (!body) {
        flinchStart_ = -1;
        return;
    }
    // The floor of 0.05 s keeps a zero flinchTime from dividing by zero.
    const float u = static_cast<float>(world().time() - flinchStart_) / std::max(flinchTime, 0.05f);
    // Sets the stored pose exactly rather than trusting the curve's last value, then marks the
    // body as still.
    if (u >= 1) {
        body->setLocalPosition(restPosition_);
        body->setLocalRotation(restRotation_);
        flinchStart_ = -1;
        return;
    }
    // a jolt within the first fifth, then back to where it stood
    const float k = u < 0.2f ? std::sin(1.5707963f * u / 0.2f) : settle((u - 0.2f) / 0.8f);
    // Gives back the level push direction from the axis: (1, 0, 0) crossed with up is (0, 0, 1).
    const Vec3 away = Vec3::cross(flinchAxis_, Vec3::up());
    body->setLocalRotation(Quat::angleAxis(flinchDegrees * k, flinchAxis_) * restRotation_);
    body->setLocalPosition(restPosition_ + away * (0.05f * k));
}

void DamageManager::onFrame() {
    if (flinchStart_ >= 0) flinch();
    if (dead_ || hitPoints > 0) return;
    // Set before die, so a death happens once and dead() is already true for whoever hears of it.
    dead_ = true;
    die();
}

void DamageManager::die() {
    // Done before the replica is made, since copyPose reads the current local poses and would take
    // over the tilt.
    if (flinchStart_ >= 0) {  // the body stops mid-flinch: it falls from where it stood
        if (Transform* body = flinchBody.get()) {
            body->setLocalPosition(restPosition_);
            body->setLocalRotation(restRotation_);
        }
        flinchStart_ = -1;
    }
    if (!deadBodies.empty()) {
        size_t pick = static_cast<size_t>(world().random().range(0, static_cast<int32_t>(deadBodies.size())));
        if (SceneObject* tmpl = deadBodies[pick].get()) {
            Transform& t = transform();
            SceneObject* body = world().instantiate(*tmpl, t.position(), t.rotation());
            // the replica takes the pose of the animal's parts, matched by name
            auto copyPose = [](auto& self, SceneObject& from, SceneObject& to) -> void {
                // Goes by the replica's children: a part with no namesake keeps its template pose,
                // together with the parts below it.
                for (size_t i = 0; i < to.childCount(); ++i) {
                    SceneObject* dst = to.child(i);
                    if (SceneObject* src = from.findChild(dst->name())) {
                        dst->transform().setLocalPosition(src->transform().localPosition());
                        dst->transform().setLocalRotation(src->transform().localRotation());
                        self(self, *src, *dst);
                    }
                }
            };
            copyPose(copyPose, object(), *body);
            world().destroy(body, deadBodyLifetime);
        } else {
            // An empty entry costs the replica, not the death, which is still handed over below.
            sceneFault("deadBodies[" + std::to_string(pick) + "]", "the replica is empty; none is placed");
        }
    }
    // The player's death ends here; its replica, if there is one, has already been placed.
    if (isPlayer) return;
    ShootingKit::of(world()).raiseDeath(*this);
}

void DamageManager::describe(TypeBuilder<DamageManager>& d) {
    d.engine()
        .field("hitPoints", &DamageManager::hitPoints)
        .field("scoreValue", &DamageManager::scoreValue)
        .field("isPlayer", &DamageManager::isPlayer)
        .field("deadBodies", &DamageManager::deadBodies)
        .field("deadBodyLifetime", &DamageManager::deadBodyLifetime)
        .field("hitSound", &DamageManager::hitSound)
        .field("flinchBody", &DamageManager::flinchBody)
        .field("flinchDegrees", &DamageManager::flinchDegrees)
        .field("flinchTime", &DamageManager::flinchTime)
        .internal("lastPush", &DamageManager::lastPush)
        .internal("lastHitObject", &DamageManager::lastHitObject)
        .internal("lastDistance", &DamageManager::lastDistance)
        .internal("lastBodyPart", &DamageManager::lastBodyPart);
    d.method("dead", &DamageManager::dead).method("flinching", &DamageManager::flinching);
}

}  // namespace platform
