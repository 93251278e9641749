#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace zel::picture {

// A picture of palette indices, one byte a pixel, rows top to bottom, with its palette as 0xRRGGBB.
// Every index is below palette.size().
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  std::vector<uint32_t> palette;

  IndexedImage() = default;
  IndexedImage(int w, int h, std::vector<uint32_t> colours)
      : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0), palette(std::move(colours)) {}

  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // 0xRRGGBB of pixel (x, y).
  uint32_t colour_at(int x, int y) const { return palette[at(x, y)]; }
  void set(int x, int y, uint8_t index) { pixels[static_cast<size_t>(y) * width + x] = index; }
  const uint8_t* row(int y) const { return &pixels[static_cast<size_t>(y) * width]; }
  uint8_t* row(int y) { return &pixels[static_cast<size_t>(y) * width]; }
};

// The picture in the colours of its palette: 3 bytes a pixel (red, green, blue), rows top to
// bottom, as a window or a canvas takes it.
inline std::vector<uint8_t> rgb_bytes(const IndexedImage& picture) {
  std::vector<uint8_t> rgb(picture.pixels.size() * 3);
  uint8_t* to = rgb.data();
  for (const uint8_t index : picture.pixels) {
    const uint32_t colour = picture.palette[index];
    *to++ = static_cast<uint8_t>(colour >> 16);
    *to++ = static_cast<uint8_t>(colour >> 8);
    *to++ = static_cast<uint8_t>(colour);
  }
  return rgb;
}

}  // namespace zel::picture
