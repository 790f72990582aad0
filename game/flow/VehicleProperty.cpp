/*
 * Registers the record's price, name and object reference with the platform under fixed field
 * names.
 */
#include "game/flow/VehicleProperty.h"

namespace game {

void VehicleProperty::describe(platform::TypeBuilder<VehicleProperty>& d) {
    d.field("Price", &VehicleProperty::Price)
        .field("Name", &VehicleProperty::Name)
        .field("properties", &VehicleProperty::properties);
}

}  // namespace game
