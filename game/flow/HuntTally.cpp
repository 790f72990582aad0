/*
 * Keeps a world's tally in a service that install adds on first use; of never creates one.
 */
#include "game/flow/HuntTally.h"

#include "platform/core/World.h"

namespace game {

namespace {
struct TallyService : platform::Service {
    std::unique_ptr<HuntTally> tally;
};
}  // namespace

HuntTally* HuntTally::of(platform::World& world) {
    TallyService* s = world.findService<TallyService>();
    return s ? s->tally.get() : nullptr;
}

void HuntTally::install(platform::World& world, std::unique_ptr<HuntTally> tally) {
    TallyService* s = world.findService<TallyService>();
    if (!s) s = &world.addService<TallyService>();
    // Installing again destroys the previous tally, so pointers from of() dangle.
    s->tally = std::move(tally);
}

}  // namespace game
