#include "vector/frame_plot.h"

#include <cmath>
#include <utility>
#include <vector>

#include "hidden/cover_grid.h"
#include "vector/drawing.h"
#include "vector/frame_drawing.h"

namespace zel::vector {

namespace {

// Places on the screen in 1/256 of a pixel: whole segments keep their pixels' ends exactly, so
// that they meet and join, and a segment cut where it passes behind a face keeps its cut to about
// a thousandth of a millimetre on the page.
constexpr int kSubpixels = 256;

// A part in sight shorter than this, in pixels, is a sliver where a segment meets the face that
// hides the rest of it (a fiftieth of a millimetre on an A4 page): not worth lowering the pen for.
constexpr double kShortestPart = 0.05;

struct Place {
  double x, y;
};

plotter::Point subpixel(Place p) {
  return {static_cast<int>(std::lround(p.x * kSubpixels)),
          static_cast<int>(std::lround(p.y * kSubpixels))};
}

// The part of the line from a to b inside the rectangle (Liang and Barsky's parametric clip);
// nothing when it misses the rectangle.
std::optional<plotter::Segment> clipped(Place a, Place b, const Rect& r, int pen) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - r.x, r.x + r.width - 1 - a.x, a.y - r.y, r.y + r.height - 1 - a.y};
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
  const Place from = t0 == 0 ? a : Place{a.x + t0 * dx, a.y + t0 * dy};
  const Place to = t1 == 1 ? b : Place{a.x + t1 * dx, a.y + t1 * dy};
  return plotter::Segment{subpixel(from), subpixel(to), pen};
}

// The parts of a segment in sight: all of it, or what its hidden parts leave.
void add_visible_parts(const Segment& s, const Rect& clip, int pen,
                       std::vector<plotter::Segment>& out) {
  const Place a{static_cast<double>(s.x1), static_cast<double>(s.y1)};
  const Place b{static_cast<double>(s.x2), static_cast<double>(s.y2)};
  if (s.hidden.empty()) {
    if (const auto part = clipped(a, b, clip, pen)) out.push_back(*part);
    return;
  }
  std::vector<hidden::Interval> visible;
  hidden::visible_parts(s.hidden, visible);
  const auto at = [&](double t) {
    if (t == 0) return a;
    if (t == 1) return b;
    return Place{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
  };
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  for (const hidden::Interval& v : visible) {
    if ((v.to - v.from) * length < kShortestPart) continue;
    if (const auto part = clipped(at(v.from), at(v.to), clip, pen)) out.push_back(*part);
  }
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
    const std::optional<PenOfColour> pen =
        pen_of_colour(mode, static_cast<int16_t>(segments[i].colour), phosphor);
    if (!pen) continue;
    const size_t before = kept.size();
    add_visible_parts(screen.segments[i], screen.clip, pen->number, kept);
    if (kept.size() > before) out.pens.emplace(pen->number, pen->pen);
  }
  // The monitor shows the whole screen 4:3.
  const plotter::PixelShape shape{4.0 / std::max(screen.width, 1) / kSubpixels,
                                  3.0 / std::max(screen.height, 1) / kSubpixels};
  std::optional<plotter::Plot> plot = plotter::plot_of(kept, shape, page, margin);
  if (!plot) return std::nullopt;
  out.plot = std::move(*plot);
  return out;
}

}  // namespace zel::vector
