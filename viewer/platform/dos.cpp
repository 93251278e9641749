#include "viewer/platform/dos.h"

#include <stdexcept>
#include <string>

#include "machine/program_exit.h"
#include "viewer/platform/pc.h"

namespace zel {

void int86_input(int number, machine::Regs& r) {
  switch (number) {
    case 0x16:
      pc().int16(r);
      break;
    case 0x33:
      pc().int33(r);
      break;
    default:
      // Nothing else is resident on this PC; calling it is a fault of the caller.
      throw std::logic_error("int86: no handler for interrupt " + std::to_string(number));
  }
}

void exit(int status) {
  throw machine::ProgramExit{status};
}

}  // namespace zel
