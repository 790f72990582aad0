// The driver's commands for the shooting kit and the physics events: fire, shoot, kill,
// contact and trigger.
#pragma once

namespace hunt {

class Driver;
void registerKitCommands(Driver& driver);

}  // namespace hunt
