#pragma once

#include <span>
#include <vector>

#include "import/mesh.h"

namespace zel::import {

// Every edge once, in the fewest strokes (graph::euler_trails): in each connected part the points
// of odd degree are paired in the order of their numbers, so a part takes max(1, odd points / 2)
// strokes.
std::vector<Stroke> strokes_of(std::span<const Edge> edges, std::size_t n_points);

// Every edge once, in chains that climb (edges sorted by (a, b), as feature_edges gives them): from
// each point in turn while it has an edge left, a walk that takes the first edge left of the point
// it is at, to the edge's higher point, until it comes to a point with none left. One pass over the
// edges, no graph of the whole: for a page that joins its lines again itself, where the strokes'
// number counts only for the records they take (a mesh's chains are a few more than its fewest
// strokes). A large graph's chains are walked in parts on threads, a chain ending where it climbs
// out of its part's range of points; the parts depend on the number of edges alone.
struct Chains {
  // The edges in the order the chains take them: a chain goes on while each edge begins where the
  // one before it ends (at its higher point), and the next begins where one does not.
  std::vector<uint32_t> order;
  std::size_t count = 0;
};
Chains chains_of(std::span<const Edge> edges, std::size_t n_points);

// The line records the strokes need: one to put the pen down for each, one for each edge.
std::size_t records_of(std::span<const Stroke> strokes);

}  // namespace zel::import
