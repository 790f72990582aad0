#include "game/hunt/Hit_Body.h"

#include <climits>
#include <cmath>

#include "game/hunt/AnimalAI.h"

namespace game {

void Hit_Body::onStart() {
    // the animal's top object carries the holder; it is found first, root first
    if (!damageManage)
        damageManage =
            platform::Ref<platform::DamageManager>(object().root()->getComponentInChildren<platform::DamageManager>());
}

int32_t Hit_Body::damageFrom(const platform::Bullet& bullet) const {
    // in whole points, held to the range of the hit points (a NaN does nothing)
    const float product = std::trunc(DamageMult * static_cast<float>(bullet.damage));
    return product >= 2147483648.0f   ? INT32_MAX
           : product < -2147483648.0f ? INT32_MIN
           : product == product       ? static_cast<int32_t>(product)
                                      : 0;
}

void Hit_Body::OnHit(const platform::RaycastHit& hit, platform::Bullet& bullet) {
    platform::Vec3 start = bullet.startPoint;
    platform::Vec3 point = hit.point;
    platform::DamageManager* holder = damageManage.get();
    if (holder && (holder->hitPoints <= 0 || holder->dead())) {
        // a dead animal's body stops the bullet as flesh: no damage, no wound, no score
        impactEffects(hit, bullet, false);
        return;
    }
    if (holder) {
        const int32_t damage = damageFrom(bullet);
        platform::Vec3 push = bullet.forward() * static_cast<float>(bullet.hitForce);
        float distance = platform::Vec3::distance(start, point);  // the straight line, not the path flown
        holder->applyDamage(damage, push, &object(), distance, bodyPart);
    }
    HitReceiver::OnHit(hit, bullet);
}

void Hit_Body::describe(platform::TypeBuilder<Hit_Body>& d) {
    d.base<platform::HitReceiver>()
        .field("DamageMult", &Hit_Body::DamageMult)
        .field("damageManage", &Hit_Body::damageManage)
        .field("animalAI", &Hit_Body::animalAI);
}

}  // namespace game
