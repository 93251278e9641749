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
  // Measured on views of the densest model in every adapter (bench/render_bench.cpp): run-length
  // matching at level 1 writes these mostly black pictures several times faster than zlib's
  // default and about as small.
  int deflate_level = 1;
  int deflate_strategy = Z_RLE;
};

// The image as a palette PNG of the fewest bits a pixel its palette needs (1, 2, 4 or 8). The
// palette has at most 256 colours.
std::vector<uint8_t> encode_png(const IndexedImage& image, const PngOptions& options = {});

// Encodes and writes the image with write_file_atomically. On failure returns false and says why
// (without the path).
bool write_png_file(const std::string& path, const IndexedImage& image, const PngOptions& options,
                    std::string& reason);

}  // namespace zel::picture
