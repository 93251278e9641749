#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <zlib.h>

#include "picture/display_shape.h"
#include "picture/indexed_image.h"

namespace zel::picture {

struct PngOptions {
  // A pHYs chunk with this pixel shape, for a native picture that viewers should stretch.
  std::optional<PixelAspect> aspect;
  // Measured on a view of the densest model in every adapter at 1280x960 (BM_PngBytes in
  // bench/render_bench.cpp): level 1 is two and a half times as fast as zlib's default level 6
  // for files a quarter larger, and against run-length matching (Z_RLE) it is as fast and a third
  // smaller.
  int deflate_level = 1;
  int deflate_strategy = Z_DEFAULT_STRATEGY;
};

// The image as a palette PNG of the fewest bits a pixel its palette needs (1, 2, 4 or 8). The
// palette has at most 256 colours.
std::vector<uint8_t> encode_png(const IndexedImage& image, const PngOptions& options = {});

// The PNG bytes of display_shape(native, size), encode_png's to the byte, without the picture
// being made: each distinct row is made and packed once, and written again for the rows that
// repeat it.
std::vector<uint8_t> encode_display_shaped_png(const IndexedImage& native, Size size,
                                               const PngOptions& options = {});

// Encodes and writes the image with write_file_atomically. On failure returns false and says why
// (without the path).
bool write_png_file(const std::string& path, const IndexedImage& image, const PngOptions& options,
                    std::string& reason);

}  // namespace zel::picture
