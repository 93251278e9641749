#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "import/mesh.h"

namespace zel::import {

// The colour without a material: bright white.
constexpr int kPlainColour = 15;

// The nearest by RGB distance of the 16-colour palette's colours 1 to 15 (black moves the pen);
// the lower number where two are as near.
int nearest_palette_colour(const Rgb& colour);

// The file colour of each material: forced (1 to 15) when given, else the nearest palette colour
// of its diffuse colour, and kPlainColour for a material without one.
std::vector<int> material_colours(std::span<const Material> materials, std::optional<int> forced);

// The palette's colour c (0 to 15) as red, green and blue from 0 to 1.
Rgb palette_rgb(int c);

// The mean of the colours (black for none).
Rgb mean_colour(std::span<const Rgb> colours);

// Materials for the colours a file gives its faces and points: one for each palette colour used,
// made at its first use and added to the mesh's materials, so that the stages after the reading
// carry a face's colour as they carry its material.
class ColourMaterials {
 public:
  explicit ColourMaterials(std::vector<Material>& materials) : materials_(materials) {}
  // The material of the palette colour nearest to colour.
  uint32_t material_of(const Rgb& colour);

 private:
  std::vector<Material>& materials_;
  uint32_t made_[16] = {};  // the material of each palette colour, plus one; 0 when not made
};

}  // namespace zel::import
