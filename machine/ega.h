#pragma once

#include <cstdint>

// The EGA in video mode 10h: four 64 KiB bit planes behind segment A000h, one latch per plane, the
// sequencer's map mask and the graphics controller's function select and bit mask. Write mode 0
// with set/reset disabled is the only write mode modelled.
class Ega {
 public:
  static constexpr uint32_t kBase = 0xA0000;
  static constexpr uint32_t kPlaneSize = 0x10000;

  // A processor read of display memory at A000h:address: loads the four latches.
  uint8_t read(uint16_t address);
  // A processor write: combines value with the latches as the registers say.
  void write(uint16_t address, uint8_t value);
  // A 16-bit OUT to the sequencer (3C4h) or graphics controller (3CEh): index low, value high.
  void out_word(uint16_t port, uint16_t value);
  void out_byte(uint16_t port, uint8_t value);
  // What the BIOS mode set does: all planes cleared, registers in the default write state.
  void reset();

  // For the renderer and for tests: plane p's byte at address, without touching the latches.
  uint8_t plane_byte(int plane, uint16_t address) const;
  uint8_t latch(int plane) const;
  uint8_t map_mask() const;
  uint8_t function_select() const;
  uint8_t bit_mask() const;
};
