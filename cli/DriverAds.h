// The driver's commands and conditions for the simulated ad network and the ad controller.
#pragma once

namespace hunt {

class Driver;
void registerAdCommands(Driver& driver);

}  // namespace hunt
