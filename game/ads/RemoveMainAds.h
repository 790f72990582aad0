// A hook placed on scene objects that changes no advertising state: its handlers for becoming
// active for the first time and for becoming inactive do nothing.
#pragma once

#include "platform/core/Describe.h"

namespace game {

class RemoveMainAds : public platform::Component {
public:
    void onCreated() override {}
    void onDisabled() override {}
    static void describe(platform::TypeBuilder<RemoveMainAds>&) {}
};

}  // namespace game
