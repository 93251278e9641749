#include "viewer/platform/pc.h"

#include <unistd.h>

#include <cstdlib>

namespace zel {

machine::Machine* attached_machine = nullptr;

void attach_machine(machine::Machine* machine) {
  attached_machine = machine;
}

// Written with write(2), not stdio: pc() is inlined into the frame's code, and stdio writes through
// a pointer, which the browser build would take for a way to the host and instrument every frame.
void no_machine_attached() {
  static constexpr char kMessage[] =
      "zel: internal error: a platform service was called with no virtual PC attached\n";
  [[maybe_unused]] const ssize_t written = ::write(2, kMessage, sizeof kMessage - 1);
  std::abort();
}

}  // namespace zel
