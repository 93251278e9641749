#include "plot/plot.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "plot/join.h"
#include "plot/travel.h"

namespace zel::plot {

namespace {

double stroke_length(const Stroke& s) {
  double length = 0;
  for (size_t i = 1; i < s.points.size(); ++i) {
    length += length_of(s.points[i].x - s.points[i - 1].x, s.points[i].y - s.points[i - 1].y);
  }
  return length;
}

}  // namespace

Plot plot_on_page(std::vector<Segment> segments, PageSize page, const PlotOptions& options) {
  // Each pen's segments side by side, in their order, without a copy of them; each pen's strokes
  // made before any is placed, so that the segments are gone by then.
  const auto by_pen = [](const Segment& l, const Segment& r) { return l.pen < r.pen; };
  // Mostly one pen, or in order already: a look is cheaper than the sort's copy.
  if (!std::is_sorted(segments.begin(), segments.end(), by_pen)) {
    std::stable_sort(segments.begin(), segments.end(), by_pen);
  }
  std::vector<std::pair<int, std::vector<Stroke>>> joined;
  for (size_t first = 0; first < segments.size();) {
    const int pen = segments[first].pen;
    size_t end = first;
    while (end < segments.size() && segments[end].pen == pen) ++end;
    joined.emplace_back(pen, strokes_of(std::span(segments).subspan(first, end - first), {1, 1}));
    first = end;
  }
  std::vector<Segment>().swap(segments);
  Plot plot{page, {}};
  PagePoint pen_at{0, 0};
  for (auto& [pen, strokes] : joined) {
    std::vector<PageStroke> placed;
    placed.reserve(strokes.size());
    for (Stroke& s : strokes) {
      if (options.min_length > 0 && stroke_length(s) < options.min_length) continue;
      PageStroke& p = placed.emplace_back();
      p.points.reserve(s.points.size());
      for (const Point q : s.points) p.points.push_back({q.x, q.y});
      std::vector<Point>().swap(s.points);
    }
    std::vector<Stroke>().swap(strokes);
    if (placed.empty()) continue;
    plot.layers.push_back({pen, pen_path(std::move(placed), pen_at, options.order_steps)});
    pen_at = plot.layers.back().strokes.back().points.back();
  }
  return plot;
}

std::optional<Plot> plot_of(std::span<const Segment> segments, PixelShape shape, PageSize page,
                            double margin, std::uint64_t order_steps) {
  const std::optional<PageFit> fit = fit_to_page(segments, shape, page, margin);
  if (!fit) return std::nullopt;
  std::vector<Segment> placed;
  placed.reserve(segments.size());
  for (const Segment& s : segments) {
    const PagePoint a = fit->at(s.a), b = fit->at(s.b);
    placed.push_back({{a.x, a.y}, {b.x, b.y}, s.pen});
  }
  return plot_on_page(std::move(placed), page, {0, order_steps});
}

}  // namespace zel::plot
