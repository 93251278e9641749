#pragma once

#include <cstdint>

namespace zel::machine {

// The registers of a software interrupt call, as the BIOS and the mouse driver see them: the byte
// halves of AX, BX, CX and DX, and the 16-bit SI, DI and BP.
struct Regs {
  uint8_t al = 0, ah = 0, bl = 0, bh = 0, cl = 0, ch = 0, dl = 0, dh = 0;
  uint16_t si = 0, di = 0, bp = 0;

  uint16_t ax() const { return static_cast<uint16_t>(ah << 8 | al); }
  uint16_t bx() const { return static_cast<uint16_t>(bh << 8 | bl); }
  uint16_t cx() const { return static_cast<uint16_t>(ch << 8 | cl); }
  uint16_t dx() const { return static_cast<uint16_t>(dh << 8 | dl); }
  void set_ax(uint16_t v) { split(v, al, ah); }
  void set_bx(uint16_t v) { split(v, bl, bh); }
  void set_cx(uint16_t v) { split(v, cl, ch); }
  void set_dx(uint16_t v) { split(v, dl, dh); }

 private:
  static void split(uint16_t v, uint8_t& low, uint8_t& high) {
    low = static_cast<uint8_t>(v);
    high = static_cast<uint8_t>(v >> 8);
  }
};

}  // namespace zel::machine
