#pragma once

#include <cmath>
#include <compare>
#include <vector>

namespace zel::plot {

// The length of (dx, dy), as the square root of the sum of the squares: std::hypot is rounded
// differently by each C library (glibc's and the browser's), and a near tie it decides (the pen's
// next stroke, where a dash falls) would make the page's plot differ from the desktop's. The
// lengths of a drawing are far from overflowing.
inline double length_of(double dx, double dy) {
  return std::sqrt(dx * dx + dy * dy);
}

// A point of a drawing before it is laid on the page: in the view's own units (any unit; the page's
// fit scales it), x to the right, y down. Points that are the same point of the model are equal
// numbers, which is what the joining goes by.
struct Point {
  double x, y;
  auto operator<=>(const Point&) const = default;
};

// One segment as the drawing draws it, end points included, and the number of the colour (the
// pen) it is drawn in. A segment of zero length is a dot.
struct Segment {
  Point a, b;
  int pen;
  bool operator==(const Segment&) const = default;
};

// Points joined by straight lines: one stroke of the pen. Two equal points are a dot.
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

}  // namespace zel::plot
