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

Rgb palette_rgb(int c) {
  const uint32_t rgb = machine::kPalette[c & 15];
  return {(rgb >> 16 & 0xFF) / 255.0, (rgb >> 8 & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

Rgb mean_colour(std::span<const Rgb> colours) {
  Rgb sum;
  for (const Rgb& c : colours) {
    sum.r += c.r;
    sum.g += c.g;
    sum.b += c.b;
  }
  if (colours.empty()) return sum;
  const double n = static_cast<double>(colours.size());
  return {sum.r / n, sum.g / n, sum.b / n};
}

uint32_t ColourMaterials::material_of(const Rgb& colour) {
  const int c = nearest_palette_colour(colour);
  if (made_[c] == 0) {
    materials_.push_back(Material{palette_rgb(c)});
    made_[c] = static_cast<uint32_t>(materials_.size());
  }
  return made_[c] - 1;
}

}  // namespace zel::import
