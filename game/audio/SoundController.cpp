/*
 * Pauses the audio listener of its world when enabled and unpauses it when disabled, without
 * remembering the earlier state.
 */
#include "game/audio/SoundController.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"

namespace game {

void SoundController::onEnabled() { platform::AudioSystem::of(world()).setListenerPaused(true); }

void SoundController::onDisabled() { platform::AudioSystem::of(world()).setListenerPaused(false); }

}  // namespace game
