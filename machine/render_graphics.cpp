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

void render_ega(const Ega& ega, int page, Image& out) {
  out.resize(Ega::kWidth, Ega::kHeight);
  const uint16_t start = page == 0 ? 0 : Ega::kSecondPage;
  for (int y = 0; y < Ega::kHeight; ++y) {
    for (int column = 0; column < Ega::kRowBytes; ++column) {
      const uint32_t planes =
          ega.planes_at(static_cast<uint16_t>(start + y * Ega::kRowBytes + column));
      for (int bit = 0; bit < 8; ++bit) {
        const uint32_t lanes = planes >> (7 - bit);
        const int colour = (lanes & 1) | (lanes >> 7 & 2) | (lanes >> 14 & 4) | (lanes >> 21 & 8);
        out.set(column * 8 + bit, y, kPalette[colour]);
      }
    }
  }
}

void render_cga_high(const ColourMemory& memory, Image& out) {
  out.resize(kCgaRowBytes * 8, kCgaHeight);
  for (int y = 0; y < kCgaHeight; ++y) {
    const uint8_t* row = cga_row(memory, y);
    for (int x = 0; x < out.width; ++x) {
      if (row[x / 8] & (0x80 >> (x % 8))) out.set(x, y, 0xFFFFFF);
    }
  }
}

void render_cga_low(const ColourMemory& memory, Image& out) {
  out.resize(kCgaRowBytes * 4, kCgaHeight);
  for (int y = 0; y < kCgaHeight; ++y) {
    const uint8_t* row = cga_row(memory, y);
    for (int x = 0; x < out.width; ++x) {
      const int colour = row[x / 4] >> (6 - 2 * (x % 4)) & 3;
      out.set(x, y, kCgaLowPalette[colour]);
    }
  }
}

void render_hercules(const HerculesExtension& herc, Image& out) {
  out.resize(HerculesExtension::kWidth, HerculesExtension::kHeight);
  const int page = herc.display_page();
  for (int y = 0; y < HerculesExtension::kHeight; ++y) {
    for (int x = 0; x < HerculesExtension::kWidth; ++x) {
      if (herc.pixel(page, x, y)) out.set(x, y, 0xFFFFFF);
    }
  }
}

}  // namespace zel::machine
