#include "viewer/platform/pc.h"

#include <cstdio>
#include <cstdlib>

namespace zel {

namespace {
Machine* attached = nullptr;
}  // namespace

void attach_machine(Machine* machine) {
  attached = machine;
}

Machine& pc() {
  if (attached == nullptr) {
    std::fputs("zel: internal error: a platform service was called with no virtual PC attached\n",
               stderr);
    std::abort();
  }
  return *attached;
}

}  // namespace zel
