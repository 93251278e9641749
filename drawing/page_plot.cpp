#include "drawing/page_plot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "plot/geometry.h"

namespace zel::drawing {

namespace {

void take_into(std::optional<plot::Box>& box, plot::Point p) {
  if (!box) box = plot::Box{p.x, p.y, p.x, p.y};
  box->left = std::min(box->left, p.x);
  box->right = std::max(box->right, p.x);
  box->top = std::min(box->top, p.y);
  box->bottom = std::max(box->bottom, p.y);
}

plot::Point on_page(const plot::PageFit& fit, plot::Point p) {
  const plot::PagePoint q = fit.at(p);
  return {q.x, q.y};
}

// The dashes of a part from a to b (on the page) that starts `from` mm along its run: the pattern
// is on from 0 to dash, off to 2 dash, and so on along the run.
void add_dashes(plot::Point a, plot::Point b, double from, double dash, int pen,
                std::vector<plot::Segment>& out) {
  const double length = plot::length_of(b.x - a.x, b.y - a.y);
  if (!(length > 0) || !(dash > 0)) return;
  const double to = from + length;
  // The part's own ends exactly, so that a dash that goes on into the next part meets it there.
  const auto point = [&](double s) -> plot::Point {
    if (s <= from) return a;
    if (s >= to) return b;
    const double t = (s - from) / length;
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
  };
  for (double m = std::floor(from / dash); m * dash < to; m += 1) {
    if (std::fmod(m, 2.0) != 0.0) continue;
    const double start = std::max(from, m * dash), end = std::min(to, (m + 1) * dash);
    if (end > start) out.push_back({point(start), point(end), pen});
  }
}

}  // namespace

std::optional<plot::Plot> plot_of_lines(Lines lines, const PenOfColour& pen_of,
                                        const PageOptions& options) {
  std::vector<plot::Segment> segments = std::move(lines.visible);
  std::optional<plot::Box> box;
  std::erase_if(segments, [&](plot::Segment& s) {
    const std::optional<int> pen = pen_of(static_cast<int16_t>(s.pen));
    if (!pen) return true;
    s.pen = *pen;
    take_into(box, s.a);
    take_into(box, s.b);
    return false;
  });
  for (const HiddenPiece& p : lines.hidden) {
    if (!pen_of(p.colour)) continue;
    take_into(box, p.a);
    take_into(box, p.b);
  }
  const std::optional<plot::PageFit> fit =
      plot::fit_box_to_page(box, {1, 1}, options.page, options.margin);
  if (!fit) return std::nullopt;
  for (plot::Segment& s : segments) {
    s.a = on_page(*fit, s.a);
    s.b = on_page(*fit, s.b);
  }
  for (const HiddenPiece& p : lines.hidden) {
    const std::optional<int> pen = pen_of(p.colour);
    if (!pen) continue;
    add_dashes(on_page(*fit, p.a), on_page(*fit, p.b), p.run_at * fit->sx, options.dash, *pen,
               segments);
  }
  return plot::plot_on_page(std::move(segments), options.page,
                            {options.min_length, options.order_steps});
}

}  // namespace zel::drawing
