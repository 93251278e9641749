#pragma once

#include <compare>
#include <vector>

namespace zel::plotter {

// A pixel of the screen, as the line routines address it.
struct Point {
  int x, y;
  auto operator<=>(const Point&) const = default;
};

// One segment as the frame draws it, end points included, and the number of the colour (the pen)
// it is drawn in. A segment of zero length is a dot.
struct Segment {
  Point a, b;
  int pen;
  bool operator==(const Segment&) const = default;
};

// Pixels joined by straight lines: one stroke of the pen. Two equal points are a dot.
struct Stroke {
  std::vector<Point> points;
};

// A place on the page, in millimetres from its top-left corner, x to the right, y down.
struct PagePoint {
  double x, y;
  bool operator==(const PagePoint&) const = default;
};

struct PageStroke {
  std::vector<PagePoint> points;
  bool closed() const { return points.size() > 2 && points.front() == points.back(); }
};

}  // namespace zel::plotter
