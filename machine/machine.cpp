#include "machine/machine.h"

#include <stdexcept>

#include "machine/keyboard_bios.h"

namespace zel::machine {

void Machine::int16(Regs& r) {
  if (r.ah == 0x00 && keyboard.empty()) {
    // Nothing can ever arrive without a host.
    if (host == nullptr) throw std::logic_error("keyboard read with no key queued and no host");
    host->wait_for_key(*this);
  }
  keyboard_bios(keyboard, r);
}

void Machine::int33(Regs& r) {
  // The host feeds a read just before it happens, and follows the pointer the program moves.
  const uint16_t function = r.ax();
  if (MouseDriver::changes_picture(function)) ++generation;
  if (host != nullptr && function == 0x03) host->before_button_read(*this);
  if (host != nullptr && function == 0x0B) host->before_motion_read(*this);
  mouse.call(r);
  if (host != nullptr && function == 0x04) host->pointer_set(*this, mouse.x(), mouse.y());
}

}  // namespace zel::machine
