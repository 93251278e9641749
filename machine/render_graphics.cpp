#include "machine/render_graphics.h"

#include "machine/palette.h"
#include "machine/pixel_bytes.h"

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
      // Plane k gives bit k of each pixel's colour; the shifts stay inside each pixel's byte.
      put_pixel_bytes(to, kBitBytes[planes & 0xFF] | kBitBytes[planes >> 8 & 0xFF] << 1 |
                              kBitBytes[planes >> 16 & 0xFF] << 2 | kBitBytes[planes >> 24] << 3);
      to += kPixelsAByte;
    }
  }
  return out;
}

picture::IndexedImage cga_high_picture(const ColourMemory& memory, uint32_t on) {
  picture::IndexedImage out(kCgaRowBytes * 8, kCgaHeight, {0x000000, on});
  for (int y = 0; y < kCgaHeight; ++y) {
    const uint8_t* row = cga_row(memory, y);
    uint8_t* to = out.row(y);
    for (int column = 0; column < kCgaRowBytes; ++column) {
      put_pixel_bytes(to + column * kPixelsAByte, kBitBytes[row[column]]);
    }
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
