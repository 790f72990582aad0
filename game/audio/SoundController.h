// Silences the whole game while its object is active.
#pragma once

#include "platform/core/Describe.h"

namespace game {

/// Silences every audio source of the game while it is enabled; resuming is unconditional.
class SoundController : public platform::Component {
public:
    void onEnabled() override;
    void onDisabled() override;
    static void describe(platform::TypeBuilder<SoundController>&) {}
};

}  // namespace game
