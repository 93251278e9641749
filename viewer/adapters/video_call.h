#pragma once

#include <cstdint>

#include "viewer/platform/dos.h"

namespace zel {

// An INT 10h call that loads AH and AL only.
inline void video_call(uint8_t ah, uint8_t al = 0) {
  machine::Regs r;
  r.ah = ah;
  r.al = al;
  int86(0x10, r);
}

}  // namespace zel
