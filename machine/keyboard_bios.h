#pragma once

#include "machine/keyboard.h"
#include "machine/regs.h"

namespace zel::machine {

// INT 16h: 00h takes the next key, 01h looks at it without taking it (AX 0 when there is none).
// The machine has its host queue a key before a 00h call finds the buffer empty.
void keyboard_bios(Keyboard& keyboard, Regs& r);

}  // namespace zel::machine
