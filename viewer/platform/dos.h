#pragma once

#include <cstdint>

#include "machine/regs.h"

namespace zel {

// A software interrupt: 10h video BIOS (and the Hercules extension), 16h keyboard, 33h mouse.
void int86(int number, machine::Regs& r);

// Ends the program with an exit status (throws ProgramExit, which the process entry catches).
[[noreturn]] void exit(int status);

}  // namespace zel
