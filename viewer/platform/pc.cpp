#include "viewer/platform/pc.h"

#include <cstdio>
#include <cstdlib>

namespace zel {

machine::Machine* attached_machine = nullptr;

void attach_machine(machine::Machine* machine) {
  attached_machine = machine;
}

void no_machine_attached() {
  std::fputs("zel: internal error: a platform service was called with no virtual PC attached\n",
             stderr);
  std::abort();
}

}  // namespace zel
