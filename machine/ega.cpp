#include "machine/ega.h"

namespace zel::machine {

void Ega::reset() {
  sequencer_.reset();
  graphics_.reset();
  memory_.clear();
}

}  // namespace zel::machine
