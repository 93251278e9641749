#pragma once

// Pictures in RGB for the tests: what a PNG file holds, compared pixel by pixel with the display.
// The program itself has one image type, picture::IndexedImage; this is its colours spelt out.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "machine/colour_memory.h"
#include "machine/ega.h"
#include "machine/hercules.h"
#include "machine/render_graphics.h"
#include "machine/renderer.h"
#include "picture/indexed_image.h"

namespace zel_test {

// An RGB picture, 3 bytes a pixel, rows top to bottom.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;

  Image() = default;
  // The indexed picture in the colours of its palette.
  Image(const zel::picture::IndexedImage& picture)  // NOLINT: converts as a value would
      : width(picture.width), height(picture.height), rgb(zel::picture::rgb_bytes(picture)) {}

  void resize(int w, int h) {
    width = w;
    height = h;
    rgb.assign(static_cast<size_t>(w) * h * 3, 0);
  }
  // 0xRRGGBB of pixel (x, y).
  uint32_t at(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
  }
  void set(int x, int y, uint32_t colour) {
    uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    p[0] = static_cast<uint8_t>(colour >> 16);
    p[1] = static_cast<uint8_t>(colour >> 8);
    p[2] = static_cast<uint8_t>(colour);
  }
};

// The visible display in RGB, as a person sees it.
inline Image render_display(const zel::machine::Machine& m,
                            const zel::machine::Overlay& overlay = {}) {
  return zel::machine::render_indexed(m, overlay);
}

// One page or bank of an adapter in RGB, at the mode's own size.
inline void render_ega(const zel::machine::Ega& ega, int page, Image& out) {
  out = zel::machine::ega_picture(ega, page);
}
inline void render_cga_high(const zel::machine::ColourMemory& memory, Image& out,
                            uint32_t on = zel::machine::kWhiteOn) {
  out = zel::machine::cga_high_picture(memory, on);
}
inline void render_cga_low(const zel::machine::ColourMemory& memory, Image& out) {
  out = zel::machine::cga_low_picture(memory);
}
inline void render_hercules(const zel::machine::HerculesExtension& herc, Image& out,
                            uint32_t on = zel::machine::kWhiteOn) {
  out = zel::machine::hercules_picture(herc, on);
}

}  // namespace zel_test
