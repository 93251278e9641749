#pragma once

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

}  // namespace zel::import
