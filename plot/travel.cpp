#include "plot/travel.h"

namespace zel::plot {

double pen_up_travel(std::span<const PageStroke> strokes) {
  double travel = 0;
  for (size_t i = 1; i < strokes.size(); ++i) {
    travel += distance(strokes[i - 1].points.back(), strokes[i].points.front());
  }
  return travel;
}

double drawn_length(std::span<const PageStroke> strokes) {
  double length = 0;
  for (const PageStroke& s : strokes) {
    for (size_t i = 1; i < s.points.size(); ++i) length += distance(s.points[i - 1], s.points[i]);
  }
  return length;
}

}  // namespace zel::plot
