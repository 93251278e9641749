#pragma once

#include <cstdint>

#include "viewer/platform/pc.h"

namespace zel {

// Display memory by segment and offset, and the adapter's I/O ports, as the raster routines reach
// them. Kept inline: they sit in the per-pixel path.
inline uint8_t peekb(uint16_t segment, uint16_t offset) {
  return pc().read_byte(segment, offset);
}
inline void pokeb(uint16_t segment, uint16_t offset, uint8_t value) {
  pc().write_byte(segment, offset, value);
}
inline uint16_t peek(uint16_t segment, uint16_t offset) {
  return pc().read_word(segment, offset);
}
inline void poke(uint16_t segment, uint16_t offset, uint16_t value) {
  pc().write_word(segment, offset, value);
}
// A 16-bit OUT: the register index in the low byte, the value in the high byte.
inline void outpw(uint16_t port, uint16_t value) {
  pc().out_word(port, value);
}

}  // namespace zel
