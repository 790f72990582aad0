/*
 * Answers a death reported by the shooting kit in three steps: it scores the kill, hides the
 * living body and calls Dead on the animal's AnimalAI. A step that finds nothing to act on does
 * not hold up the next.
 */
#include "game/hunt/DeathHandOff.h"

#include "game/flow/HuntTally.h"
#include "game/hunt/AnimalAI.h"
#include "platform/core/Renderer.h"
#include "platform/kit/Kit.h"

namespace game {

void handOffDeath(platform::DamageManager& holder) {
    platform::SceneObject& animal = holder.object();
    // the kill goes to the first active score overlay of the scene, if it has one
    if (HuntTally* tally = HuntTally::of(holder.world()))
        tally->scoreKill(holder.world(), holder.scoreValue, holder.lastDistance, holder.lastBodyPart);
    // Children count from 0, so this is the second one. Only its renderer is switched off; the
    // object stays active.
    if (platform::SceneObject* body = animal.child(1)) {
        if (auto* r = body->getComponent<platform::Renderer>()) r->setEnabled(false);
        else holder.sceneFault("child 1", "the living body's part has no renderer to switch off");
    } else {
        holder.sceneFault("child 1", "the animal has no second child carrying its body; nothing is hidden");
    }
    if (auto* ai = animal.getComponent<AnimalAI>()) ai->Dead();
}

void installDeathHandOff(platform::World& world) { platform::ShootingKit::of(world).setDeathHandler(handOffDeath); }

}  // namespace game
