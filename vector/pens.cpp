#include "vector/pens.h"

#include <string_view>

#include "machine/palette.h"

namespace zel::vector {

namespace {

// The usual names of the 16 colours of text mode and the EGA.
constexpr std::string_view kColourNames[16] = {
    "black",     "blue",          "green",     "cyan",       "red",         "magenta",
    "brown",     "light grey",    "dark grey", "light blue", "light green", "light cyan",
    "light red", "light magenta", "yellow",    "white",
};

// CGA 320x200 with its default palette.
constexpr std::string_view kCgaLowNames[4] = {"black", "cyan", "magenta", "white"};

constexpr uint32_t kWhite = 0xFFFFFF;

Pen pen(int number, std::string_view name, uint32_t rgb) {
  return {std::to_string(number) + " " + std::string(name), rgb == kWhite ? 0x000000 : rgb};
}

}  // namespace

std::optional<PenOfColour> pen_of_colour(int16_t mode, int16_t colour, machine::Phosphor phosphor) {
  switch (mode) {
    case 1: {
      const int c = colour & 15;
      if (c == 0) return std::nullopt;
      return PenOfColour{c, pen(c, kColourNames[c], machine::kPalette[c])};
    }
    case 3: {
      const int c = colour & 3;
      if (c == 0) return std::nullopt;
      return PenOfColour{c, pen(c, kCgaLowNames[c], machine::kCgaLowPalette[c])};
    }
    default:
      return PenOfColour{
          1, pen(1, machine::phosphor_name(phosphor), machine::phosphor_colour(phosphor))};
  }
}

}  // namespace zel::vector
