#pragma once

#include <optional>
#include <string>

#include "machine/image.h"

namespace zel::host {

// Writes an RGB image as an 8-bit RGB PNG file. On failure returns false and says why.
bool write_png(const std::string& path, const machine::Image& image, std::string& error);

// Reads a PNG file of any colour type into an RGB image (alpha dropped). On failure returns nothing
// and says why.
std::optional<machine::Image> read_png(const std::string& path, std::string& error);

}  // namespace zel::host
