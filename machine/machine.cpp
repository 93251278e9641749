#include "machine/machine.h"

#include <stdexcept>

// Keyboard BIOS: 00h waits for a key and takes it, 01h looks at the next key without taking it.
void Machine::int16(Regs& r) {
  switch (r.ah) {
    case 0x00:
      while (keyboard.empty()) {
        if (host == nullptr) throw std::logic_error("keyboard read with no key queued and no host");
        host->wait_for_key(*this);
        if (keyboard.empty())
          throw std::logic_error("the host queued no key while one was awaited");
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
