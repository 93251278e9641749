#include "machine/render_graphics.h"

#include "machine/palette.h"

namespace zel::machine {

namespace {

constexpr int kCgaHeight = 200;
constexpr int kCgaRowBytes = ColourMemory::kCgaRowBytes;

const uint8_t* cga_row(const ColourMemory& memory, int y) {
  return &memory.bytes[ColourMemory::cga_row(y)];
}

}  // namespace

picture::IndexedImage ega_picture(const Ega& ega, int page) {
  picture::IndexedImage out(Ega::kWidth, Ega::kHeight, {kPalette.begin(), kPalette.end()});
  const uint16_t start = page == 0 ? 0 : Ega::kSecondPage;
  for (int y = 0; y < Ega::kHeight; ++y) {
    uint8_t* to = out.row(y);
    for (int column = 0; column < Ega::kRowBytes; ++column) {
      const uint32_t planes =
          ega.planes_at(static_cast<uint16_t>(start + y * Ega::kRowBytes + column));
      for (int bit = 0; bit < 8; ++bit) {
        const uint32_t lanes = planes >> (7 - bit);
        *to++ = static_cast<uint8_t>((lanes & 1) | (lanes >> 7 & 2) | (lanes >> 14 & 4) |
                                     (lanes >> 21 & 8));
      }
    }
  }
  return out;
}

picture::IndexedImage cga_high_picture(const ColourMemory& memory, uint32_t on) {
  picture::IndexedImage out(kCgaRowBytes * 8, kCgaHeight, {0x000000, on});
  for (int y = 0; y < kCgaHeight; ++y) {
    const uint8_t* row = cga_row(memory, y);
    uint8_t* to = out.row(y);
    for (int x = 0; x < out.width; ++x) to[x] = row[x / 8] >> (7 - x % 8) & 1;
  }
  return out;
}

picture::IndexedImage cga_low_picture(const ColourMemory& memory) {
  picture::IndexedImage out(kCgaRowBytes * 4, kCgaHeight,
                            {kCgaLowPalette.begin(), kCgaLowPalette.end()});
  for (int y = 0; y < kCgaHeight; ++y) {
    const uint8_t* row = cga_row(memory, y);
    uint8_t* to = out.row(y);
    for (int x = 0; x < out.width; ++x) to[x] = row[x / 4] >> (6 - 2 * (x % 4)) & 3;
  }
  return out;
}

picture::IndexedImage hercules_picture(const HerculesExtension& herc, uint32_t on) {
  picture::IndexedImage out(HerculesExtension::kWidth, HerculesExtension::kHeight, {0x000000, on});
  const int page = herc.display_page();
  for (int y = 0; y < HerculesExtension::kHeight; ++y) {
    uint8_t* to = out.row(y);
    for (int x = 0; x < HerculesExtension::kWidth; ++x) to[x] = herc.pixel(page, x, y) ? 1 : 0;
  }
  return out;
}

}  // namespace zel::machine
