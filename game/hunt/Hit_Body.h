// The hit receiver on an animal's body colliders: turns a bullet's hit into damage for the
// animal's damage holder, then lets the kit add its impact effects.
#pragma once

#include "platform/kit/Kit.h"

namespace game {

class AnimalAI;

class Hit_Body : public platform::HitReceiver {
public:
    float DamageMult = 1.0f;
    platform::Ref<platform::DamageManager> damageManage;
    platform::Ref<AnimalAI> animalAI;

    void onStart() override;
    /// The damage a bullet does here: its damage value times `DamageMult`, truncated.
    int32_t damageFrom(const platform::Bullet& bullet) const;
    /// Damage to the living animal; once it has died its parts take a bullet as plain flesh
    /// (no damage, no wound shown, nothing scored).
    void OnHit(const platform::RaycastHit& hit, platform::Bullet& bullet) override;
    static void describe(platform::TypeBuilder<Hit_Body>& d);
};

}  // namespace game
