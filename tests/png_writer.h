#pragma once

#include <optional>
#include <string>

#include "tests/rgb_image.h"

namespace zel_test {

// Writes an RGB image as an 8-bit RGB PNG file. On failure returns false and says why.
bool write_png(const std::string& path, const zel_test::Image& image, std::string& error);

// Reads a PNG file of any colour type into an RGB image (alpha dropped). On failure returns nothing
// and says why.
std::optional<zel_test::Image> read_png(const std::string& path, std::string& error);

}  // namespace zel_test
