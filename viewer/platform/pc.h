#pragma once

#include "machine/machine.h"

namespace zel {

// The virtual PC the viewer's platform services reach. The process entry attaches its one machine;
// each test attaches a fresh one.
void attach_machine(machine::Machine* machine);

// Set by attach_machine. pc() sits in the per-pixel path, so it is inline and its report is not.
extern machine::Machine* attached_machine;
[[noreturn, gnu::cold]] void no_machine_attached();

inline machine::Machine& pc() {
  if (attached_machine == nullptr) [[unlikely]]
    no_machine_attached();
  return *attached_machine;
}

}  // namespace zel
