#include "plot/plot.h"

#include <algorithm>
#include <map>

#include "plot/join.h"

namespace zel::plotter {

std::optional<Plot> plot_of(std::span<const Segment> segments, PixelShape shape, PageSize page,
                            double margin, std::chrono::microseconds budget) {
  const std::optional<PageFit> fit = fit_to_page(segments, shape, page, margin);
  if (!fit) return std::nullopt;
  std::map<int, std::vector<Segment>> by_pen;
  for (const Segment& s : segments) by_pen[s.pen].push_back(s);

  Plot plot{page, {}};
  PagePoint pen_at{0, 0};
  for (const auto& [pen, own] : by_pen) {
    std::vector<PageStroke> placed;
    for (const Stroke& s : strokes_of(own, shape)) {
      PageStroke& p = placed.emplace_back();
      p.points.reserve(s.points.size());
      for (const Point q : s.points) p.points.push_back(fit->at(q));
    }
    plot.layers.push_back({pen, pen_path(std::move(placed), pen_at, budget)});
    if (!plot.layers.back().strokes.empty())
      pen_at = plot.layers.back().strokes.back().points.back();
  }
  return plot;
}

}  // namespace zel::plotter
