#pragma once

#include <cstdint>

#include "machine/regs.h"
#include "viewer/platform/pc.h"

namespace zel {

// The keyboard (16h) and the mouse (33h): the interrupts that can wait on the host.
void int86_input(int number, machine::Regs& r);

// A software interrupt: 10h video BIOS (and the Hercules extension), 16h keyboard, 33h mouse.
// 10h, the only one a frame calls, goes straight to the video BIOS, so a frame calls no code that
// can reach the host (the browser build instruments all such code to suspend it, at a cost).
inline void int86(int number, machine::Regs& r) {
  if (number == 0x10) {
    pc().int10(r);
    return;
  }
  int86_input(number, r);
}

// Ends the program with an exit status (throws ProgramExit, which the process entry catches).
[[noreturn]] void exit(int status);

}  // namespace zel
