#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "vector/drawing.h"

namespace zel::vector {

struct Point {
  double x, y;
  bool operator==(const Point&) const = default;
};

// Points joined by straight lines in one colour: one stroke of the pen.
struct Polyline {
  std::vector<Point> points;
  uint32_t rgb;
};

// The segments' parts in sight, in their order, as strokes: a part that starts where the one
// before it ended, in the same colour, goes on that one's stroke; any other starts a new one. A
// segment's hidden parts are cut out of it at their exact parameters, so a part that ends there
// ends its stroke. Without hidden parts a stroke of k points is exactly k - 1 of the segments, so
// the segments can be read back from the strokes. A segment of zero length keeps its two equal
// points (a dot, drawn by the pen's round cap).
std::vector<Polyline> polylines_of(std::span<const Segment> segments);

// A hidden part of a segment, to be drawn dashed: its ends, where its segment starts, and the
// segment's place in the list, so that the dashes can be counted along the segment's run.
struct HiddenPart {
  Point from, to, segment_start;
  uint32_t rgb;
  std::size_t segment;
};
std::vector<HiddenPart> hidden_parts_of(std::span<const Segment> segments);

// Whether each segment draws on from the previous one's end (the two meet there): the segments of
// one run of line records, along which a dash pattern goes on; a segment that starts anywhere else
// starts a run of its own.
std::vector<bool> follows_of(std::span<const Segment> segments);

}  // namespace zel::vector
