/*
 * Answers the hunt's tally from the live roster and score overlay, looked up afresh on each call,
 * so no pointer kept here can outlast a scene.
 */
#include "game/extras/ScoreTally.h"

#include "game/extras/ScoreManager.h"
#include "game/flow/HuntTally.h"
#include "game/hunt/AnimalManager.h"
#include "platform/core/World.h"

namespace game {

namespace {

// the first active score overlay of the scene: the one the kills go to
ScoreManager* activeScore(platform::World& world) {
    ScoreManager* score = nullptr;
    world.forEachObject([&](platform::SceneObject& o) {
        // The visitor returns nothing and so cannot end the walk; testing score first keeps a
        // later overlay from replacing the first match.
        if (score || !o.activeInHierarchy()) return;
        if (auto* s = o.getComponent<ScoreManager>(); s && s->isActiveAndEnabled()) score = s;
    });
    return score;
}

class ScoreTally final : public HuntTally {
public:
    HuntTotals totals(platform::World& world) const override {
        HuntTotals t;
        if (const AnimalManager* roster = AnimalManager::_instance.get()) t.kills = roster->counter;
        // Without an active overlay, scored stays false and score and bestDistance stay 0, while
        // kills still holds the roster's count.
        if (const ScoreManager* score = activeScore(world)) {
            t.scored = true;
            t.score = score->Score;
            t.bestDistance = score->BestDistance;
        }
        return t;
    }
    bool scoreKill(platform::World& world, int32_t value, float distance, int32_t bodyPart) override {
        ScoreManager* score = activeScore(world);
        if (score) score->AddScore(value, distance, bodyPart);
        return score != nullptr;
    }
};

}  // namespace

void installScoreTally(platform::World& world) { HuntTally::install(world, std::make_unique<ScoreTally>()); }

}  // namespace game
