#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "vector/drawing.h"

namespace zel::vector {

struct Point {
  int x, y;
  bool operator==(const Point&) const = default;
};

// Points joined by straight lines in one colour: one stroke of the pen.
struct Polyline {
  std::vector<Point> points;
  uint32_t rgb;
};

// The segments in their order as strokes: a segment that starts where the one before it ended, in
// the same colour, goes on that one's stroke; any other starts a new one. A stroke of k points is
// exactly k - 1 of the segments, so the segments can be read back from the strokes. A segment of
// zero length keeps its two equal points (a dot, drawn by the pen's round cap).
std::vector<Polyline> polylines_of(std::span<const Segment> segments);

}  // namespace zel::vector
