#pragma once

#include <span>
#include <vector>

#include "plot/geometry.h"
#include "plot/page.h"

namespace zel::plot {

// The segments of one pen as the fewest strokes that draw each of them once: a segment and its
// reverse, or two equal ones, are drawn once; strokes meet only at end points that the segments
// share. Method: the points of odd degree are paired by virtual edges (short_pairing: a greedy
// matching improved by exchanges along chains, in the monitor's shape), then
// graph::euler_trails: an Euler circuit of each part of the graph with them is cut at its virtual
// edges; so a part with 2k odd points is k strokes, and one with none a closed stroke. The strokes
// come in the circuits' order, each circuit from after its longest virtual edge, so that the
// travel from one to the next is mostly a short virtual edge. A dot (a segment of zero length) is
// a stroke of its own only where no other segment ends.
std::vector<Stroke> strokes_of(std::span<const Segment> segments, PixelShape shape);

}  // namespace zel::plot
