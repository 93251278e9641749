#include "vector/polylines.h"

namespace zel::vector {

std::vector<Polyline> polylines_of(std::span<const Segment> segments) {
  std::vector<Polyline> strokes;
  for (const Segment& s : segments) {
    const Point from{s.x1, s.y1};
    const Point to{s.x2, s.y2};
    if (strokes.empty() || strokes.back().rgb != s.rgb || strokes.back().points.back() != from) {
      strokes.push_back({{from}, s.rgb});
    }
    strokes.back().points.push_back(to);
  }
  return strokes;
}

}  // namespace zel::vector
