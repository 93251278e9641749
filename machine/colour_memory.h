#pragma once

#include <array>
#include <cstdint>

// The 32 KiB of display memory at B800h: the cells of text mode 03h (character, then attribute,
// 80 by 25 from offset 0) and the two row banks of the CGA graphics modes (even rows from offset 0,
// odd rows from offset 2000h).
struct ColourMemory {
  static constexpr uint32_t kBase = 0xB8000;
  static constexpr uint32_t kSize = 0x8000;
  static constexpr uint16_t kOddBank = 0x2000;

  std::array<uint8_t, kSize> bytes{};
};
