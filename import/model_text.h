#pragma once

#include <span>
#include <string>

#include "import/mesh.h"

namespace zel::import {

// The zel model file of the strokes: the points they use, numbered from 1 in the mesh's order and
// written as the shortest decimals that read back as the same 32-bit reals; then one record with
// colour 0 where each stroke starts and one per edge, in the colour of the edge's material
// (colours[material], or other_colour for a material past the end).
std::string model_text(std::span<const Point> points, std::span<const Edge> edges,
                       std::span<const Stroke> strokes, std::span<const int> colours,
                       int other_colour);

}  // namespace zel::import
