#include "machine/keyboard_bios.h"

#include <stdexcept>

namespace zel::machine {

void keyboard_bios(Keyboard& keyboard, Regs& r) {
  switch (r.ah) {
    case 0x00:
      if (keyboard.empty()) throw std::logic_error("the host returned from a key wait with no key");
      r.set_ax(keyboard.pop());
      break;
    case 0x01:
      r.set_ax(keyboard.empty() ? 0 : keyboard.front());
      break;
    default:
      break;
  }
}

}  // namespace zel::machine
