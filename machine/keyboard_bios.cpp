#include "machine/machine.h"

#include <stdexcept>

// Keyboard BIOS: 00h waits for a key and takes it, 01h looks at the next key without taking it.
void Machine::int16(Regs& r) {
  switch (r.ah) {
    case 0x00:
      if (keyboard.empty()) {
        // Nothing can ever arrive without a host; a host that returns without a key is faulty.
        if (host == nullptr) throw std::logic_error("keyboard read with no key queued and no host");
        host->wait_for_key(*this);
        if (keyboard.empty())
          throw std::logic_error("the host returned from a key wait with no key");
      }
      r.set_ax(keyboard.pop());
      break;
    case 0x01:
      r.set_ax(keyboard.empty() ? 0 : keyboard.front());
      break;
    default:
      break;
  }
}
