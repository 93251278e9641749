#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace zel::machine {

// Eight pixels of a display byte as eight bytes, the leftmost (bit 7) first: the renderers' way
// from packed bits to a picture's row with one step a display byte instead of one a pixel.
constexpr int kPixelsAByte = 8;

// Where the k-th byte in memory of a 64-bit word sits in its value.
constexpr int memory_byte_shift(int k) {
  return 8 * (std::endian::native == std::endian::little ? k : kPixelsAByte - 1 - k);
}

// Entry b holds bit 7 - k of b as the value (0 or 1) of its k-th byte in memory.
inline constexpr std::array<uint64_t, 256> kBitBytes = [] {
  std::array<uint64_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    for (int k = 0; k < kPixelsAByte; ++k) {
      if (b >> (kPixelsAByte - 1 - k) & 1) table[b] |= uint64_t{1} << memory_byte_shift(k);
    }
  }
  return table;
}();

// A byte value in every byte of a word.
constexpr uint64_t in_every_byte(uint8_t value) {
  return 0x0101010101010101u * value;
}

// The eight pixels of a word of kBitBytes (or of several such words, shifted within their bytes)
// into a picture's row.
inline void put_pixel_bytes(uint8_t* to, uint64_t pixels) {
  std::memcpy(to, &pixels, sizeof pixels);
}

}  // namespace zel::machine
