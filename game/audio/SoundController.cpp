#include "game/audio/SoundController.h"

#include "platform/core/World.h"

namespace game {

void SoundController::onEnabled() { world().audio().setListenerPaused(true); }

void SoundController::onDisabled() { world().audio().setListenerPaused(false); }

}  // namespace game
