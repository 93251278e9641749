#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zel::machine {

// An 8-pixel-wide bitmap font indexed by code page 437, read from a PSF console font through its
// Unicode table. A glyph is `height()` bytes, one a row, the leftmost pixel in bit 7.
class Font {
 public:
  int height() const { return height_; }
  const uint8_t* glyph(uint8_t code) const { return &glyphs_[static_cast<size_t>(code) * height_]; }

  // Reads a PSF1 or PSF2 file, gzip-compressed or not. On failure returns nothing and says why.
  static std::optional<Font> load(const std::string& path, std::string& error);

 private:
  int height_ = 0;
  std::vector<uint8_t> glyphs_;  // 256 glyphs
};

// The two fonts of the display: 8x14 for text mode and the EGA, 8x8 for the CGA modes.
struct Fonts {
  Font text;   // Uni2-VGA14.psf.gz
  Font small;  // Uni2-VGA8.psf.gz
};

// Finds and reads both fonts in the usual console-font folders, or only in $ZEL_FONT_DIR when that
// is set. On failure the error names the missing file, the folders searched and the Debian package
// that has it. Codes the font lacks, and code 0, get a blank glyph.
std::optional<Fonts> load_system_fonts(std::string& error);

}  // namespace zel::machine
