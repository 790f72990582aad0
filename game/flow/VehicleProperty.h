// The record of one entry of the menu's animal showcase.
#pragma once

#include <string>

#include "platform/core/Describe.h"

namespace game {

/// The record of one showcase entry: its name is what the showcase label shows.
class VehicleProperty : public platform::Component {
public:
    int32_t Price = 0;
    std::string Name;
    platform::Ref<platform::SceneObject> properties;
    static void describe(platform::TypeBuilder<VehicleProperty>& d);
};

}  // namespace game
