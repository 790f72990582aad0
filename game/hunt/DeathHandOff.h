// What the game does when the kit's damage holder finds a target's hit points used up: report
// the kill to the score overlay, hide the living body, and tell the animal it is dead.
#pragma once

namespace platform {
class World;
class DamageManager;
}  // namespace platform

namespace game {

void handOffDeath(platform::DamageManager& holder);
/// Tell the world's shooting kit to hand deaths to `handOffDeath`.
void installDeathHandOff(platform::World& world);

}  // namespace game
