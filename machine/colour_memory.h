#pragma once

#include <array>
#include <cstdint>

#include "machine/video_modes.h"

namespace zel::machine {

// The 32 KiB of display memory at B800h: the cells of text mode 03h (character, then attribute,
// 80 by 25 from offset 0) and the two row banks of the CGA graphics modes (even rows from offset 0,
// odd rows from offset 2000h).
struct ColourMemory {
  static constexpr uint32_t kBase = uint32_t{kColourSegment} << 4;
  static constexpr uint32_t kSize = 0x8000;
  static constexpr uint16_t kOddBank = 0x2000;
  static constexpr int kCgaRowBytes = 80;

  // Offset of the first byte of CGA pixel row y: even rows in the bank at 0, odd rows in the bank
  // at 2000h, 80 bytes a row in each.
  static constexpr uint16_t cga_row(int y) {
    return static_cast<uint16_t>((y & 1) * kOddBank + (y >> 1) * kCgaRowBytes);
  }

  std::array<uint8_t, kSize> bytes{};
};

// One write into the colour memory, by linear address.
struct ColourWrite {
  uint32_t address = 0;
  uint8_t value = 0;
  bool operator==(const ColourWrite&) const = default;
};

}  // namespace zel::machine
