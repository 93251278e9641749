#pragma once

#include <span>
#include <vector>

#include "import/mesh.h"

namespace zel::import {

// Every edge once, in the fewest strokes (graph::euler_trails): in each connected part the points
// of odd degree are paired in the order of their numbers, so a part takes max(1, odd points / 2)
// strokes.
std::vector<Stroke> strokes_of(std::span<const Edge> edges, std::size_t n_points);

// The line records the strokes need: one to put the pen down for each, one for each edge.
std::size_t records_of(std::span<const Stroke> strokes);

}  // namespace zel::import
