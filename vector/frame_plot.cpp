#include "vector/frame_plot.h"

#include <cmath>
#include <utility>
#include <vector>

#include "vector/drawing.h"
#include "vector/frame_drawing.h"

namespace zel::vector {

namespace {

// The part of the segment inside the rectangle (Liang and Barsky's parametric clip), its ends
// rounded to the nearest pixel; nothing when it misses the rectangle.
std::optional<plotter::Segment> clipped(const Segment& s, const Rect& r, int pen) {
  const double x0 = s.x1, y0 = s.y1, dx = s.x2 - s.x1, dy = s.y2 - s.y1;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - r.x, r.x + r.width - 1 - x0, y0 - r.y, r.y + r.height - 1 - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return std::nullopt;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
  }
  if (t0 > t1) return std::nullopt;
  if (t0 == 0 && t1 == 1) return plotter::Segment{{s.x1, s.y1}, {s.x2, s.y2}, pen};
  const auto at = [&](double t) {
    return plotter::Point{static_cast<int>(std::lround(x0 + t * dx)),
                          static_cast<int>(std::lround(y0 + t * dy))};
  };
  return plotter::Segment{at(t0), at(t1), pen};
}

}  // namespace

std::optional<FramePlot> plot_of_frame(int16_t mode, std::span<const TargetSegment> segments,
                                       machine::Phosphor phosphor, plotter::PageSize page,
                                       double margin) {
  const Drawing screen = drawing_of_frame(mode, segments, "", phosphor);
  FramePlot out;
  std::vector<plotter::Segment> kept;
  kept.reserve(segments.size());
  for (size_t i = 0; i < screen.segments.size(); ++i) {
    const std::optional<PenOfColour> pen = pen_of_colour(mode, segments[i].colour, phosphor);
    if (!pen) continue;
    const std::optional<plotter::Segment> s = clipped(screen.segments[i], screen.clip, pen->number);
    if (!s) continue;
    kept.push_back(*s);
    out.pens.emplace(pen->number, pen->pen);
  }
  // The monitor shows the whole screen 4:3.
  const plotter::PixelShape shape{4.0 / std::max(screen.width, 1),
                                  3.0 / std::max(screen.height, 1)};
  std::optional<plotter::Plot> plot = plotter::plot_of(kept, shape, page, margin);
  if (!plot) return std::nullopt;
  out.plot = std::move(*plot);
  return out;
}

}  // namespace zel::vector
