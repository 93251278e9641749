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

Image rgb_of(const picture::IndexedImage& picture) {
  Image out;
  out.resize(picture.width, picture.height);
  uint8_t* to = out.rgb.data();
  for (const uint8_t index : picture.pixels) {
    const uint32_t colour = picture.palette[index];
    *to++ = static_cast<uint8_t>(colour >> 16);
    *to++ = static_cast<uint8_t>(colour >> 8);
    *to++ = static_cast<uint8_t>(colour);
  }
  return out;
}

void render_ega(const Ega& ega, int page, Image& out) {
  out = rgb_of(ega_picture(ega, page));
}

void render_cga_high(const ColourMemory& memory, Image& out, uint32_t on) {
  out = rgb_of(cga_high_picture(memory, on));
}

void render_cga_low(const ColourMemory& memory, Image& out) {
  out = rgb_of(cga_low_picture(memory));
}

void render_hercules(const HerculesExtension& herc, Image& out, uint32_t on) {
  out = rgb_of(hercules_picture(herc, on));
}

}  // namespace zel::machine
