#pragma once

#include "machine/machine.h"

namespace zel {

// The virtual PC the viewer's platform services reach. The process entry attaches its one machine;
// each test attaches a fresh one.
void attach_machine(Machine* machine);
Machine& pc();

}  // namespace zel
