// The driver's commands and conditions on objects themselves: put one somewhere, turn it, scale
// it, destroy it; read where it is, how it is turned, what its clip player plays and how often its
// audio source has started.
#pragma once

namespace hunt {

class Driver;
void registerObjectCommands(Driver& driver);

}  // namespace hunt
