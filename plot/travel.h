#pragma once

#include <cmath>
#include <span>

#include "plot/geometry.h"

namespace zel::plot {

// The square of the distance, for comparing distances without the root.
inline double squared_distance(PagePoint p, PagePoint q) {
  const double dx = p.x - q.x, dy = p.y - q.y;
  return dx * dx + dy * dy;
}

inline double distance(PagePoint p, PagePoint q) {
  return length_of(p.x - q.x, p.y - q.y);
}

// The pen's way in the air from the end of each stroke to the start of the next.
double pen_up_travel(std::span<const PageStroke> strokes);

// The length of all the strokes, the pen down.
double drawn_length(std::span<const PageStroke> strokes);

}  // namespace zel::plot
