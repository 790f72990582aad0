/*
 * Plays out a bullet's strike on a collider as a push, an impact event and a short-lived sounding
 * object, with hit receivers passing their own sound into the same routine that serves any other
 * caller.
 */
#include "platform/kit/HitReceiver.h"

#include <algorithm>
#include <utility>

#include "platform/audio/AudioSource.h"
#include "platform/kit/Bullet.h"
#include "platform/kit/Internal.h"
#include "platform/kit/ShootingKit.h"

namespace platform {

void kit_internal::strike(World& world, const RaycastHit& hit, Bullet& bullet, const AudioClip* sound, bool body) {
    if (Collider* c = hit.collider)
        if (Rigidbody* rb = c->attachedRigidbody())
            rb->addImpulse(bullet.forward() * static_cast<float>(bullet.hitForce));
    ShootingKit& kit = ShootingKit::of(world);
    ShotEvent e;
    e.kind = ShotEvent::Kind::Impact;
    e.point = hit.point;
    e.direction = hit.normal;
    e.object = Ref<SceneObject>(hit.object());
    e.body = body;
    // Reported before the impactEffects check, so the event goes out even when no mark is made.
    kit.report(std::move(e), world);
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
        // Keeps the mark until its sound has ended: a 3 s clip gives 3.1 s, a 1 s clip stays at
        // 1.5.
        lifetime = std::max(lifetime, static_cast<double>(sound->length()) + 0.1);
    }
    world.destroy(mark, lifetime);
}

// Leaves `body` at its default of true, so an override that wants a plain impact must call
// impactEffects itself.
void HitReceiver::OnHit(const RaycastHit& hit, Bullet& bullet) { impactEffects(hit, bullet); }

void HitReceiver::impactEffects(const RaycastHit& hit, Bullet& bullet, bool body) {
    kit_internal::strike(world(), hit, bullet, impactSound, body);
}

void HitReceiver::describe(TypeBuilder<HitReceiver>& d) {
    d.engine().field("bodyPart", &HitReceiver::bodyPart).field("impactSound", &HitReceiver::impactSound);
}

}  // namespace platform
