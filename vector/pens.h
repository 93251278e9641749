#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "machine/phosphor.h"

namespace zel::vector {

// A pen of a plot: one colour of the mode.
struct Pen {
  std::string label;  // the colour's number, then its name: "4 red", "15 white"
  uint32_t rgb;       // what it is drawn in on paper, 0xRRGGBB
};

// The pen a segment of mode colour `colour` is drawn with on paper, under the number the
// layer is known by (the mode colour; 1 in the two-colour modes), or nothing for a colour that
// the screen shows as black and a page therefore leaves out. White ink on white paper would not
// show: white is drawn black (its label still says white).
struct PenOfColour {
  int number;
  Pen pen;
};
std::optional<PenOfColour> pen_of_colour(int16_t mode, int16_t colour, machine::Phosphor phosphor);

}  // namespace zel::vector
