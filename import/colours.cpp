#include "import/colours.h"

#include <limits>

#include "machine/palette.h"

namespace zel::import {

int nearest_palette_colour(const Rgb& colour) {
  const double rgb[3] = {colour.r * 255.0, colour.g * 255.0, colour.b * 255.0};
  int best = kPlainColour;
  double best_distance = std::numeric_limits<double>::infinity();
  for (int c = 1; c < 16; ++c) {
    double distance = 0.0;
    for (int i = 0; i < 3; ++i) {
      const double d = rgb[i] - ((machine::kPalette[c] >> (16 - 8 * i)) & 0xFF);
      distance += d * d;
    }
    if (distance < best_distance) {
      best_distance = distance;
      best = c;
    }
  }
  return best;
}

std::vector<int> material_colours(std::span<const Material> materials, std::optional<int> forced) {
  std::vector<int> colours;
  colours.reserve(materials.size());
  for (const Material& m : materials) {
    if (forced) {
      colours.push_back(*forced);
    } else {
      colours.push_back(m.diffuse ? nearest_palette_colour(*m.diffuse) : kPlainColour);
    }
  }
  return colours;
}

}  // namespace zel::import
