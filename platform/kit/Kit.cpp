#include "platform/kit/Kit.h"

#include <algorithm>
#include <climits>

#include "platform/core/Bindings.h"
#include "platform/core/Renderer.h"

namespace platform {

// ------------------------------------------------------------------ the kit

ShootingKit& ShootingKit::of(World& w) {
    if (auto* k = w.findService<ShootingKit>()) return *k;
    return w.addService<ShootingKit>();
}

void ShootingKit::toggleZoom() {
    if (Rifle* r = rifle_.get()) {
        r->toggleZoom();
    } else {
        scopeZoomed_ = false;
    }
}

// ------------------------------------------------------------------ rifle

bool Rifle::zoomed() const {
    ShootingKit& kit = ShootingKit::of(world());
    return kit.scopeZoomed() && kit.rifle() == this;
}

void Rifle::toggleZoom() {
    ShootingKit& kit = ShootingKit::of(world());
    bool wasZoomed = zoomed();
    kit.setRifle(this);
    kit.setScopeZoomed(!wasZoomed);
    // through the scope its reticle is the only aim mark
    if (SceneObject* sight = openSight.get()) sight->setActive(wasZoomed);
}

void Rifle::onEnabled() { ShootingKit::of(world()).setRifle(this); }

Vec3 Rifle::muzzlePosition() const { return muzzle ? muzzle->position() : transform().position(); }

Vec3 Rifle::aimDirection() const { return muzzle ? muzzle->forward() : transform().forward(); }

void Rifle::aimAt(const Vec3& point) {
    Transform& t = muzzle ? *muzzle : transform();
    t.lookAt(point);
}

void Rifle::aimFor(const Vec3& target) {
    float distance = Vec3::distance(muzzlePosition(), target);
    float t = muzzleSpeed > 0 ? distance / muzzleSpeed : 0;
    aimAt(target + Vec3{0, 0.5f * bulletDrop * t * t, 0});
}

bool Rifle::fire() {
    if (world().time() - lastShot_ < fireInterval) return false;
    lastShot_ = world().time();
    SceneObject* b = world().createObject("Bullet");
    b->setTag("Bullet");
    b->transform().setPosition(muzzlePosition());
    b->transform().setRotation(Quat::lookRotation(aimDirection()));
    auto* bullet = b->addComponent<Bullet>();
    bullet->damage = damage;
    bullet->hitForce = hitForce;
    bullet->speed = muzzleSpeed;
    bullet->gravity = bulletDrop;
    bullet->startPoint = muzzlePosition();
    bullet->velocity = aimDirection() * muzzleSpeed;
    bullet->shooter = Ref<SceneObject>(object().root());
    ++ShootingKit::of(world()).shotsFired;
    return true;
}

void Rifle::describe(TypeBuilder<Rifle>& d) {
    d.engine()
        .field("zoomFieldOfView", &Rifle::zoomFieldOfView)
        .field("normalFieldOfView", &Rifle::normalFieldOfView)
        .field("muzzleSpeed", &Rifle::muzzleSpeed)
        .field("bulletDrop", &Rifle::bulletDrop)
        .field("damage", &Rifle::damage)
        .field("hitForce", &Rifle::hitForce)
        .field("fireInterval", &Rifle::fireInterval)
        .field("muzzle", &Rifle::muzzle)
        .field("openSight", &Rifle::openSight);
    d.method("toggleZoom", &Rifle::toggleZoom)
        .method("zoomed", &Rifle::zoomed)
        .method("fire", &Rifle::fire)
        .method("aimAt", &Rifle::aimAt)
        .method("aimFor", &Rifle::aimFor);
}

// ------------------------------------------------------------------ weapon holder

void WeaponHolder::onEnabled() { ShootingKit::of(world()).setWeaponHolder(this); }

void WeaponHolder::addShootListener(Component& owner, std::function<void()> listener) {
    listeners_.push_back({Ref<Component>(&owner), std::move(listener)});
}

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
    auto heard = listeners_;  // a listener may add listeners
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
    if (velocity.sqrLength() == 0) velocity = transform().forward() * speed;
}

void Bullet::onFrame() {
    if (spent_) return;
    float dt = world().deltaTime();
    Vec3 from = transform().position();
    velocity.y -= gravity * dt;
    Vec3 to = from + velocity * dt;
    auto hits = Physics::of(world()).raycastAll(from, to);
    for (auto& hit : hits) {
        Collider* c = hit.collider;
        if (!c) continue;
        if (SceneObject* from = shooter.get(); from && (&c->object() == from || c->object().isDescendantOf(*from)))
            continue;  // the rifle's own holder
        ++hits_;
        if (auto* receiver = c->object().getComponent<HitReceiver>()) receiver->OnHit(hit, *this);
        if (hits_ >= maxHits) {
            spent_ = true;
            transform().setPosition(hit.point);
            world().destroy(&object());
            return;
        }
    }
    transform().setPosition(to);
    if (velocity.sqrLength() > 0) transform().setRotation(Quat::lookRotation(velocity));
    if (world().time() - startTime_ > lifetime) {
        spent_ = true;
        world().destroy(&object());
    }
}

void Bullet::describe(TypeBuilder<Bullet>& d) {
    d.engine()
        .field("damage", &Bullet::damage)
        .field("hitForce", &Bullet::hitForce)
        .field("speed", &Bullet::speed)
        .field("gravity", &Bullet::gravity)
        .field("lifetime", &Bullet::lifetime)
        .field("maxHits", &Bullet::maxHits)
        .field("startPoint", &Bullet::startPoint)
        .field("velocity", &Bullet::velocity)
        .internal("shooter", &Bullet::shooter);
}

// ------------------------------------------------------------------ hit receiver

void HitReceiver::OnHit(const RaycastHit& hit, Bullet& bullet) { impactEffects(hit, bullet); }

void HitReceiver::impactEffects(const RaycastHit& hit, Bullet& bullet) {
    if (Collider* c = hit.collider)
        if (Rigidbody* body = c->attachedRigidbody()) body->addImpulse(bullet.forward() * static_cast<float>(bullet.hitForce));
    if (!ShootingKit::of(world()).impactEffects) return;
    SceneObject* mark = world().createObject("Impact");
    mark->transform().setPosition(hit.point);
    auto* r = mark->addComponent<Renderer>();
    r->shape = Shape::Sphere;
    r->size = {0.15f, 0.15f, 0.15f};
    r->color = {0.35f, 0.3f, 0.25f, 1};
    r->castShadows = false;
    world().destroy(mark, 1.5);
}

void HitReceiver::describe(TypeBuilder<HitReceiver>& d) { d.engine().field("bodyPart", &HitReceiver::bodyPart); }

// ------------------------------------------------------------------ damage holder

bool DamageManager::applyDamage(int32_t damage, const Vec3& push, SceneObject* hitObject, float distance, int32_t bodyPart) {
    if (hitPoints <= 0) return true;
    lastPush = push;
    lastHitObject = Ref<SceneObject>(hitObject);
    lastDistance = distance;
    lastBodyPart = bodyPart;
    // held to the 32-bit range: a blow larger than the points left leaves the holder at the bottom
    // of it, never wrapped round to a healthy value
    const int64_t left = static_cast<int64_t>(hitPoints) - damage;
    hitPoints = static_cast<int32_t>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
    return hitPoints < 1;
}

void DamageManager::onFrame() {
    if (dead_ || hitPoints > 0) return;
    dead_ = true;
    die();
}

void DamageManager::die() {
    if (!deadBodies.empty()) {
        size_t pick = static_cast<size_t>(world().random().range(0, static_cast<int32_t>(deadBodies.size())));
        if (SceneObject* tmpl = deadBodies[pick].get()) {
            Transform& t = transform();
            SceneObject* body = world().instantiate(*tmpl, t.position(), t.rotation());
            // the replica takes the pose of the animal's parts, matched by name
            auto copyPose = [](auto& self, SceneObject& from, SceneObject& to) -> void {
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
            sceneFault("deadBodies[" + std::to_string(pick) + "]", "the replica is empty; none is placed");
        }
    }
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
        .internal("lastPush", &DamageManager::lastPush)
        .internal("lastHitObject", &DamageManager::lastHitObject)
        .internal("lastDistance", &DamageManager::lastDistance)
        .internal("lastBodyPart", &DamageManager::lastBodyPart);
    d.method("dead", &DamageManager::dead);
}

}  // namespace platform
