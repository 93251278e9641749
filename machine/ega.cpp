#include "machine/ega.h"

namespace zel::machine {

// Out of line and cold: the register writes stay inline and fold when nothing records.
[[gnu::cold]] void Ega::record_port(uint16_t port, uint16_t value, bool word) {
  port_writes.push_back({port, value, word});
}

void Ega::reset() {
  sequencer_.reset();
  graphics_.reset();
  memory_.clear();
}

}  // namespace zel::machine
